// The main window as it starts: layout, keyboard, closing and the error box.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "support/WindowFixture.h"
#include "base/Utf.h"

namespace palvero::test {
namespace {

// One expected control: the name that Control() looks up, its bounds in form client pixels, its
// text, and whether it is visible and enabled. A width of 0 marks a control sized to its text, so
// only left and top are compared exactly, and the height field is not read.
struct Place {
  const char* name;
  int left, top, width, height;  // width 0: follows the text
  const char* text;
  bool visible, enabled;
};

// Asks the control for its font with WM_GETFONT and reads that font's LOGFONTW. The struct starts
// zeroed, so if GetObjectW fills nothing the caller sees lfHeight 0 and weight 0.
LOGFONTW FontOf(HWND window) {
  LOGFONTW log{};
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  GetObjectW(font, sizeof log, &log);
  return log;
}

// EnumChildWindows callback. The LPARAM carries the address of the caller's vector of strings.
// Returning TRUE keeps the enumeration going, so every descendant window's text is appended, not
// just the first one.
BOOL CALLBACK CollectText(HWND child, LPARAM data) {
  reinterpret_cast<std::vector<std::string>*>(data)->push_back(WindowText(child));
  return TRUE;
}

// Fixture for the main form; Control() turns a name from a test table into the form member that
// carries it.
class MainWindow : public WindowTest {
 protected:
  // Linear search over the 19 listed controls, comparing each one's Name(). A name that is not in
  // the list throws, so a typo in a table fails the test with the name in the message. ATBinHex1
  // and the menu items are not in the list; the tests reach those as members directly.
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
  // ComboBox7 to ComboBox10 sit at exactly the same places as ComboBox1 to ComboBox4 but start
  // hidden. There are two overlapping sets of selectors, and only the set for the current model is
  // shown.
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
  for (const Place& p : places) {
    // Tags every failure inside this iteration with the control's name, so a wrong coordinate
    // shows which row of the table it came from.
    SCOPED_TRACE(p.name);
    TControl& c = Control(p.name);
    const RECT r = c.Bounds();
    EXPECT_EQ(r.left, p.left);
    EXPECT_EQ(r.top, p.top);
    // A fixed-size control is compared exactly. A text-sized one is only required to have some
    // width, and only when its text is not empty. Label6's text is three blanks, so it is checked
    // too.
    if (p.width) {
      EXPECT_EQ(r.right - r.left, p.width);
      EXPECT_EQ(r.bottom - r.top, p.height);
    } else if (std::string(p.text).size()) {
      EXPECT_GT(r.right - r.left, 0);  // sized to its text
    }
    EXPECT_EQ(c.Text(), p.text);
    EXPECT_EQ(c.Visible(), p.visible);
    EXPECT_EQ(c.Enabled(), p.enabled);
  }
  RECT client{};
  GetClientRect(Form().Handle(), &client);
  // The client area the form must start with: 379 by 368 pixels.
  EXPECT_EQ(client.right, 379);
  EXPECT_EQ(client.bottom, 368);
  EXPECT_EQ(Form().Caption(), "PALVERO 1.1");
  // A resizable frame and a minimize box, but no maximize box.
  const LONG style = GetWindowLongW(Form().Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  // GetWindowRect gives screen coordinates. Mapping the RECT as two POINTs converts both corners
  // into the form's client coordinates. With top 392 against a client height of 368, the hex view
  // starts below the visible client area.
  const RECT hex = [&] {
    RECT h{};
    GetWindowRect(Form().ATBinHex1.Handle(), &h);
    MapWindowPoints(HWND_DESKTOP, Form().Handle(), reinterpret_cast<POINT*>(&h), 2);
    return h;
  }();
  EXPECT_EQ(hex.left, 16);
  EXPECT_EQ(hex.top, 392);
  EXPECT_EQ(hex.right - hex.left, 647);
  EXPECT_EQ(hex.bottom - hex.top, 360);
}

TEST_F(MainWindow, FontsAndColours) {
  struct FontCase {
    const char* name;
    int height;  // 0: the default font's
    bool bold;
    COLORREF color;
  };
  // Label4 and Label6 expect exact RGB colours. The other rows expect Font().Color to report
  // CLR_INVALID. A height of 0 is replaced below by Button1's own height.
  const FontCase cases[] = {
      {"Label4", 19, true, RGB(255, 255, 255)}, {"Label1", 18, true, CLR_INVALID},
      {"Label10", 18, true, CLR_INVALID},       {"Label6", 0, true, RGB(0, 128, 0)},
      {"Label5", 0, true, CLR_INVALID},         {"Label3", 0, true, CLR_INVALID},
      {"Button1", 0, false, CLR_INVALID},
  };
  // The reference height comes from Button1. Button1 is itself a row with height 0, so for that
  // row only its weight and colour really test anything.
  const LONG defaultHeight = FontOf(Form().Button1.Handle()).lfHeight;
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LOGFONTW log = FontOf(Control(c.name).Handle());
    EXPECT_EQ(log.lfHeight, c.height ? c.height : defaultHeight);
    // Bold means a weight of at least FW_BOLD. The result is compared as a bool, so any heavier
    // weight also counts as bold.
    EXPECT_EQ(log.lfWeight >= FW_BOLD, c.bold);
    EXPECT_EQ(Control(c.name).Font().Color, c.color);
  }
  // The form's background, between the controls.
  HDC screen = GetDC(nullptr);
  // Client point (370,300) lies right of Label3, which spans x 14 to 358, and above Button3, which
  // starts at y 320. It therefore samples bare form background. GetPixel reads the real screen, so
  // a window covering the form would change the result.
  POINT at{370, 300};
  ClientToScreen(Form().Handle(), &at);
  EXPECT_EQ(GetPixel(screen, at.x, at.y), RGB(239, 239, 239));
  ReleaseDC(nullptr, screen);
}

TEST_F(MainWindow, SelectorsHoldTheirModelsFunctions) {
  // For each model, each of its selectors must list exactly that model's function table, in table
  // order. Each must also have a drop-down row height of 15 pixels, read from the list window that
  // GetComboBoxInfo returns.
  for (TRadioModel model : {TRadioModel::FTM300, TRadioModel::FTM200}) {
    const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(model);
    for (TComboBox* combo : Form().Selectors(model)) {
      ASSERT_EQ(combo->Count(), table.Count());
      for (int row = 0; row < table.Count(); ++row) EXPECT_EQ(combo->Item(row), table.Name(row));
      COMBOBOXINFO info{};
      info.cbSize = sizeof info;
      GetComboBoxInfo(combo->Handle(), &info);
      EXPECT_EQ(SendMessageW(info.hwndList, LB_GETITEMHEIGHT, 0, 0), 15);
    }
  }
  // The starting selections of the first model's four selectors. Row 7 of the first one is the
  // "GM" text, and row 0 of the others is "BUTTON OFF", as EveryControlInItsPlace expects.
  const int rows[] = {7, 0, 0, 0};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Form().Selectors(TRadioModel::FTM300)[k]->ItemIndex(), rows[k]);
  EXPECT_EQ(Form().ComboBox3.Item(3), "F ");  // the trailing blank is kept
  EXPECT_EQ(Form().ComboBox3.Item(21), "DTMF MEMORY ");
}

TEST_F(MainWindow, MenuBar) {
  TForm1& f = Form();
  // The bar holds four top-level items: File, Radio, Language and About.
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
  // The first item of the first submenu, read by position. Its text carries the accelerator after
  // a tab.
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
  // Position 3 on the bar is About. It is right-justified, and it has no submenu, so clicking it
  // runs a command at once.
  GetMenuItemInfoW(f.MainMenu1.Handle(), 3, TRUE, &about);
  EXPECT_TRUE(about.fType & MFT_RIGHTJUSTIFY);
  EXPECT_EQ(GetSubMenu(f.MainMenu1.Handle(), 3), nullptr);  // a command, not a menu
}

TEST_F(MainWindow, FocusStartsOnOpenAndTabSkipsWhatCannotTakeIt) {
  TForm1& f = Form();
  EXPECT_EQ(GetFocus(), f.Button1.Handle());
  // A combo box can put the focus on its inner edit child, so focus on a child window also counts
  // as focus on the control.
  auto focusedIs = [](TControl& c) {
    HWND focus = GetFocus();
    return focus == c.Handle() || IsChild(c.Handle(), focus);
  };
  // Button4 is skipped because save starts disabled, and the hidden ComboBox7 to ComboBox10 are
  // skipped too. The last Tab wraps round to Button1.
  TControl* forward[] = {&f.Button3, &f.ComboBox1, &f.ComboBox2, &f.ComboBox3, &f.ComboBox4, &f.Button1};
  for (TControl* next : forward) {
    PressKey(VK_TAB);
    EXPECT_TRUE(focusedIs(*next)) << next->Name();
  }
  PressKey(VK_TAB, false, true);  // Shift+Tab goes back
  EXPECT_TRUE(focusedIs(f.ComboBox4));

  // With FTM-200 and save enabled, Tab runs through Button4 and the other selectors.
  f.MenuItem13.Click();
  const std::string path = dir_.File("SYSFTM200D.dat");
  WriteFileBytes(path, SetupImage(1024));
  OpenThroughButton(path);
  ASSERT_TRUE(f.SaveEnabled());
  // Opening moves the focus, so the cycle is restarted from Button1 before it is walked again.
  SetFocus(f.Button1.Handle());
  TControl* withSave[] = {&f.Button4, &f.Button3, &f.ComboBox7, &f.ComboBox8, &f.ComboBox9, &f.ComboBox10, &f.Button1};
  for (TControl* next : withSave) {
    PressKey(VK_TAB);
    EXPECT_TRUE(focusedIs(*next)) << next->Name();
  }
}

TEST_F(MainWindow, SpaceOnTheFocusedOpenButtonShowsTheDialog) {
  ASSERT_EQ(GetFocus(), Form().Button1.Handle());
  // Queues a cancelled answer for the open dialog. The Space key must click the focused button,
  // which shows the dialog and takes the answer.
  AnswerOpenDialog(std::nullopt);
  PressKey(VK_SPACE);
  // The dialog's answer was taken (TearDown checks that none is left).
}

TEST_F(MainWindow, CtrlOOpensAndCtrlSSavesOnlyWhileEnabled) {
  const std::string path = dir_.File("SYSFTM300D.dat");
  const auto original = SetupImage(1024, {0x11, 0x12, 0x13, 0x14});
  WriteFileBytes(path, original);
  // Before any file is open, save is disabled, so Ctrl+S must neither write nor fail.
  PressKey('S', true);  // save disabled: nothing happens
  AnswerOpenDialog(path);
  PressKey('O', true);
  ASSERT_TRUE(Form().SaveEnabled());
  // Row 23 of the P1 selector is the SCAN function. Saving must write its code, 0xDE, into byte
  // 607, which is where P1 is stored.
  Form().ComboBox1.SetItemIndex(23);  // SCAN
  PressKey('S', true);
  // A completed save disables save again until something else changes.
  EXPECT_FALSE(Form().SaveEnabled());
  EXPECT_EQ(Form().Label6.Text(), "Saved");
  EXPECT_EQ(ReadFileBytes(path)[607], 0xDE);
}

// The error box: the error's text with a full stop, what the buttons do, OK and
// Abort, read from the task dialog's own child windows, which only Wine's has.
TEST_F(MainWindow, ErrorBoxTextAndButtons) {
  // ntdll exports wine_get_version only under the compatibility layer whose task dialog builds
  // real child windows. Everywhere else the test has nothing to read, so it skips.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (!ntdll || !GetProcAddress(ntdll, "wine_get_version"))
    GTEST_SKIP() << "Windows' task dialog draws its texts and buttons itself: no child windows to read "
                    "(ErrorBox.TheTaskDialogShowsTitleIconTextAndOkAndAbort checks it there)";
  if (!App().TaskDialog) GTEST_SKIP() << "this system has no task dialog";
  std::vector<std::string> texts;
  std::vector<std::string> buttons;
  // Runs while the error box is up. It gathers every child window's text, the two buttons' labels,
  // and the caption tagged "caption:". It then posts a click on OK. Posting lets this callback
  // return before the modal box ends and HandleException comes back.
  App().OnErrorBoxShown = [&](HWND dialog, const std::string&) {
    // Only the texts of the last box shown are kept. The buttons vector is not cleared, so a
    // second box would add a second pair and fail the comparison below.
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
  // A message that already ends in a full stop gets no second one.
  EXPECT_EQ(TApplication::ErrorBoxText("Ends in a stop."), "Ends in a stop.\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");
  bool found = false;
  for (const std::string& t : texts) {
    std::string flat = t;
    // The dialog's controls may use CRLF line ends. Dropping the CRs lets them match the "\n" text
    // built by ErrorBoxText.
    std::erase(flat, '\r');
    if (flat == expected) found = true;
  }
  EXPECT_TRUE(found) << "content not shown";
  EXPECT_NE(std::find(texts.begin(), texts.end(), "caption:PALVERO 1.1"), texts.end());
  EXPECT_EQ(buttons, (std::vector<std::string>{"OK", "Abort"}));
  // OK went on: the window is still there and works.
  EXPECT_FALSE(Form().Closed());
}

TEST_F(MainWindow, AnErrorInAHandlerReachesTheBoxAndTheProgramGoesOn) {
  AnswerOpenDialog(dir_.File("missing.dat"));
  // A BM_CLICK on the open button runs the handler with a path that does not exist. Pump lets
  // anything it posted run before the errors are collected.
  SendMessageW(Form().Button1.Handle(), BM_CLICK, 0, 0);
  Pump();
  const auto errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  // An rfind at position 0 is a starts-with test. The text after the colon is the system's reason,
  // which this test does not check.
  EXPECT_EQ(errors[0].rfind("Unable to open file \"" + dir_.File("missing.dat") + "\": ", 0), 0u);
  EXPECT_FALSE(Form().Closed());
}

// Runs in a child process (see AbortEndsTheProcess): an error box answered with Abort.
TEST_F(MainWindow, DISABLED_AbortChild) {
  // Clicks Abort on the box as soon as it shows. The process should then end inside
  // HandleException, so the ADD_FAILURE below runs only if Abort let it continue.
  App().OnErrorBoxShown = [](HWND dialog, const std::string&) {
    PostMessageW(dialog, TDM_CLICK_BUTTON, IDABORT, 0);
  };
  // Changes the model, so a close handler that ran would leave a Model value in the registry for
  // the parent test to find.
  Form().MenuItem13.Click();  // would be stored by a close
  App().HandleException(std::make_exception_ptr(std::runtime_error("boom")));
  ADD_FAILURE() << "still running after Abort";
}

TEST_F(MainWindow, AbortEndsTheProcessWithoutClosingTheWindow) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // Reruns this same executable with only the disabled child test selected. The quotes keep a path
  // with spaces as one argument.
  std::wstring command = std::wstring(L"\"") + self +
                         L"\" --gtest_also_run_disabled_tests --gtest_filter=MainWindow.DISABLED_AbortChild";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // CreateProcessW may write into its command line, so it gets the string's own writable buffer
  // rather than a literal.
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  // Waits at most 60 seconds; a child still running by then fails the test.
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  EXPECT_EQ(code, 1u);  // ended by Abort, not by the test finishing (0) or failing
  // The close handling did not run: nothing was stored.
  HKEY key = nullptr;
  // The settings key itself must exist, but the Model value must not, because the change made in
  // the child was never stored.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"PALVERO", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_NE(RegQueryValueExW(key, L"Model", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  RegCloseKey(key);
}

class ClosingWays : public WindowTest, public testing::WithParamInterface<int> {};

TEST_P(ClosingWays, CloseTheWindowAndStoreThePreferences) {
  TForm1& f = Form();
  // Selects MenuItem13 first, so the stored "menuitem13" differs from the first-run default and
  // proves that this close wrote it.
  f.MenuItem13.Click();
  switch (GetParam()) {
    case 0: SendMessageW(f.Button3.Handle(), BM_CLICK, 0, 0); break;
    case 1: SendMessageW(f.Handle(), WM_COMMAND, MAKEWPARAM(f.MenuItem6.Command(), 0), 0); break;
    case 2: SendMessageW(f.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); break;  // close box, system menu
    // Bit 29 of lParam is the context code, which is set when Alt is held down. The message is
    // posted, so the Pump below is what delivers it.
    case 3: PostMessageW(f.Handle(), WM_SYSKEYDOWN, VK_F4, 1 << 29); break;  // Alt+F4
  }
  Pump();
  EXPECT_TRUE(f.Closed());
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"PALVERO", 0, KEY_READ, &key), ERROR_SUCCESS);
  wchar_t model[32] = {};
  // The buffer is zeroed and one wchar_t is held back, so the result is always terminated even if
  // the stored data has no terminating null.
  DWORD size = sizeof model - sizeof(wchar_t);
  EXPECT_EQ(RegQueryValueExW(key, L"Model", nullptr, nullptr, reinterpret_cast<BYTE*>(model), &size), ERROR_SUCCESS);
  EXPECT_STREQ(model, L"menuitem13");
  RegCloseKey(key);
}

// Instance 0 is the Close button, 1 the menu command, 2 SC_CLOSE as sent by the close box and the
// system menu, and 3 Alt+F4.
INSTANTIATE_TEST_SUITE_P(ButtonMenuCloseBoxAltF4, ClosingWays, testing::Values(0, 1, 2, 3));

}  // namespace
}  // namespace palvero::test

namespace palvero::test {
namespace {

// Creates the key if needed and writes a REG_SZ value. The byte count is characters times two, so
// no terminating null is stored. Return codes are ignored.
void StoreString(const wchar_t* name, const std::wstring& text) {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_CURRENT_USER, L"PALVERO", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                 static_cast<DWORD>(text.size() * sizeof(wchar_t)));
  RegCloseKey(key);
}

std::wstring Stored(const wchar_t* name, DWORD* type = nullptr, DWORD* size = nullptr) {
  wchar_t data[64] = {};
  DWORD bytes = sizeof data - sizeof(wchar_t), kind = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, L"PALVERO", name, RRF_RT_ANY | RRF_NOEXPAND, &kind, data, &bytes) != ERROR_SUCCESS)
    return L"<none>";
  if (type) *type = kind;
  if (size) *size = bytes;
  return data;
}

class StoredPreferences : public WindowTest {};

TEST_F(StoredPreferences, FirstRunStartsAsFtm300InEnglishAndStoresAtClose) {
  EXPECT_TRUE(Form().MenuItem16.Checked());
  EXPECT_EQ(Form().MenuItem3.Caption(), "Language");  // no language applied yet
  // Before any close, the key exists but holds no Model value.
  EXPECT_EQ(Stored(L"Model"), L"<none>");  // the key exists, empty
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"PALVERO", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  Form().Close();
  DWORD type = 0, size = 0;
  EXPECT_EQ(Stored(L"Model", &type, &size), L"menuitem16");
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // "menuitem16" is 10 characters, times 2 bytes makes 20. Likewise "EN" is 4 bytes below, so the
  // expected sizes count no terminator.
  EXPECT_EQ(size, 20u);
  EXPECT_EQ(Stored(L"Lang", &type, &size), L"EN");
  EXPECT_EQ(size, 4u);
}

TEST_F(StoredPreferences, AStoredFtm200InPolishComesBack) {
  StoreString(L"Model", L"menuitem13");
  StoreString(L"Lang", L"PL");
  // The stored model and language are read only at start, so the form is rebuilt after they are
  // written.
  Restart();
  TForm1& f = Form();
  EXPECT_TRUE(f.MenuItem13.Checked());
  EXPECT_TRUE(f.MenuItem9.Checked());
  EXPECT_EQ(f.Label4.Text(), "FTM 200");
  EXPECT_EQ(f.Button1.Text(), "Otwórz plik");
  EXPECT_EQ(f.MenuItem3.Caption(), "&Język");
  EXPECT_EQ(f.Label3.Text(), "Plik");
  // Only the restored model's selectors are shown; the other set stays hidden.
  for (TComboBox* c : f.Selectors(TRadioModel::FTM200)) EXPECT_TRUE(c->Visible());
  for (TComboBox* c : f.Selectors(TRadioModel::FTM300)) EXPECT_FALSE(c->Visible());
}

TEST_F(StoredPreferences, TheKeyDeletedWhileRunningStoresNothing) {
  // With the key removed while the form is running, the close must still end the form, and it must
  // not recreate the key.
  DeleteSettingsKey();
  Form().MenuItem13.Click();
  Form().Close();
  EXPECT_TRUE(Form().Closed());
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"PALVERO", 0, KEY_READ, &key), ERROR_SUCCESS);
}

TEST_F(StoredPreferences, EndingWithoutCloseKeepsTheStoredValues) {
  StoreString(L"Model", L"menuitem16");
  StoreString(L"Lang", L"EN");
  Restart();
  // These menu changes are not stored, because the form is rebuilt next without going through its
  // close.
  Form().MenuItem13.Click();
  Form().MenuItem9.Click();
  Restart();  // the first window went without its close
  EXPECT_TRUE(Form().MenuItem16.Checked());
  EXPECT_TRUE(Form().MenuItem7.Checked());
}

}  // namespace
}  // namespace palvero::test

#include "preferences/Registry.h"

namespace palvero::test {
namespace {

// Registry functions installed through TRegistry::SetApi that fail every call with
// ERROR_ACCESS_DENIED.
LSTATUS WINAPI RefuseCreate(HKEY, LPCWSTR, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY,
                            LPDWORD) {
  return ERROR_ACCESS_DENIED;
}
LSTATUS WINAPI RefuseSet(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD) { return ERROR_ACCESS_DENIED; }

class RefusedRegistry : public WindowTest {
 protected:
  void TearDown() override {
    // Puts back the empty TRegistryApi before the base teardown, so neither that teardown nor
    // later tests run with the refusing functions.
    TRegistry::SetApi({});
    WindowTest::TearDown();
  }
};

TEST_F(RefusedRegistry, ARefusedKeyAtStartShowsTheErrorAndTheWindowInItsStartState) {
  StoreString(L"Model", L"menuitem13");
  TRegistryApi api;
  api.CreateKeyEx = RefuseCreate;
  TRegistry::SetApi(api);
  Restart();
  // Exactly one error is reported. The form still shows with the first-run defaults, even though a
  // stored MenuItem13 choice was waiting.
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Failed to create key: \"PALVERO\""});
  EXPECT_TRUE(IsWindowVisible(Form().Handle()));
  EXPECT_TRUE(Form().MenuItem16.Checked());  // nothing was read
  EXPECT_TRUE(Form().MenuItem7.Checked());
}

TEST_F(RefusedRegistry, ARefusedWriteAtCloseKeepsTheWindowOpenUntilAWriteWorks) {
  TRegistryApi api;
  api.SetValueEx = RefuseSet;
  TRegistry::SetApi(api);
  Form().MenuItem13.Click();
  Form().Close();
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Failed to set data for value \"Model\""});
  EXPECT_FALSE(Form().Closed());
  // A close whose write is refused leaves the form open. Each new close tries the write again and
  // adds one more error.
  Form().Close();  // every close tries again
  EXPECT_EQ(TakeErrors().size(), 1u);
  EXPECT_FALSE(Form().Closed());
  TRegistry::SetApi({});
  Form().Close();
  EXPECT_TRUE(Form().Closed());
  EXPECT_EQ(Stored(L"Model"), L"menuitem13");
}

}  // namespace
}  // namespace palvero::test
