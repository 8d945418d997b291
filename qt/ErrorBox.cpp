#include "ErrorBox.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>

#include "resources/Version.h"
#include "viewmodel/ErrorBoxQueue.h"
#include "viewmodel/ErrorBoxText.h"

namespace palvero {
namespace {

TErrorBoxQueue g_errors;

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
  const auto ask = [parent](const std::string& text) { return Ask(parent, text) ? TErrorAnswer::Abort : TErrorAnswer::Ok; };
  // Nothing is written on the way out: no close handling, no settings.
  if (g_errors.Show(message, ask) == TErrorAnswer::Abort) std::_Exit(static_cast<int>(kAbortExitCode));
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
