// Faults a user or another program can cause from outside: clicks sent to a
// disabled button, a Space too many after a save, a maximise from the task
// bar or another program, a failing seek under a save, a size that fails for
// the hex view; the menu bar's one owner, and forms and pictures that die
// with their window open.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>

#include "base/Exceptions.h"
#include "resources/resource.h"
#include "support/WindowFixture.h"
#include "toolkit/Form.h"
#include "toolkit/Image.h"
#include "toolkit/Menu.h"

namespace palvero::test {
namespace {

using WindowFaults = WindowTest;

TEST_F(WindowFaults, AClickSentToTheDisabledSaveButtonDoesNothing) {
  TForm1& f = Form();
  ASSERT_FALSE(f.Button4.Enabled());
  const std::string before = f.Label6.Text();
  SendMessageW(f.Button4.Handle(), BM_CLICK, 0, 0);  // as automation tools click
  SendMessageW(f.Handle(), WM_COMMAND, MAKEWPARAM(f.Button4.Id(), BN_CLICKED),
               reinterpret_cast<LPARAM>(f.Button4.Handle()));
  Pump();
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
  EXPECT_EQ(f.Label6.Text(), before);
}

TEST_F(WindowFaults, SpaceAfterASaveNeverReachesCloseProgram) {
  TForm1& f = Form();
  for (TRadioModel model : {TRadioModel::FTM300, TRadioModel::FTM200}) {
    SCOPED_TRACE(model == TRadioModel::FTM300 ? "FTM-300" : "FTM-200");
    Choose(model == TRadioModel::FTM300 ? f.MenuItem16 : f.MenuItem13);
    const std::string path = dir_.File("SYSFTM300D.dat");
    WriteFileBytes(path, SetupImage(1024));
    OpenThroughButton(path);
    ASSERT_TRUE(f.SaveEnabled());
    SetFocus(f.Button4.Handle());
    PressKey(VK_SPACE);  // saves
    ASSERT_EQ(f.Label6.Text(), "Saved");
    EXPECT_NE(GetFocus(), f.Button3.Handle());
    EXPECT_EQ(GetFocus(), f.Button1.Handle());
    AnswerOpenDialog(std::nullopt);  // the next Space opens the dialog, harmlessly
    PressKey(VK_SPACE);
    ASSERT_FALSE(f.Closed());
  }
}

// Deactivated and activated again, the window never puts the focus back on a disabled button.
TEST_F(WindowFaults, ActivationSkipsAFocusThatWasDisabledMeanwhile) {
  TForm1& f = Form();
  const std::string path = dir_.File("SYSFTM300D.dat");
  WriteFileBytes(path, SetupImage(1024));
  OpenThroughButton(path);
  SetFocus(f.Button4.Handle());
  SendMessageW(f.Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
  EnableWindow(f.Button4.Handle(), FALSE);
  SendMessageW(f.Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_NE(GetFocus(), f.Button4.Handle());
  EXPECT_NE(GetFocus(), nullptr);
}

// Under Wine a minimise goes on to the window manager, which answers later;
// a restore that overtakes the answer is undone by it, and the window stays
// on the task bar. Time for the answer, before the next step.
void LetTheWindowManagerFinishAMinimise(const std::function<void()>& pump) {
  for (int wait = 0; wait < 10; ++wait) {
    Sleep(50);
    pump();
  }
}

TEST_F(WindowFaults, MaximiseFromOutsideIsRefusedMinimiseAndRestoreWork) {
  const HWND window = Form().Handle();
  RECT before{};
  GetWindowRect(window, &before);
  struct {
    WPARAM command;
    bool iconic;
  } const steps[] = {
      {SC_MAXIMIZE, false},
      {SC_MAXIMIZE | 2, false},  // the form a double click on the title bar sends
      {SC_MINIMIZE, true},
      {SC_RESTORE, false},
      {SC_MAXIMIZE, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "command 0x" << std::hex << step.command);
    SendMessageW(window, WM_SYSCOMMAND, step.command, 0);
    // A window manager may answer a minimise or restore a little later.
    for (int wait = 0; wait < 150 && (IsIconic(window) != 0) != step.iconic; ++wait) {
      Sleep(20);
      Pump();
    }
    Pump();
    if (step.iconic) LetTheWindowManagerFinishAMinimise([this] { Pump(); });
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_EQ(IsIconic(window) != 0, step.iconic);
    if (!step.iconic) {
      RECT now{};
      GetWindowRect(window, &now);
      EXPECT_EQ(now.right - now.left, before.right - before.left);
      EXPECT_EQ(now.bottom - now.top, before.bottom - before.top);
    }
  }
}

// Window tools and scripts maximise with ShowWindow or SetWindowPlacement,
// which send no system command: the window refuses a maximised state however
// it is asked for, and keeps its place and size.
TEST_F(WindowFaults, NoWayOfAskingMaximisesTheWindow) {
  const HWND window = Form().Handle();
  RECT before{};
  GetWindowRect(window, &before);
  const auto placement = [window](UINT show) {
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    GetWindowPlacement(window, &p);
    p.showCmd = show;
    SetWindowPlacement(window, &p);
  };
  struct {
    const char* how;
    std::function<void()> ask;
  } const ways[] = {
      {"ShowWindow SW_MAXIMIZE", [&] { ShowWindow(window, SW_MAXIMIZE); }},
      {"ShowWindow SW_SHOWMAXIMIZED", [&] { ShowWindow(window, SW_SHOWMAXIMIZED); }},
      {"SetWindowPlacement", [&] { placement(SW_SHOWMAXIMIZED); }},
      {"a double click on the title bar",
       [&] {
         SendMessageW(window, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(before.left + 60, before.top + 8));
       }},
      {"ShowWindow SW_MAXIMIZE while minimised",
       [&] {
         ShowWindow(window, SW_MINIMIZE);
         LetTheWindowManagerFinishAMinimise([this] { Pump(); });
         ShowWindow(window, SW_MAXIMIZE);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    way.ask();
    EXPECT_FALSE(IsZoomed(window));
    // A window manager answers later: it must not maximise the window either.
    for (int wait = 0; wait < 10; ++wait) {
      Sleep(20);
      Pump();
    }
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_FALSE(IsIconic(window));
    RECT now{};
    GetWindowRect(window, &now);
    EXPECT_EQ(now.left, before.left);
    EXPECT_EQ(now.top, before.top);
    EXPECT_EQ(now.right, before.right);
    EXPECT_EQ(now.bottom, before.bottom);
  }
}

// The bar belongs to the menu object: the window does not destroy it, and
// the menu object takes it off a window that is still there.
TEST_F(WindowFaults, TheMenuBarIsDestroyedOnceByItsOwner) {
  HMENU bar = Form().MainMenu1.Handle();
  Form().Close();  // the window is destroyed, the menu object lives on
  ASSERT_TRUE(Form().Closed());
  EXPECT_TRUE(IsMenu(bar)) << "the window destroyed the menu bar";

  TForm form("menu", 200, 100, RGB(255, 255, 255));
  auto menu = std::make_unique<TMainMenu>();
  menu->AddMenu("File", "&File").Add("Open", "Open");
  form.SetMenu(*menu);
  HMENU other = menu->Handle();
  ASSERT_EQ(GetMenu(form.Handle()), other);
  menu.reset();  // under a live window
  EXPECT_FALSE(IsMenu(other));
  EXPECT_EQ(GetMenu(form.Handle()), nullptr) << "the window keeps a destroyed menu bar";
}

// After the load the position stands at the end of the file; a save whose
// seek fails must not write there.
TEST_F(WindowFaults, ASaveWhoseSeekFailsIsAWriteErrorAndTheFileKeepsItsSize) {
  TForm1& f = Form();
  const std::string path = dir_.File("SYSFTM300D.dat");
  const auto original = SetupImage(5000);
  WriteFileBytes(path, original);
  auto seekFails = std::make_shared<bool>(false);
  InjectFaults(Faults::Seek(seekFails));
  OpenThroughButton(path);
  ASSERT_TRUE(f.SaveEnabled());
  f.ComboBox1.SetItemIndex(23);
  *seekFails = true;
  Click(f.Button4);
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Stream write error"});
  EXPECT_TRUE(f.SaveEnabled());
  *seekFails = false;
  Choose(f.MenuItem16);  // lets the file go
  EXPECT_EQ(ReadFileBytes(path), original);

  // While loading, the same fault is a read error.
  *seekFails = true;
  OpenThroughButton(path);
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Stream read error"});
  EXPECT_FALSE(f.SaveEnabled());
}

// The card gone for a moment after a complete load: the image is whole, so
// the file is loaded and savable; only the view stays empty, and the box
// says what failed.
TEST_F(WindowFaults, ASizeThatFailsForTheHexViewLeavesTheFileLoadedAndSavable) {
  TForm1& f = Form();
  const std::string path = dir_.File("SYSFTM300D.dat");
  for (const int answers : {1, 2}) {  // the open's size, then the view's open or its reload fails
    SCOPED_TRACE(answers == 1 ? "the view's open" : "the view's reload");
    const auto original = SetupImage(5000);
    WriteFileBytes(path, original);
    InjectFaults(Faults::SizeAfter(answers));
    OpenThroughButton(path);
    EXPECT_EQ(TakeErrors(),
              std::vector<std::string>{"The hex view could not show the file: " + SystemErrorText(kSizeFaultError)});
    EXPECT_EQ(f.Label6.Text(), "Loaded");
    EXPECT_EQ(f.Label5.Text(), "File size: 5000 bytes");
    EXPECT_TRUE(f.SetupFile.Complete());
    EXPECT_TRUE(f.SaveEnabled());
    EXPECT_TRUE(f.MenuItem4.Enabled());
    EXPECT_EQ(f.ATBinHex1.Stream(), nullptr);
    EXPECT_EQ(f.ATBinHex1.ShownLineText(0), "");

    f.ComboBox3.SetItemIndex(23);  // SCAN
    Click(f.Button4);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
    EXPECT_EQ(f.Label6.Text(), "Saved");
    EXPECT_FALSE(f.SaveEnabled());
    auto expected = original;
    expected[609] = 0xDE;
    EXPECT_EQ(ReadFileBytes(path), expected);
  }
}

// Load and save work from the stream's position; the view beside them reads
// without moving it, however it is painted and scrolled.
TEST_F(WindowFaults, TheHexViewNeverMovesThePositionTheSetupFileWorksFrom) {
  TForm1& f = Form();
  const std::string path = MakeSetupFile(dir_, "SYSFTM300D.dat", 100000);
  OpenThroughButton(path);
  ASSERT_TRUE(f.SaveEnabled());
  ASSERT_NE(f.ATBinHex1.Stream(), nullptr);
  // The setup file's own stream, which the view is lent read-only: the test looks at its position.
  TStream* stream = const_cast<TStream*>(f.SetupFile.SetupStream());
  const std::int64_t position = stream->Position();
  const HWND view = f.ATBinHex1.Handle();
  for (const WPARAM code : {SB_PAGEDOWN, SB_BOTTOM, SB_TOP, SB_PAGEDOWN, SB_LINEDOWN}) {
    SendMessageW(view, WM_VSCROLL, code, 0);
    RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    EXPECT_EQ(stream->Position(), position) << "after scroll code " << code;
  }
  EXPECT_EQ(f.ATBinHex1.TopOffset(), (f.ATBinHex1.VisibleLines() + 1) * 16);
}

// A form that dies with its window open (a restart, an exception leaving the
// program's main function) handles its last messages as a closed one does.
TEST_F(WindowFaults, AFormThatDiesWithItsWindowOpenStillTakesItsMenuBarOff) {
  auto menu = std::make_unique<TMainMenu>();
  menu->AddMenu("File", "&File").Add("Open", "Open");
  HWND window = nullptr;
  {
    TForm form("dies open", 200, 100, RGB(255, 255, 255));
    form.SetMenu(*menu);
    window = form.Handle();
  }
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(IsMenu(menu->Handle())) << "the dying window destroyed the menu bar it does not own";
}

// The main window goes first, its controls with it, while everything it
// handles still lives; the controls do not go one by one before it.
std::vector<HWND>* g_destroyed = nullptr;

LRESULT CALLBACK RecordDestroy(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && g_destroyed && sent->message == WM_DESTROY) g_destroyed->push_back(sent->hwnd);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(WindowFaults, TheMainWindowIsDestroyedBeforeItsControls) {
  std::vector<HWND> order;
  g_destroyed = &order;
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, RecordDestroy, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  const HWND old = Form().Handle();
  const HWND button = Form().Button1.Handle();
  Restart();  // the old window goes with its form, without a close
  UnhookWindowsHookEx(hook);
  g_destroyed = nullptr;
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), old) << "a control's window went before the form's";
  EXPECT_NE(std::find(order.begin(), order.end(), button), order.end());
  EXPECT_FALSE(IsWindow(old));
}

// A picture leaves its form as it dies. Its memory is given to a picture of
// another form here, so that a form still holding the dead one would paint.
TEST_F(WindowFaults, APictureThatDiedIsNoLongerPaintedByItsForm) {
  constexpr COLORREF kColour = RGB(239, 239, 239);
  TForm first("first", 300, 300, kColour), second("second", 300, 300, kColour);
  alignas(TImage) unsigned char place[sizeof(TImage)];
  (new (place) TImage(first, 10, 10, IDR_MICROPHONE))->~TImage();
  TImage* other = new (place) TImage(second, 10, 10, IDR_MICROPHONE);

  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader, 300, -300, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  MemoryDc dc(CreateCompatibleDC(nullptr));
  BitmapHandle bitmap(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  ASSERT_TRUE(bitmap && bits);
  int painted = 0;
  {
    SelectedObject selected(dc.Get(), bitmap.Get());
    first.PaintBackground(dc.Get(), RECT{0, 0, 300, 300});
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    const std::uint32_t background = (GetRValue(kColour) << 16) | (GetGValue(kColour) << 8) | GetBValue(kColour);
    for (int i = 0; i < 300 * 300; ++i) painted += (pixels[i] & 0xFFFFFF) != background;
  }
  other->~TImage();
  EXPECT_EQ(painted, 0) << "the form painted a picture that had died";
}

}  // namespace
}  // namespace palvero::test
