// A selector's list closed in every way a user can close it, against the
// byte the save then writes: the file gets the function the window showed.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/WindowFixture.h"

namespace palvero::test {
namespace {

enum class Drop { Message, F4, AltDown };

struct CloseWay {
  const char* name;
  std::function<void(class SelectorClose&)> close;
  int key = 0;  // P1; P4 where the click goes to P1 above it (P1's list covers P2 to P4)
};

class SelectorClose : public WindowTest, public testing::WithParamInterface<CloseWay> {
 public:
  TForm1& F() { return Form(); }
  TComboBox& Selector() { return *Form().Selectors(TRadioModel::FTM300)[GetParam().key]; }
  HWND List() {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(Selector().Handle(), &info);
    return info.hwndList;
  }
  // A key through the loop, with Alt when asked.
  void AltKey(WORD key) {
    HWND target = GetFocus();
    PostMessageW(target, WM_SYSKEYDOWN, key, 1 | (1 << 29));
    PostMessageW(target, WM_SYSKEYUP, key, static_cast<LPARAM>(0xE0000001u));
    Pump();
  }
  void Key(WORD key, bool ctrl = false, bool shift = false) { PressKey(key, ctrl, shift); }
  // A click at a point of the window, sent where the system sends it: to the
  // window that has the mouse captured (the dropped list) or else the one under it.
  void ClickAt(POINT screen) {
    HWND target = GetCapture();
    if (!target) target = WindowFromPoint(screen);
    POINT client = screen;
    ScreenToClient(target, &client);
    const LPARAM at = MAKELPARAM(client.x, client.y);
    PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(target, WM_LBUTTONUP, 0, at);
    Pump();
  }
  void ClickOn(TControl& control) {
    const RECT r = control.Bounds();
    ClickAtClient({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  void ClickAtClient(POINT client) {
    ClientToScreen(Form().Handle(), &client);
    ClickAt(client);
  }
  void ClickOnTheListsSelection() {
    const LRESULT row = SendMessageW(List(), LB_GETCURSEL, 0, 0);
    RECT item{};
    SendMessageW(List(), LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(List(), &at);
    ClickAt(at);
  }
  // Windows runs the accelerator while the list is down; Wine refuses
  // accelerators while the list holds the mouse capture. There the test
  // sends the command the accelerator sends.
  void SaveByCtrlS() {
    Key('S', true);
    if (Dropped() && F().SaveEnabled())
      SendMessageW(F().Handle(), WM_COMMAND, MAKEWPARAM(F().MenuItem4.Command(), 1), 0);
  }
  bool Dropped() { return SendMessageW(Selector().Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0; }
};

TEST_P(SelectorClose, TheSaveWritesTheFunctionShown) {
  TForm1& f = Form();
  const std::string path = dir_.File("SYSFTM300D.dat");
  std::vector<std::uint8_t> keys = {0xDC, 0xDC, 0xDC, 0xDC};
  keys[static_cast<std::size_t>(GetParam().key)] = 0x17;  // GM
  const auto original = SetupImage(1024, keys);
  const std::size_t offset = 607 + static_cast<std::size_t>(GetParam().key);
  const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(TRadioModel::FTM300);
  for (const Drop drop : {Drop::Message, Drop::F4, Drop::AltDown}) {
    SCOPED_TRACE(testing::Message() << "dropped by " << static_cast<int>(drop));
    WriteFileBytes(path, original);
    OpenThroughButton(path);
    ASSERT_EQ(Selector().Text(), "GM");
    SetFocus(Selector().Handle());
    switch (drop) {
      case Drop::Message: SendMessageW(Selector().Handle(), CB_SHOWDROPDOWN, TRUE, 0); break;
      case Drop::F4: Key(VK_F4); break;
      case Drop::AltDown: AltKey(VK_DOWN); break;
    }
    Pump();
    ASSERT_TRUE(Dropped());
    for (int i = 0; i < 3; ++i) Key(VK_DOWN);
    ASSERT_EQ(Selector().Text(), "DISP");
    GetParam().close(*this);
    Pump();
    if (f.SaveEnabled()) {
      EXPECT_FALSE(Dropped());
      // What the selector shows is its selected row, and the save takes it.
      ASSERT_GE(Selector().ItemIndex(), 0);
      EXPECT_EQ(Selector().Text(), Selector().Item(Selector().ItemIndex()));
      EXPECT_EQ(Selector().Text(), "DISP");
      Click(f.Button4);
    }
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
    ASSERT_EQ(f.Label6.Text(), "Saved");
    EXPECT_EQ(ReadFileBytes(path)[offset], 0x1A) << "the selector shows " << Selector().Text();
    EXPECT_EQ(table.Name(*table.Decode(ReadFileBytes(path)[offset])), Selector().Text());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SelectorClose,
    testing::Values(
        CloseWay{"Enter", [](SelectorClose& test) { test.Key(VK_RETURN); }},
        CloseWay{"Esc", [](SelectorClose& test) { test.Key(VK_ESCAPE); }},
        CloseWay{"Tab", [](SelectorClose& test) { test.Key(VK_TAB); }},
        CloseWay{"AltUp", [](SelectorClose& test) { test.AltKey(VK_UP); }},
        CloseWay{"ClickOnTheList", [](SelectorClose& test) { test.ClickOnTheListsSelection(); }},
        CloseWay{"ClickOnThePicture", [](SelectorClose& test) { test.ClickAtClient({260, 120}); }},
        CloseWay{"ClickOnATextLine", [](SelectorClose& test) { test.ClickOn(test.F().Label3); }},
        CloseWay{"ClickOnTheBackground", [](SelectorClose& test) { test.ClickAtClient({370, 300}); }},
        CloseWay{"ClickOnSave", [](SelectorClose& test) { test.ClickOn(test.F().Button4); }},
        CloseWay{"ClickOnAnotherSelector", [](SelectorClose& test) { test.ClickOn(test.F().ComboBox1); }, 3},
        CloseWay{"CtrlSWhileDropped", [](SelectorClose& test) { test.SaveByCtrlS(); }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace palvero::test
