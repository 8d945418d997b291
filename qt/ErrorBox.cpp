#include "ErrorBox.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "resources/Version.h"
#include "core/ErrorBoxText.h"

namespace palvero {
namespace {

bool g_showing = false;
std::vector<std::string> g_waiting;

TErrorBoxHook& Hook() {
  static TErrorBoxHook hook;
  return hook;
}

// What the user answered: true for Abort.
bool Ask(QWidget* parent, const std::string& message) {
  QMessageBox box(QMessageBox::Critical, ProgramTitle, QString::fromStdString(ErrorBoxContent(message)),
                  QMessageBox::NoButton, parent);
  QPushButton* ok = box.addButton(QMessageBox::Ok);
  QPushButton* abort = box.addButton(QMessageBox::Abort);
  box.setDefaultButton(ok);
  // Abort is a "reject" button, which Qt would make the Escape button.
  box.setEscapeButton(ok);
  if (Hook()) {
    QTimer::singleShot(0, &box, [&box] {
      if (Hook()) Hook()(box);
    });
  }
  box.exec();
  return box.clickedButton() == abort;
}

}  // namespace

TErrorBoxHook SetErrorBoxHook(TErrorBoxHook hook) {
  TErrorBoxHook old = std::move(Hook());
  Hook() = std::move(hook);
  return old;
}

void ShowErrorBox(QWidget* parent, const std::string& message) {
  if (g_showing) {
    if (std::find(g_waiting.begin(), g_waiting.end(), message) == g_waiting.end()) g_waiting.push_back(message);
    return;
  }
  g_showing = true;
  struct Reset {
    ~Reset() { g_showing = false; }
  } reset;
  std::string next = message;
  for (;;) {
    // Nothing is written on the way out: no close handling, no settings.
    if (Ask(parent, next)) std::_Exit(static_cast<int>(kAbortExitCode));
    if (g_waiting.empty()) break;
    next = g_waiting.front();
    g_waiting.erase(g_waiting.begin());
  }
}

void Guarded(QWidget* parent, const std::function<void()>& handler) noexcept {
  try {
    handler();
  } catch (...) {
    try {
      ShowErrorBox(parent, ExceptionText(std::current_exception()));
    } catch (...) {
      // Not even the box could be shown: the handler's error is dropped.
    }
  }
}

}  // namespace palvero
