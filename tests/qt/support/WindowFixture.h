#pragma once
// The Linux window in-process, on real files in a temporary folder and a real
// configuration folder (XDG_CONFIG_HOME), driven through its widgets with
// QTest's keys and clicks; the error box answered and recorded.
#include <QMessageBox>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qt/MainWindow.h"
#include "support/TestFiles.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace palvero::test {

// What an error box showed.
struct ShownBox {
  std::string Title;
  std::string Text;
  QMessageBox::Icon Icon;
  std::vector<std::string> Buttons;
  std::string Default;
};

// Keeps running the event loop until done() or the time is up.
bool WaitFor(const std::function<bool()>& done, int milliseconds = 5000);

class WindowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh window, shown (its stored preferences read), active; started
  // with files named on its command line, once their open has run.
  TMainWindow& Start(std::vector<std::string> commandLine = {});
  // Closes it as the close box does; whether it closed.
  bool CloseWindow();
  TMainWindow& Window() { return *window_; }

  QPushButton* Button(const char* name);
  QLabel* Label(const char* name);
  std::string Text(const char* label);
  QComboBox* Selector(TRadioModel model, int key);
  std::vector<std::string> Shown(TRadioModel model);  // what P1..P4 show
  std::string FocusName();
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // Chooses a menu entry by the keyboard through its menu, as a user would.
  void ChooseMenuEntry(const char* menu, const char* entry);

  // Ctrl+O, then the dialog: checks nothing, types path and Enter. With
  // cancel, Escape instead.
  void OpenWithDialog(const std::string& path, bool cancel = false);
  // What the dialog offered the last time it was up.
  QString dialogFile_, dialogFilter_;
  std::vector<std::string> dialogListed_;

  // Error boxes shown so far; each is answered with OK (Escape).
  std::vector<ShownBox> boxes_;
  std::string LastError() const { return boxes_.empty() ? std::string() : boxes_.back().Text; }
  // The error box's text for a message.
  static std::string BoxText(const std::string& message);

  std::string SettingsPath() const { return config_.File("PALVERO/PALVERO.conf"); }
  void StoreSettings(const std::string& text);
  std::string StoredSettings() const;

  TempDir config_;
  TempDir files_;
  std::unique_ptr<TMainWindow> window_;
  std::optional<std::string> savedConfigHome_;
};

}  // namespace palvero::test
