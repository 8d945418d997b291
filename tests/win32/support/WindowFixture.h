#pragma once
// The real main window, created in-process for each test, with the open
// dialog answered by the test and every error box recorded and closed.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/FaultyStream.h"
#include "support/SettingsKey.h"
#include "support/TestFiles.h"
#include "toolkit/Application.h"
#include "win32/Unit1.h"

namespace palvero::test {

// The texts of a window's children (static texts and buttons), in z-order.
std::vector<std::string> ChildTexts(HWND window);
std::string WindowText(HWND window);

class WindowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TForm1& Form() { return *form_; }
  // A new window in place of the old one, as the next start of the program
  // (the old one goes without its close handling); with files named on its
  // command line.
  void Restart(std::vector<std::string> commandLine = {});
  // Handles what is waiting in the message queue, as the program's loop does.
  void Pump();
  // The next open dialogs answer with these paths (nullopt: cancel).
  void AnswerOpenDialog(std::optional<std::string> path);
  // A click on a button, a menu command, as the user gives them.
  void Click(TButton& button);
  void Choose(TMenuItem& item);
  // The setup file's next opens go through a stream that fails on cue.
  void InjectFaults(Faults faults);
  // Opens path through Button1 and the dialog.
  void OpenThroughButton(const std::string& path);
  // Presses a key (with Ctrl when asked) on the focused control, through the loop.
  void PressKey(WORD key, bool ctrl = false, bool shift = false);
  // The error messages that reached the error box since the last call.
  std::vector<std::string> TakeErrors();
  // Types text into a selector's edit field as a user would (WM_CHAR).
  void TypeInto(TComboBox& combo, const std::string& text);

  static TApplication& App();
  // The window each start makes; a test may make one of a form derived from TForm1.
  virtual std::unique_ptr<TForm1> MakeForm() { return std::make_unique<TForm1>(); }
  TempDir dir_;

 private:
  std::unique_ptr<TForm1> form_;
  std::vector<std::optional<std::string>> answers_;
  std::vector<std::string> errors_;
};

}  // namespace palvero::test
