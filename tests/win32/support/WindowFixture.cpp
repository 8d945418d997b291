#include "support/WindowFixture.h"

#include <commctrl.h>

#include "toolkit/Dialogs.h"
#include "base/FileStream.h"
#include "base/Utf.h"

namespace palvero::test {

std::string WindowText(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return Narrow(text);
}

std::vector<std::string> ChildTexts(HWND window) {
  std::vector<std::string> texts;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    texts.push_back(WindowText(child));
  return texts;
}

TApplication& WindowTest::App() {
  static TApplication* application = [] {
    auto* app = new TApplication();  // lives for the whole test program
    app->SetTitle("PALVERO 1.1");
    return app;
  }();
  return *application;
}

void WindowTest::SetUp() {
  // The window reads, writes and deletes HKCU\PALVERO: never a developer's own.
  if (!InThrowawayPrefix()) GTEST_SKIP() << "changes HKCU\\PALVERO: runs only in a throwaway Wine prefix";
  App();
  DeleteSettingsKey();
  App().OnErrorBoxShown = [this](HWND dialog, const std::string& message) {
    errors_.push_back(message);
    PostMessageW(dialog, TDM_CLICK_BUTTON, IDOK, 0);
  };
  TOpenDialog::TestAnswer = [this](const TOpenDialog&) -> std::optional<std::string> {
    if (answers_.empty()) {
      ADD_FAILURE() << "unexpected open dialog";
      return std::nullopt;
    }
    std::optional<std::string> answer = answers_.front();
    answers_.erase(answers_.begin());
    return answer;
  };
  Restart();
}

void WindowTest::Restart(std::vector<std::string> commandLine) {
  form_.reset();
  form_ = MakeForm();
  form_->OpenOnShow(std::move(commandLine));
  form_->Show();
  SetForegroundWindow(form_->Handle());
  SetActiveWindow(form_->Handle());
  Pump();
}

void WindowTest::TearDown() {
  form_.reset();
  Pump();
  TOpenDialog::TestAnswer = nullptr;
  App().OnErrorBoxShown = nullptr;
  EXPECT_TRUE(answers_.empty()) << "an expected open dialog was not shown";
  EXPECT_TRUE(errors_.empty()) << "unchecked error: " << (errors_.empty() ? "" : errors_.front());
  if (InThrowawayPrefix()) DeleteSettingsKey();
}

void WindowTest::Pump() { App().ProcessMessages(); }

void WindowTest::AnswerOpenDialog(std::optional<std::string> path) { answers_.push_back(std::move(path)); }

void WindowTest::Click(TButton& button) {
  SendMessageW(button.Handle(), BM_CLICK, 0, 0);
  Pump();
}

void WindowTest::Choose(TMenuItem& item) {
  SendMessageW(Form().Handle(), WM_COMMAND, MAKEWPARAM(item.Command(), 0), 0);
  Pump();
}

void WindowTest::InjectFaults(Faults faults) {
  Form().Editor.SetStreamOpener(FaultyFileOpener(faults));
}

void WindowTest::OpenThroughButton(const std::string& path) {
  AnswerOpenDialog(path);
  SendMessageW(Form().Button1.Handle(), BM_CLICK, 0, 0);
  Pump();
}

void WindowTest::PressKey(WORD key, bool ctrl, bool shift) {
  // The loop's accelerator table reads the modifier state from the keyboard.
  BYTE state[256] = {};
  GetKeyboardState(state);
  BYTE saved[256];
  memcpy(saved, state, sizeof saved);
  state[VK_CONTROL] = ctrl ? 0x80 : 0;
  state[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(state);
  HWND target = GetFocus() ? GetFocus() : Form().Handle();
  PostMessageW(target, WM_KEYDOWN, key, 1);
  if (key == VK_SPACE) PostMessageW(target, WM_CHAR, L' ', 1);
  PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
  Pump();
  SetKeyboardState(saved);
}

std::vector<std::string> WindowTest::TakeErrors() { return std::exchange(errors_, {}); }

void WindowTest::TypeInto(TComboBox& combo, const std::string& text) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  GetComboBoxInfo(combo.Handle(), &info);
  SendMessageW(info.hwndItem, EM_SETSEL, 0, -1);
  for (wchar_t c : Widen(text)) SendMessageW(info.hwndItem, WM_CHAR, c, 1);
  Pump();
}

}  // namespace palvero::test
