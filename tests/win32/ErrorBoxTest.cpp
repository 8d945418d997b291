// The error box on every path: the task dialog, the box of our own where the
// task dialog cannot be had or fails, errors that come while a box is up, and
// boxes that stay on the screen when the window has been dragged nearly off it.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "support/WindowFixture.h"
#include "base/Utf.h"

namespace palvero::test {
namespace {

const std::string kExpectedText =
    "Stream read error.\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.";

HRESULT WINAPI FailingTaskDialog(const TASKDIALOGCONFIG*, int*, int*, BOOL*) { return E_OUTOFMEMORY; }

BOOL CALLBACK CollectText(HWND child, LPARAM data) {
  reinterpret_cast<std::vector<std::string>*>(data)->push_back(WindowText(child));
  return TRUE;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// What a box of our own shows, read from its own child windows.
struct OwnBox {
  std::string caption, text;
  std::vector<std::pair<int, std::string>> buttons;
  bool errorIcon = false, okIsDefault = false;

  static OwnBox Read(HWND box) {
    OwnBox b;
    b.caption = WindowText(box);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      const auto style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
      if (ClassOf(child) == L"Button") {
        b.buttons.emplace_back(GetDlgCtrlID(child), WindowText(child));
        if (GetDlgCtrlID(child) == IDOK) b.okIsDefault = (style & 0xF) == BS_DEFPUSHBUTTON;
      } else if ((style & SS_TYPEMASK) == SS_ICON) {
        const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        b.errorIcon = icon && icon == LoadIconW(nullptr, IDI_ERROR) && (style & WS_VISIBLE);
      } else if (!WindowText(child).empty()) {
        b.text = WindowText(child);
      }
    }
    return b;
  }
};

// Runs one disabled test of this program in a child process and gives its exit code.
DWORD RunChild(const wchar_t* test) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = std::wstring(L"\"") + self +
                         L"\" --gtest_also_run_disabled_tests --gtest_filter=" + test;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    ADD_FAILURE() << "cannot start the child: " << GetLastError();
    return 0;
  }
  DWORD code = 0;
  if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
  else ADD_FAILURE() << "the child did not end";
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return code;
}

class ErrorBox : public WindowTest {
 protected:
  void TearDown() override {
    App().TaskDialog = saved_;
    WindowTest::TearDown();
  }
  void Fail(const std::string& text) {
    App().HandleException(std::make_exception_ptr(std::runtime_error(text)));
    Pump();
  }
  TApplication::TTaskDialogFunction saved_ = App().TaskDialog;
};

// On Windows and under Wine alike: the caption of the dialog window itself,
// and what the dialog was given to show.
TEST_F(ErrorBox, TheTaskDialogShowsTitleIconTextAndOkAndAbort) {
  if (!App().TaskDialog) GTEST_SKIP() << "this system has no task dialog";
  std::string caption;
  TApplication::TErrorBoxContents shown;
  App().OnErrorBoxShown = [&](HWND dialog, const std::string&) {
    caption = WindowText(dialog);
    shown = App().ShownErrorBox();
    PostMessageW(dialog, TDM_CLICK_BUTTON, IDOK, 0);
  };
  Fail("Stream read error");
  EXPECT_EQ(caption, "PALVERO 1.1");
  EXPECT_TRUE(shown.TaskDialog);
  EXPECT_EQ(shown.Caption, "PALVERO 1.1");
  EXPECT_EQ(shown.Text, kExpectedText);
  EXPECT_EQ(shown.Buttons, (std::vector<std::pair<int, std::string>>{{IDOK, "OK"}, {IDABORT, "Abort"}}));
  EXPECT_EQ(shown.DefaultButton, IDOK);
  EXPECT_FALSE(Form().Closed());
}

struct OwnBoxCase {
  const char* name;
  bool taskDialogFails;  // false: there is none at all
  std::function<void(HWND box)> answer;
};

class OwnErrorBox : public ErrorBox, public testing::WithParamInterface<OwnBoxCase> {};

// Every way to answer the box but Abort goes on.
TEST_P(OwnErrorBox, LooksLikeTheTaskDialogAndOnlyAbortEnds) {
  App().TaskDialog = GetParam().taskDialogFails ? &FailingTaskDialog : nullptr;
  OwnBox seen;
  TApplication::TErrorBoxContents shown;
  App().OnErrorBoxShown = [&](HWND box, const std::string&) {
    seen = OwnBox::Read(box);
    shown = App().ShownErrorBox();
    GetParam().answer(box);
  };
  Fail("Stream read error");
  EXPECT_EQ(seen.caption, "PALVERO 1.1");
  EXPECT_TRUE(seen.errorIcon);
  EXPECT_EQ(seen.text, kExpectedText);
  EXPECT_EQ(seen.buttons, (std::vector<std::pair<int, std::string>>{{IDOK, "OK"}, {IDABORT, "Abort"}}));
  EXPECT_TRUE(seen.okIsDefault);
  EXPECT_FALSE(shown.TaskDialog);
  EXPECT_EQ(shown.Text, kExpectedText);
  // Still running, the window with it.
  EXPECT_FALSE(Form().Closed());
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
}

void PressKeyIn(HWND box, WORD key) {
  // The box's own loop gets the keys, as from the keyboard.
  HWND target = GetDlgItem(box, IDOK);
  PostMessageW(target, WM_KEYDOWN, key, 1);
  PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OwnErrorBox,
    testing::Values(
        OwnBoxCase{"ClickOnOk", false, [](HWND box) { PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0); }},
        OwnBoxCase{"Enter", false, [](HWND box) { PressKeyIn(box, VK_RETURN); }},
        OwnBoxCase{"Esc", false, [](HWND box) { PressKeyIn(box, VK_ESCAPE); }},
        OwnBoxCase{"CloseBox", false, [](HWND box) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        OwnBoxCase{"TaskDialogMessage", false, [](HWND box) { PostMessageW(box, TDM_CLICK_BUTTON, IDOK, 0); }},
        OwnBoxCase{"AfterAFailedTaskDialog", true,
                   [](HWND box) { PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0); }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Runs in a child process (see AbortOnTheOwnBoxEndsTheProcess).
TEST_F(ErrorBox, DISABLED_OwnBoxAbortChild) {
  App().TaskDialog = nullptr;
  App().OnErrorBoxShown = [](HWND box, const std::string&) {
    PostMessageW(GetDlgItem(box, IDABORT), BM_CLICK, 0, 0);
  };
  Form().MenuItem13.Click();  // would be stored by a close
  Fail("boom");
  ADD_FAILURE() << "still running after Abort";
}

TEST_F(ErrorBox, AbortOnTheOwnBoxEndsTheProcess) {
  // Ended by Abort, not by the test finishing (0), failing (1) or crashing.
  EXPECT_EQ(RunChild(L"ErrorBox.DISABLED_OwnBoxAbortChild"), kAbortExitCode);
  std::vector<BYTE> data;
  DWORD type = 0;
  EXPECT_FALSE(GetValue(L"Model", type, data)) << "the close handling ran";
}

// Errors from handlers that run while the box is up (paint, timers) wait for it.
TEST_F(ErrorBox, ErrorsThatComeWhileABoxIsUpAreShownAfterIt) {
  for (const bool own : {false, true}) {
    SCOPED_TRACE(own ? "own box" : "task dialog");
    App().TaskDialog = own ? nullptr : saved_;
    std::vector<std::string> seen;
    App().OnErrorBoxShown = [&](HWND box, const std::string& message) {
      seen.push_back(message);
      if (seen.size() == 1) {
        Fail("second");
        Fail("third");
        Fail("second");  // the same text waiting already
      }
      PostMessageW(box, TDM_CLICK_BUTTON, IDOK, 0);
    };
    Fail("first");
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "third"}));
  }
}

enum class Box { About, TaskDialog, Own };

class BoxesOnTheScreen : public ErrorBox, public testing::WithParamInterface<Box> {
 protected:
  // Shows the box and gives its place on the screen.
  RECT Show() {
    RECT box{};
    if (GetParam() == Box::About) {
      OnMessageBoxShown = [&box](HWND dialog) {
        GetWindowRect(dialog, &box);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
      };
      Choose(Form().MenuItem8);
      OnMessageBoxShown = nullptr;
      return box;
    }
    App().OnErrorBoxShown = [&box](HWND dialog, const std::string&) {
      GetWindowRect(dialog, &box);
      PostMessageW(dialog, TDM_CLICK_BUTTON, IDOK, 0);
    };
    Fail("Stream read error");
    return box;
  }
};

// The window dragged to each corner until only a strip of it shows.
TEST_P(BoxesOnTheScreen, StayWholeOnTheWorkArea) {
  if (GetParam() == Box::TaskDialog && !App().TaskDialog) GTEST_SKIP() << "this system has no task dialog";
  if (GetParam() == Box::Own) App().TaskDialog = nullptr;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(Form().Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT work = monitor.rcWork;
  RECT window{};
  GetWindowRect(Form().Handle(), &window);
  const int width = window.right - window.left, height = window.bottom - window.top;
  const POINT corners[] = {{work.right - 40, work.bottom - 40},
                           {work.left - width + 40, work.top - height + 40},
                           {work.right - 40, work.top - height + 40},
                           {work.left - width + 40, work.bottom - 40}};
  for (const POINT at : corners) {
    SCOPED_TRACE(testing::Message() << "window at " << at.x << "," << at.y);
    SetWindowPos(Form().Handle(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();
    const RECT box = Show();
    ASSERT_GT(box.right - box.left, 0) << "no box was shown";
    EXPECT_GE(box.left, work.left);
    EXPECT_GE(box.top, work.top);
    EXPECT_LE(box.right, work.right);
    EXPECT_LE(box.bottom, work.bottom);
  }
}

std::string BoxName(const testing::TestParamInfo<Box>& testInfo) {
  const char* const names[] = {"About", "TaskDialog", "OwnErrorBox"};
  return names[static_cast<int>(testInfo.param)];
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxesOnTheScreen, testing::Values(Box::About, Box::TaskDialog, Box::Own), BoxName);


// The error's text with a full stop, what the buttons do, OK and Abort.
// Read from the task dialog's own child windows, which only Wine's has.
TEST_F(ErrorBox, ErrorBoxTextAndButtons) {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (!ntdll || !GetProcAddress(ntdll, "wine_get_version"))
    GTEST_SKIP() << "Windows' task dialog draws its texts and buttons itself: no child windows to read "
                    "(ErrorBox.TheTaskDialogShowsTitleIconTextAndOkAndAbort checks it there)";
  if (!App().TaskDialog) GTEST_SKIP() << "this system has no task dialog";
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
  // Ended by Abort, not by the test finishing (0), failing (1) or crashing.
  EXPECT_EQ(RunChild(L"ErrorBox.DISABLED_AbortChild"), kAbortExitCode);
  // The close handling did not run: nothing was stored.
  ASSERT_TRUE(SettingsKeyPresent());
  EXPECT_EQ(GetText(L"Model"), std::nullopt);
}

}  // namespace
}  // namespace palvero::test
