// Faults a user or another program can cause from outside: clicks sent to a
// disabled button, a Space too many after a save, a maximise from the task
// bar, a failing seek under a save; and the menu bar's one owner.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/WindowFixture.h"
#include "toolkit/Form.h"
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

}  // namespace
}  // namespace palvero::test
