// The error box: its text and buttons, an error from a handler, OK goes on and Abort ends the process.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "support/WindowFixture.h"

namespace palvero::test {
namespace {

BOOL CALLBACK CollectText(HWND child, LPARAM data) {
  reinterpret_cast<std::vector<std::string>*>(data)->push_back(WindowText(child));
  return TRUE;
}

class ErrorBox : public WindowTest {};

// The error's text with a full stop, what the buttons do, OK and Abort.
TEST_F(ErrorBox, ErrorBoxTextAndButtons) {
  std::vector<std::string> texts;
  std::vector<std::string> buttons;
  App().OnErrorBoxShown = [&](HWND dialog, const std::string&) {
    texts.clear();
    EnumChildWindows(dialog, CollectText, reinterpret_cast<LPARAM>(&texts));
    for (int id : {IDOK, IDABORT})
      if (HWND button = GetDlgItem(dialog, id)) buttons.push_back(WindowText(button));
    texts.push_back("caption:" + WindowText(dialog));
    PostMessageW(dialog, TDM_CLICK_BUTTON, IDOK, 0);
  };
  App().HandleException(std::make_exception_ptr(std::runtime_error("Stream read error")));
  const std::string expected =
      "Stream read error.\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.";
  EXPECT_EQ(TApplication::ErrorBoxText("Stream read error"), expected);
  EXPECT_EQ(TApplication::ErrorBoxText("Ends in a stop."), "Ends in a stop.\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");
  bool found = false;
  for (const std::string& t : texts) {
    std::string flat = t;
    std::erase(flat, '\r');
    if (flat == expected) found = true;
  }
  EXPECT_TRUE(found) << "content not shown";
  EXPECT_NE(std::find(texts.begin(), texts.end(), "caption:PALVERO 1.1"), texts.end());
  EXPECT_EQ(buttons, (std::vector<std::string>{"OK", "Abort"}));
  // OK went on: the window is still there and works.
  EXPECT_FALSE(Form().Closed());
}

TEST_F(ErrorBox, AnErrorInAHandlerReachesTheBoxAndTheProgramGoesOn) {
  AnswerOpenDialog(dir_.File("missing.dat"));
  SendMessageW(Form().Button1.Handle(), BM_CLICK, 0, 0);
  Pump();
  const auto errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Unable to open file \"" + dir_.File("missing.dat") + "\": ", 0), 0u);
  EXPECT_FALSE(Form().Closed());
}

// Runs in a child process (see AbortEndsTheProcess): an error box answered with Abort.
TEST_F(ErrorBox, DISABLED_AbortChild) {
  App().OnErrorBoxShown = [](HWND dialog, const std::string&) {
    PostMessageW(dialog, TDM_CLICK_BUTTON, IDABORT, 0);
  };
  Form().MenuItem13.Click();  // would be stored by a close
  App().HandleException(std::make_exception_ptr(std::runtime_error("boom")));
  ADD_FAILURE() << "still running after Abort";
}

TEST_F(ErrorBox, AbortEndsTheProcessWithoutClosingTheWindow) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = std::wstring(L"\"") + self +
                         L"\" --gtest_also_run_disabled_tests --gtest_filter=ErrorBox.DISABLED_AbortChild";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  EXPECT_EQ(code, 1u);  // ended by Abort, not by the test finishing (0) or failing
  // The close handling did not run: nothing was stored.
  ASSERT_TRUE(SettingsKeyPresent());
  EXPECT_EQ(GetText(L"Model"), std::nullopt);
}

}  // namespace
}  // namespace palvero::test
