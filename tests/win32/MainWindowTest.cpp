// The main window as it starts: layout, fonts, menus, keyboard and the ways to close it.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "support/WindowFixture.h"
#include "base/Utf.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace palvero::test {
namespace {

// Describes one control as it should look at start: its name as Control() looks it up, its place
// in form client coordinates, its text, and whether it is visible and enabled. A width of 0 leaves
// both sizes unchecked; only a nonzero width is then required, and only when the text is not
// empty.
struct Place {
  const char* name;
  int left, top, width, height;  // width 0: follows the text
  const char* text;
  bool visible, enabled;
};

// Reads the control's font through WM_GETFONT. If the control returns no font handle, GetObjectW
// has nothing to copy, and the zero-filled LOGFONTW from the line below comes back as it is.
LOGFONTW FontOf(HWND window) {
  LOGFONTW log{};
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  GetObjectW(font, sizeof log, &log);
  return log;
}

class MainWindow : public WindowTest {
 protected:
  // Searches a fixed array of the form's controls by Name(). An unknown name throws, which fails
  // the calling test rather than returning a wrong control.
  TControl& Control(const std::string& name) {
    TForm1& f = Form();
    TControl* all[] = {&f.Button1, &f.Button4, &f.Button3, &f.Label1, &f.ComboBox1, &f.ComboBox7,
                       &f.Label2, &f.ComboBox2, &f.ComboBox8, &f.Label9, &f.ComboBox3,
                       &f.ComboBox9, &f.Label10, &f.ComboBox4, &f.ComboBox10, &f.Label4,
                       &f.Label6, &f.Label5, &f.Label3};
    for (TControl* c : all)
      if (c->Name() == name) return *c;
    throw std::runtime_error("no control " + name);
  }
};

TEST_F(MainWindow, EveryControlInItsPlace) {
  const Place places[] = {
      {"Button1", 16, 320, 96, 33, "Open file", true, true},
      {"Button4", 128, 320, 96, 33, "Save file", true, false},
      {"Button3", 240, 320, 112, 33, "Close program", true, true},
      {"Label1", 14, 34, 0, 0, "P1", true, true},
      {"Label2", 14, 67, 0, 0, "P2", true, true},
      {"Label9", 14, 104, 0, 0, "P3", true, true},
      {"Label10", 14, 138, 0, 0, "P4", true, true},
      {"ComboBox1", 32, 32, 144, 23, "GM", true, true},
      {"ComboBox2", 32, 66, 144, 23, "BUTTON OFF", true, true},
      {"ComboBox3", 32, 101, 144, 23, "BUTTON OFF", true, true},
      {"ComboBox4", 32, 136, 144, 23, "BUTTON OFF", true, true},
      {"ComboBox7", 32, 32, 144, 23, "GM", false, true},
      {"ComboBox8", 32, 66, 144, 23, "BUTTON OFF", false, true},
      {"ComboBox9", 32, 101, 144, 23, "BUTTON OFF", false, true},
      {"ComboBox10", 32, 136, 144, 23, "BUTTON OFF", false, true},
      {"Label4", 233, 214, 88, 26, "FTM 300", true, true},
      {"Label6", 14, 232, 0, 0, "   ", true, true},
      {"Label5", 14, 256, 0, 0, "File size: ", true, true},
      {"Label3", 14, 280, 344, 32, "File", true, true},
  };
  // Where a control's window really is; the FTM-200 selectors have none
  // until that model is first chosen, and are measured then.
  const auto checkPlace = [&](const Place& p) {
    // An ASSERT inside this lambda leaves only the lambda. The remaining fields of the same Place
    // are still checked by the loop below.
    const HWND window = Control(p.name).Handle();
    ASSERT_NE(window, nullptr);
    RECT r{};
    GetWindowRect(window, &r);
    // Passes the RECT as two POINTs, so both corners move from screen coordinates to the form's
    // client coordinates in one call.
    MapWindowPoints(HWND_DESKTOP, Form().Handle(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, p.left);
    EXPECT_EQ(r.top, p.top);
    if (p.width) {
      EXPECT_EQ(r.right - r.left, p.width);
      EXPECT_EQ(r.bottom - r.top, p.height);
    } else if (std::string(p.text).size()) {
      EXPECT_GT(r.right - r.left, 0);  // sized to its text
    }
  };
  // Controls without a window yet are measured after their model is chosen. Their text, visibility
  // and enabled state are still checked now, from the control objects.
  std::vector<const Place*> later;
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    TControl& c = Control(p.name);
    if (c.Handle())
      checkPlace(p);
    else
      later.push_back(&p);
    EXPECT_EQ(c.Text(), p.text);
    EXPECT_EQ(c.Visible(), p.visible);
    EXPECT_EQ(c.Enabled(), p.enabled);
  }
  // Per the table, these four are the hidden FTM-200 selectors, ComboBox7 to ComboBox10.
  EXPECT_EQ(later.size(), 4u);
  // Choosing FTM 200 creates their windows. They are then checked at the same places as the
  // FTM-300 selectors they replace.
  Choose(Form().MenuItem13);
  for (const Place* p : later) {
    SCOPED_TRACE(std::string(p->name) + " made");
    checkPlace(*p);
    EXPECT_TRUE(IsWindowVisible(Control(p->name).Handle()));
  }
  // Switches back to FTM 300 before the checks on the whole form.
  Choose(Form().MenuItem16);
  RECT client{};
  GetClientRect(Form().Handle(), &client);
  EXPECT_EQ(client.right, 379);
  EXPECT_EQ(client.bottom, 368);
  EXPECT_EQ(Form().Caption(), "PALVERO 1.1");
  const LONG style = GetWindowLongW(Form().Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  const RECT hex = [&] {
    RECT h{};
    GetWindowRect(Form().ATBinHex1.Handle(), &h);
    MapWindowPoints(HWND_DESKTOP, Form().Handle(), reinterpret_cast<POINT*>(&h), 2);
    return h;
  }();
  // The viewer's top of 392 lies below the client height of 368 checked above.
  EXPECT_EQ(hex.left, 16);
  EXPECT_EQ(hex.top, 392);
  EXPECT_EQ(hex.right - hex.left, 647);
  EXPECT_EQ(hex.bottom - hex.top, 360);
}

// The pixels of a part of the form's client area, as on the screen (0x00RRGGBB).
std::vector<std::uint32_t> Capture(HWND form, const RECT& area, bool onScreen, TForm& painter) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  MemoryDc dc(CreateCompatibleDC(nullptr));
  BitmapHandle bitmap(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // An empty result signals failure. FontsAndColours asserts it is not empty.
  if (!bitmap || !bits) return {};
  SelectedObject selected(dc.Get(), bitmap.Get());
  // The screen copy shows the controls as drawn. The other branch repaints only the background,
  // with the viewport shifted so that area's top-left corner lands at bitmap (0,0).
  if (onScreen) {
    HDC window = GetDC(form);
    BitBlt(dc.Get(), 0, 0, width, height, window, area.left, area.top, SRCCOPY);
    ReleaseDC(form, window);
  } else {
    // What lies beneath the controls: the form's colour and its picture.
    SetViewportOrgEx(dc.Get(), -area.left, -area.top, nullptr);
    painter.PaintBackground(dc.Get(), area);
  }
  // Ensures GDI has finished drawing into the DIB section before its bits are read.
  GdiFlush();
  const auto* p = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> pixels(p, p + width * height);
  // Drops the high byte, since only the colour is compared.
  for (auto& pixel : pixels) pixel &= 0xFFFFFF;
  return pixels;
}

// COLORREF is 0x00BBGGRR. This reorders it to match Capture's pixels, so RGB(0,128,0) becomes
// 0x008000.
std::uint32_t Rgb(COLORREF colour) {
  return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

TEST_F(MainWindow, FontsAndColours) {
  struct FontCase {
    const char* name;
    int height;  // 0: the default font's
    bool bold;
    COLORREF color;  // CLR_INVALID: the system's text colour
  };
  const FontCase cases[] = {
      {"Label4", 19, true, RGB(255, 255, 255)}, {"Label1", 18, true, CLR_INVALID},
      {"Label10", 18, true, CLR_INVALID},       {"Label6", 0, true, RGB(0, 128, 0)},
      {"Label5", 0, true, CLR_INVALID},         {"Label3", 0, true, CLR_INVALID},
      {"Button1", 0, false, CLR_INVALID},
  };
  // A loaded file gives the status line a text to see its colour in.
  OpenThroughButton(MakeSetupFile(dir_, "SYSFTM300D.dat", 1024));
  ASSERT_EQ(Form().Label6.Text(), "Loaded");
  RedrawWindow(Form().Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Pump();
  // Button1's own height stands for every case whose height is 0.
  const LONG defaultHeight = FontOf(Form().Button1.Handle()).lfHeight;
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.name);
    const HWND window = Control(c.name).Handle();
    const LOGFONTW log = FontOf(window);
    EXPECT_EQ(log.lfHeight, c.height ? c.height : defaultHeight);
    EXPECT_EQ(log.lfWeight >= FW_BOLD, c.bold);
    // The text's colour on the screen: pixels of it that were not there beneath.
    RECT area{};
    GetWindowRect(window, &area);
    MapWindowPoints(HWND_DESKTOP, Form().Handle(), reinterpret_cast<POINT*>(&area), 2);
    // The button's frame and edges can carry the text colour, so 4 pixels are trimmed from each
    // side.
    const bool button = c.name == std::string("Button1");
    if (button) InflateRect(&area, -4, -4);  // inside the button's frame
    const std::uint32_t text =
        Rgb(c.color != CLR_INVALID ? c.color : GetSysColor(button ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
    const auto shown = Capture(Form().Handle(), area, true, Form());
    const auto beneath = Capture(Form().Handle(), area, false, Form());
    ASSERT_EQ(shown.size(), beneath.size());
    ASSERT_FALSE(shown.empty());
    const auto count = [](const std::vector<std::uint32_t>& pixels, std::uint32_t colour) {
      return std::count(pixels.begin(), pixels.end(), colour);
    };
    // Text counts as present only if its colour appears more often on screen than in the bare
    // background, because the background picture may contain that colour too.
    EXPECT_GT(count(shown, text), count(beneath, text)) << std::hex << "text colour " << text;
    // Neither the status line's green nor the plain text colour where the
    // other is asked for (white is a field's and a button's own colour).
    for (const COLORREF other : {RGB(0, 128, 0), GetSysColor(COLOR_WINDOWTEXT)})
      if (Rgb(other) != text) {
        // For example, Label4 asks for white, so the green and the system text colour must not
        // grow anywhere within its rectangle.
        EXPECT_LE(count(shown, Rgb(other)), count(beneath, Rgb(other))) << std::hex << "colour " << Rgb(other);
      }
  }
  // The form's background, between the controls.
  HDC screen = GetDC(nullptr);
  // Lies right of Label3's end at x=358 and Button3's end at x=352, and above the buttons' top at
  // y=320, so it falls on no control.
  POINT at{370, 300};
  ClientToScreen(Form().Handle(), &at);
  EXPECT_EQ(GetPixel(screen, at.x, at.y), RGB(239, 239, 239));
  ReleaseDC(nullptr, screen);
}

TEST_F(MainWindow, SelectorsHoldTheirModelsFunctions) {
  // Row 7 gives the first selector's "GM" and row 0 gives "BUTTON OFF", matching the start texts
  // in EveryControlInItsPlace.
  const int rows[] = {7, 0, 0, 0};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Form().Selectors(TRadioModel::FTM300)[k]->ItemIndex(), rows[k]);
  // The FTM-200 selectors get their windows when that model is first chosen:
  // their items before, and their native lists after.
  for (bool ftm200Chosen : {false, true}) {
    SCOPED_TRACE(ftm200Chosen ? "after choosing FTM-200" : "at start");
    if (ftm200Chosen) Form().MenuItem13.Click();
    for (TRadioModel model : {TRadioModel::FTM300, TRadioModel::FTM200}) {
      const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(model);
      for (TComboBox* combo : Form().Selectors(model)) {
        ASSERT_EQ(combo->Count(), table.Count());
        for (int row = 0; row < table.Count(); ++row) EXPECT_EQ(combo->Item(row), table.Name(row));
        // At start the FTM-200 selectors have no window, so only their items are compared.
        if (!ftm200Chosen && model == TRadioModel::FTM200) continue;
        ASSERT_NE(combo->Handle(), nullptr) << combo->Name();
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        GetComboBoxInfo(combo->Handle(), &info);
        // The drop-down's own list box is reached through GetComboBoxInfo; the combo control does
        // not report this height itself.
        EXPECT_EQ(SendMessageW(info.hwndList, LB_GETITEMHEIGHT, 0, 0), 15);
      }
    }
  }
  // The FTM-200 selectors start on the same rows, even though their windows were only made by the
  // switch.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Form().Selectors(TRadioModel::FTM200)[k]->ItemIndex(), rows[k]);
  EXPECT_EQ(Form().ComboBox3.Item(3), "F ");  // the trailing blank is kept
  EXPECT_EQ(Form().ComboBox3.Item(21), "DTMF MEMORY ");
}

TEST_F(MainWindow, MenuBar) {
  TForm1& f = Form();
  EXPECT_EQ(GetMenuItemCount(f.MainMenu1.Handle()), 4);
  const std::pair<TMenuItem*, const char*> captions[] = {
      {&f.MenuItem1, "&File"},         {&f.MenuItem2, "Open setup file"},
      {&f.MenuItem4, "Save setup file"}, {&f.MenuItem6, "Close program"},
      {&f.MenuItem12, "&Radio"},       {&f.MenuItem13, "FTM 200"},
      {&f.MenuItem16, "FTM 300"},      {&f.MenuItem3, "Language"},
      {&f.MenuItem7, "English"},       {&f.MenuItem9, "Polski"},
      {&f.MenuItem8, "&About"}};
  for (auto [item, caption] : captions) EXPECT_EQ(item->Caption(), caption);
  wchar_t text[64];
  // The native menu text also carries the tab and the accelerator, which Caption() does not show.
  GetMenuStringW(GetSubMenu(f.MainMenu1.Handle(), 0), 0, text, 64, MF_BYPOSITION);
  EXPECT_STREQ(text, L"Open setup file\tCtrl+O");
  EXPECT_TRUE(f.MenuItem16.Checked());
  EXPECT_FALSE(f.MenuItem13.Checked());
  EXPECT_TRUE(f.MenuItem7.Checked());
  EXPECT_FALSE(f.MenuItem9.Checked());
  EXPECT_FALSE(f.MenuItem4.Enabled());
  MENUITEMINFOW about{};
  about.cbSize = sizeof about;
  about.fMask = MIIM_FTYPE;
  // Position 3 is the About entry, right-justified on the bar.
  GetMenuItemInfoW(f.MainMenu1.Handle(), 3, TRUE, &about);
  EXPECT_TRUE(about.fType & MFT_RIGHTJUSTIFY);
  EXPECT_EQ(GetSubMenu(f.MainMenu1.Handle(), 3), nullptr);  // a command, not a menu
}

TEST_F(MainWindow, FocusStartsOnOpenAndTabSkipsWhatCannotTakeIt) {
  TForm1& f = Form();
  EXPECT_EQ(GetFocus(), f.Button1.Handle());
  // Accepts a child of the control too, since a combo box's focus can sit in its edit field.
  auto focusedIs = [](TControl& c) {
    HWND focus = GetFocus();
    return focus == c.Handle() || IsChild(c.Handle(), focus);
  };
  // Button4 is disabled and the FTM-200 selectors are hidden, so Tab goes from Button1 to Button3
  // and wraps back to Button1 after ComboBox4.
  TControl* forward[] = {&f.Button3, &f.ComboBox1, &f.ComboBox2, &f.ComboBox3, &f.ComboBox4, &f.Button1};
  for (TControl* next : forward) {
    PressKey(VK_TAB);
    EXPECT_TRUE(focusedIs(*next)) << next->Name();
  }
  PressKey(VK_TAB, false, true);  // Shift+Tab goes back
  EXPECT_TRUE(focusedIs(f.ComboBox4));

  // With FTM-200 and save enabled, Tab runs through Button4 and the other selectors.
  f.MenuItem13.Click();
  const std::string path = MakeSetupFile(dir_, "SYSFTM200D.dat", 1024);
  OpenThroughButton(path);
  ASSERT_TRUE(f.SaveEnabled());
  // Opening may move the focus, so the walk starts again from Button1.
  SetFocus(f.Button1.Handle());
  TControl* withSave[] = {&f.Button4, &f.Button3, &f.ComboBox7, &f.ComboBox8, &f.ComboBox9, &f.ComboBox10, &f.Button1};
  for (TControl* next : withSave) {
    PressKey(VK_TAB);
    EXPECT_TRUE(focusedIs(*next)) << next->Name();
  }
}

TEST_F(MainWindow, SpaceOnTheFocusedOpenButtonShowsTheDialog) {
  ASSERT_EQ(GetFocus(), Form().Button1.Handle());
  AnswerOpenDialog(std::nullopt);
  // A button with focus is pressed by Space; this queued answer is taken only if the open dialog
  // really appears.
  PressKey(VK_SPACE);
  // The dialog's answer was taken (TearDown checks that none is left).
}

TEST_F(MainWindow, CtrlOOpensAndCtrlSSavesOnlyWhileEnabled) {
  const std::string path = MakeSetupFile(dir_, "SYSFTM300D.dat", 1024, {0x11, 0x12, 0x13, 0x14});
  // Before any file is open, Ctrl+S must do nothing. The bytes checked at the end are the save
  // made after the edit.
  PressKey('S', true);  // save disabled: nothing happens
  AnswerOpenDialog(path);
  PressKey('O', true);
  ASSERT_TRUE(Form().SaveEnabled());
  Form().ComboBox1.SetItemIndex(23);  // SCAN
  PressKey('S', true);
  EXPECT_FALSE(Form().SaveEnabled());
  EXPECT_EQ(Form().Label6.Text(), "Saved");
  // Offset 607 holds the first key's code, and SCAN is written as 0xDE.
  EXPECT_EQ(ReadFileBytes(path)[607], 0xDE);
}

// The ways a user closes the window.
enum class CloseBy { Button, Menu, CloseBox, AltF4 };

class ClosingWays : public WindowTest, public testing::WithParamInterface<CloseBy> {};

TEST_P(ClosingWays, CloseTheWindowAndStoreThePreferences) {
  TForm1& f = Form();
  // Choosing FTM 200 first makes the stored value differ from the FTM-300 start, so the check
  // below shows it was written on close.
  f.MenuItem13.Click();
  switch (GetParam()) {
    case CloseBy::Button: SendMessageW(f.Button3.Handle(), BM_CLICK, 0, 0); break;
    case CloseBy::Menu: SendMessageW(f.Handle(), WM_COMMAND, MAKEWPARAM(f.MenuItem6.Command(), 0), 0); break;
    case CloseBy::CloseBox: SendMessageW(f.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); break;  // also the system menu
    // Bit 29 of lParam marks Alt as held. The message is posted, so it reaches the window only in
    // Pump.
    case CloseBy::AltF4: PostMessageW(f.Handle(), WM_SYSKEYDOWN, VK_F4, 1 << 29); break;
  }
  Pump();
  EXPECT_TRUE(f.Closed());
  EXPECT_EQ(GetText(L"Model"), L"menuitem13");
}

// Gives each instance a readable name. "Unknown" is reached only for a value outside the four
// enumerators.
std::string CloseByName(const testing::TestParamInfo<CloseBy>& info) {
  switch (info.param) {
    case CloseBy::Button: return "Button";
    case CloseBy::Menu: return "Menu";
    case CloseBy::CloseBox: return "CloseBox";
    case CloseBy::AltF4: return "AltF4";
  }
  return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingWays,
                         testing::Values(CloseBy::Button, CloseBy::Menu, CloseBy::CloseBox, CloseBy::AltF4),
                         CloseByName);

}  // namespace
}  // namespace palvero::test
