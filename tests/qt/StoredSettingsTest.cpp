// The model and language the Linux window remembers: read when it is shown,
// written when it closes, in the real configuration folder of the test.
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "qt/ErrorBox.h"
#include "support/WindowFixture.h"

namespace palvero {
namespace {

class LinuxStoredSettings : public test::WindowTest {};

TEST_F(LinuxStoredSettings, AFirstStartIsFtm300InEnglishAndTheCloseStoresIt) {
  TMainWindow& window = Start();
  EXPECT_TRUE(window.Action("MenuItem16")->isChecked());
  EXPECT_TRUE(window.Action("MenuItem7")->isChecked());
  EXPECT_EQ(window.Menu("MenuItem3")->title(), "Language");
  EXPECT_FALSE(test::FileExists(SettingsPath())) << "nothing is written before the close";
  QTest::mouseClick(Button("Button3"), Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(StoredSettings(), "[General]\nLang=EN\nModel=menuitem16\n");
}

TEST_F(LinuxStoredSettings, Ftm200AndPolishChosenAreThereAtTheNextStart) {
  TMainWindow& first = Start();
  ChooseMenuEntry("MenuItem12", "MenuItem13");
  first.Click("MenuItem9");
  ASSERT_TRUE(CloseWindow());
  EXPECT_EQ(StoredSettings(), "[General]\nLang=PL\nModel=menuitem13\n");

  TMainWindow& next = Start();
  EXPECT_TRUE(next.Action("MenuItem13")->isChecked());
  EXPECT_FALSE(next.Action("MenuItem16")->isChecked());
  EXPECT_TRUE(next.Action("MenuItem9")->isChecked());
  EXPECT_EQ(Text("Label4"), "FTM 200");
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(Selector(TRadioModel::FTM200, k)->isVisible());
    EXPECT_FALSE(Selector(TRadioModel::FTM300, k)->isVisible());
  }
  EXPECT_EQ(Button("Button1")->text(), "Otwórz plik");
  EXPECT_EQ(Text("Label3"), "Plik");
  EXPECT_EQ(next.Menu("MenuItem3")->title(), "&Język");
}

TEST_F(LinuxStoredSettings, ADamagedFileStartsWithTheDefaultsAndIsReplacedAtClose) {
  StoreSettings(std::string("\x7f" "ELF\x02\x01\x01\0\0\0[General]\nModel=\x01\xff\n", 30));
  TMainWindow& window = Start();
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(window.Action("MenuItem16")->isChecked());
  EXPECT_TRUE(window.Action("MenuItem7")->isChecked());
  window.Click("MenuItem9");
  ASSERT_TRUE(CloseWindow());
  TMainWindow& next = Start();
  EXPECT_TRUE(next.Action("MenuItem9")->isChecked());
}

// The settings cannot be written (a file stands where their folder would
// be): the close stops with the error box and the window stays; once the
// obstacle is gone the close goes through.
TEST_F(LinuxStoredSettings, AFailedWriteStopsTheCloseUntilItSucceeds) {
  TMainWindow& window = Start();
  window.Click("MenuItem13");
  test::WriteFileBytes(config_.File("PALVERO"), {'x'});
  EXPECT_FALSE(CloseWindow());
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(LastError(), BoxText("Failed to write the settings file \"" + SettingsPath() + "\""));

  std::filesystem::remove(config_.File("PALVERO"));
  EXPECT_TRUE(CloseWindow());
  EXPECT_EQ(StoredSettings(), "[General]\nLang=EN\nModel=menuitem13\n");
}

// Abort ends the program at once: nothing is written, neither the setup file
// nor the settings. Run in a child process (this same test program).
TEST_F(LinuxStoredSettings, AbortInTheErrorBoxEndsAtOnceWritingNothing) {
  if (std::getenv("PALVERO_ABORT_CHILD")) {
    // The child: FTM 200 and Polish chosen, a file open with a new choice,
    // then an error whose box is answered with Abort.
    TMainWindow& window = Start();
    window.Click("MenuItem13");
    window.Click("MenuItem9");
    window.LoadSetupFile(std::getenv("PALVERO_ABORT_CHILD"));
    Selector(TRadioModel::FTM200, 2)->setCurrentIndex(15);
    SetErrorBoxHook([](QMessageBox& box) {
      for (QAbstractButton* button : box.buttons())
        if (button->text() == "Abort") QTest::mouseClick(button, Qt::LeftButton);
    });
    Guarded(&window, [] { throw std::runtime_error("an error"); });
    std::_Exit(7);  // not reached when Abort ended the program
  }
  const std::string path = test::MakeSetupFile(files_, "SYSFTM200D.dat", 700);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    setenv("PALVERO_ABORT_CHILD", path.c_str(), 1);
    execl("/proc/self/exe", "abort-child",
          "--gtest_filter=LinuxStoredSettings.AbortInTheErrorBoxEndsAtOnceWritingNothing",
          static_cast<char*>(nullptr));
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // Ended by Abort, not by the child failing a check (1), going on past the
  // box (7) or not starting (3).
  EXPECT_EQ(static_cast<unsigned>(WEXITSTATUS(status)), kAbortExitCode);
  EXPECT_FALSE(test::FileExists(SettingsPath()));
  EXPECT_EQ(test::ReadFileBytes(path), test::SetupImage(700));
}

// Escape and the box's close answer OK: the program goes on.
TEST_F(LinuxStoredSettings, EscapeInTheErrorBoxGoesOn) {
  TMainWindow& window = Start();
  Guarded(&window, [] { throw std::runtime_error("Something failed."); });
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].Text, "Something failed.\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");
  EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace palvero
