// A switch to the FTM 200 makes that model's selectors' windows the first
// time. When the system refuses a window (USER or desktop heap exhausted),
// the switch happens not at all. Caused here for real: a CBT hook gives the
// new window a procedure that refuses WM_NCCREATE, so that CreateWindowExW
// fails as it does when the system refuses.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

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
  std::vector<std::string> errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  // The message names what the user asked for, not a control's inner name.
  // The system gives no error code for a window its procedure refused: the
  // text says what failed, with no system text after it.
  EXPECT_EQ(errors[0], "Unable to create the FTM 200 key selectors");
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

// In Polish, the message is Polish.
TEST_F(ModelSwitch, ARefusedSelectorWindowIsToldInTheCheckedLanguage) {
  TForm1& f = Form();
  Choose(f.MenuItem9);
  {
    RefuseComboBoxes refuse;
    Choose(f.MenuItem13);
  }
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Nie można utworzyć list wyboru klawiszy FTM 200"});
  EXPECT_EQ(f.CheckedModel(), TRadioModel::FTM300);
}

// Screen readers name a selector after the static text just before it in
// z-order: with either model shown, that is the selector's key label. Tab
// goes through the shown selectors in key order all the same, and a focused
// selector that a switch hides hands the focus to the one in its place.
TEST_F(ModelSwitch, EachShownSelectorFollowsItsKeyLabelAndTabKeepsItsOrder) {
  TForm1& f = Form();
  const TLabel* labels[] = {&f.Label1, &f.Label2, &f.Label9, &f.Label10};
  TControl* candidates[] = {&f.Button1,   &f.Button4,   &f.Button3,   &f.ComboBox1, &f.ComboBox2, &f.ComboBox3,
                            &f.ComboBox4, &f.ComboBox7, &f.ComboBox8, &f.ComboBox9, &f.ComboBox10};
  auto focused = [&]() -> std::string {
    const HWND focus = GetFocus();
    for (TControl* c : candidates)
      if (c->Handle() && (focus == c->Handle() || IsChild(c->Handle(), focus))) return c->Name();
    return "none";
  };
  auto check = [&](TRadioModel model) {
    SCOPED_TRACE(model == TRadioModel::FTM200 ? "FTM 200" : "FTM 300");
    const std::array<TComboBox*, 4> shown = f.Selectors(model);
    std::vector<std::string> expected{"Button3"};
    for (std::size_t k = 0; k < shown.size(); ++k) {
      EXPECT_EQ(GetWindow(shown[k]->Handle(), GW_HWNDPREV), labels[k]->Handle()) << shown[k]->Name();
      expected.push_back(shown[k]->Name());
    }
    expected.push_back("Button1");
    SetFocus(f.Button1.Handle());
    std::vector<std::string> tabs;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      PressKey(VK_TAB);
      tabs.push_back(focused());
    }
    EXPECT_EQ(tabs, expected);
  };
  check(TRadioModel::FTM300);
  // Back and forth, from a focused selector each time.
  const std::pair<TMenuItem*, TComboBox*> switches[] = {
      {&f.MenuItem13, &f.ComboBox9}, {&f.MenuItem16, &f.ComboBox3}, {&f.MenuItem13, &f.ComboBox9}};
  for (const auto& [entry, inPlace] : switches) {
    SetFocus(f.Selectors(f.CheckedModel())[2]->Handle());
    Choose(*entry);
    EXPECT_EQ(focused(), inPlace->Name());
    check(f.CheckedModel());
  }
}

// The stored FTM 200 at start meets the same refusal: the window starts whole,
// as FTM 300, and in the stored language all the same.
TEST_F(ModelSwitch, AStoredFtm200ThatCannotBeShownStartsAsFtm300InTheStoredLanguage) {
  PutText(L"Model", L"menuitem13");
  PutText(L"Lang", L"PL");
  {
    RefuseComboBoxes refuse;
    Restart();
  }
  ExpectFtm300AsBefore("");
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{});  // stored preferences apply quietly
  TForm1& f = Form();
  EXPECT_TRUE(f.MenuItem9.Checked());
  EXPECT_FALSE(f.MenuItem7.Checked());
  EXPECT_EQ(f.MenuItem3.Caption(), "&Język");
  EXPECT_EQ(f.Button1.Text(), "Otwórz plik");
  EXPECT_EQ(f.Label3.Text(), "Plik");
}

}  // namespace
}  // namespace palvero::test
