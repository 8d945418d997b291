// A switch to the FTM 200 makes that model's selectors' windows the first
// time. When the system refuses a window (USER or desktop heap exhausted),
// the switch happens not at all. Caused here for real: a CBT hook gives the
// new window a procedure that refuses WM_NCCREATE, so that CreateWindowExW
// fails as it does when the system refuses.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/WindowFixture.h"

namespace palvero::test {
namespace {

// While it lives, every combo box this thread creates hidden is refused: the
// selectors that wait for their first use are made that way.
class RefuseComboBoxes {
 public:
  RefuseComboBoxes() : hook_(SetWindowsHookExW(WH_CBT, &Hook, nullptr, GetCurrentThreadId())) {
    EXPECT_NE(hook_, nullptr);
  }
  ~RefuseComboBoxes() { UnhookWindowsHookEx(hook_); }
  RefuseComboBoxes(const RefuseComboBoxes&) = delete;
  RefuseComboBoxes& operator=(const RefuseComboBoxes&) = delete;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
      const HWND window = reinterpret_cast<HWND>(wParam);
      const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
      wchar_t name[32] = {};
      GetClassNameW(window, name, 32);
      if (lstrcmpiW(name, L"ComboBox") == 0 && !(create->lpcs->style & WS_VISIBLE))
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Refuse));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static LRESULT CALLBACK Refuse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) return FALSE;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  HHOOK hook_;
};

class ModelSwitch : public WindowTest {
 protected:
  // Everything a user sees of the model, and what a save would use.
  void ExpectFtm300AsBefore(const std::string& path) {
    TForm1& f = Form();
    EXPECT_EQ(f.CheckedModel(), TRadioModel::FTM300);
    EXPECT_TRUE(f.MenuItem16.Checked());
    EXPECT_FALSE(f.MenuItem13.Checked());
    EXPECT_EQ(f.Label4.Text(), "FTM 300");
    for (TComboBox* c : f.Selectors(TRadioModel::FTM300)) EXPECT_TRUE(c->Visible()) << c->Name();
    for (TComboBox* c : f.Selectors(TRadioModel::FTM200)) EXPECT_FALSE(c->Visible()) << c->Name();
    if (!path.empty()) {
      EXPECT_EQ(f.Label6.Text(), "Loaded");
      EXPECT_EQ(f.Label3.Text(), path);
      EXPECT_TRUE(f.SaveEnabled());
    }
  }
};

TEST_F(ModelSwitch, ARefusedSelectorWindowLeavesTheWindowAsItWas) {
  TForm1& f = Form();
  const std::string path = MakeSetupFile(dir_, "SYSFTM300D.dat", 1024, {0x17, 0xDC, 0xDC, 0xDC});
  const auto before = ReadFileBytes(path);
  OpenThroughButton(path);
  f.ComboBox3.SetItemIndex(23);  // SCAN, the user's edit
  {
    RefuseComboBoxes refuse;
    Choose(f.MenuItem13);
  }
  const std::vector<std::string> errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Unable to create control ComboBox7", 0), 0u) << errors[0];
  ExpectFtm300AsBefore(path);

  // The file is still the FTM-300 one the user edited: the save writes that edit.
  Click(f.Button4);
  EXPECT_EQ(f.Label6.Text(), "Saved");
  auto expected = before;
  expected[609] = 0xDE;
  EXPECT_EQ(ReadFileBytes(path), expected);

  // Once the system gives windows again, the switch goes through whole.
  Choose(f.MenuItem13);
  EXPECT_TRUE(f.MenuItem13.Checked());
  EXPECT_EQ(f.Label4.Text(), "FTM 200");
  for (TComboBox* c : f.Selectors(TRadioModel::FTM200)) EXPECT_TRUE(c->Visible()) << c->Name();
  for (TComboBox* c : f.Selectors(TRadioModel::FTM300)) EXPECT_FALSE(c->Visible()) << c->Name();
}

// The stored FTM 200 at start meets the same refusal: the window starts whole, as FTM 300.
TEST_F(ModelSwitch, AStoredFtm200ThatCannotBeShownStartsAsFtm300) {
  PutText(L"Model", L"menuitem13");
  {
    RefuseComboBoxes refuse;
    Restart();
  }
  ExpectFtm300AsBefore("");
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{});  // stored preferences apply quietly
}

}  // namespace
}  // namespace palvero::test
