// Open and save through the Linux window: the dialog, the texts the commands
// write, the hex view, and every failure with its exact text, on real files.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "base/PosixFileStream.h"
#include "qt/ErrorBox.h"
#include "qt/HexView.h"
#include "support/BackupHome.h"
#include "support/FaultyStream.h"
#include "support/WindowFixture.h"

namespace palvero {
namespace {

using test::Faults;
using test::ReadFileBytes;
using test::SetupImage;

// Fixture over test::WindowTest with two helpers that drive the window the way a user or its
// handlers would. The later tests call Start() for a fresh window and read its labels, buttons,
// selectors and shown boxes.
class LinuxFileCommands : public test::WindowTest {
 protected:
  // Runs a command as the window's handlers do: an error goes to the box.
  void Run(const std::function<void()>& command) { Guarded(&Window(), command); }
  // Chooses a function in a selector by typing its name, as a user can.
  void Choose(QComboBox* selector, const char* name) {
    // Focus goes first so the key events reach this selector. Selecting all makes the typed name
    // replace the current text instead of being appended to it.
    selector->setFocus();
    selector->lineEdit()->selectAll();
    QTest::keyClicks(selector->lineEdit(), name);
    // Return commits the typed text as the choice. The SCANX test types without this key, and its
    // save then finds no index chosen.
    QTest::keyClick(selector->lineEdit(), Qt::Key_Return);
  }
};

// Full path through a save: open through the dialog, check the filter and the listing, decode the
// key bytes, change one choice, save with Ctrl+S, and find only one byte changed and the file
// released.
TEST_F(LinuxFileCommands, OpenDecodeChooseAndSaveThroughTheDialogAndKeys) {
  TMainWindow& window = Start();
  ChooseMenuEntry("MenuItem12", "MenuItem13");
  // A FAT card may show the name in small letters; the filter ignores case.
  const std::string path = test::MakeSetupFile(files_, "sysftm200d.dat", 700);
  // other.dat holds a valid image under a name the filter does not match, so the listing check
  // shows the filter keeps only the expected name.
  test::WriteFileBytes(files_.File("other.dat"), SetupImage(700));
  OpenWithDialog(path);
  // The dialog proposes the upper-case name while it lists the lower-case file, so the match
  // ignores case.
  EXPECT_EQ(dialogFile_, "SYSFTM200D.dat");
  EXPECT_EQ(dialogFilter_, "FTM-200 (SYSFTM200D.dat)");
  EXPECT_EQ(dialogListed_, (std::vector<std::string>{"sysftm200d.dat"}));
  ASSERT_TRUE(boxes_.empty()) << LastError();

  EXPECT_EQ(Text("Label3"), path);
  EXPECT_EQ(Text("Label5"), "File size: 700 bytes");
  EXPECT_EQ(Text("Label6"), "Loaded");
  EXPECT_EQ(Shown(TRadioModel::FTM200), (std::vector<std::string>{"BUTTON OFF", "GM", "BUTTON OFF", "BUTTON OFF"}));
  EXPECT_TRUE(Button("Button4")->isEnabled());
  EXPECT_TRUE(window.Action("MenuItem4")->isEnabled());

  // The hex view: from the line of 0x250, the four key bytes selected.
  THexView* hex = window.HexView();
  // The key bytes start at 607 = 0x25F, so the view starts at the line of 0x250 and the selection
  // covers 607 to 610.
  EXPECT_EQ(hex->TopOffset(), 0x250);
  EXPECT_EQ(hex->Selection(), (THexSelection{607, 4}));
  EXPECT_EQ(hex->ShownLineText(0).substr(0, 10), "00000250: ");
  // The 10-character offset prefix is followed by three characters per byte. Column 15 starts at
  // 10 + 45 = 55 and holds byte 0x250 + 15 = 607, the first key byte.
  EXPECT_EQ(hex->ShownLineText(0).substr(10 + 15 * 3, 2), "DC");
  // The second line, from 0x260, is kept to show later that a choice does not repaint the bytes.
  const std::string before = hex->ShownLineText(1);

  Choose(Selector(TRadioModel::FTM200, 2), "SCAN");
  EXPECT_EQ(Shown(TRadioModel::FTM200)[2], "SCAN");
  EXPECT_EQ(Text("Label6"), "Loaded") << "choosing changes nothing else";
  EXPECT_EQ(hex->ShownLineText(1), before) << "the view shows the file, not the choice";

  // Selector i writes byte 607 + i. SCAN in the third selector therefore sets byte 609 to 0xDE,
  // and every other byte stays as made.
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(boxes_.empty()) << LastError();
  std::vector<std::uint8_t> expected = SetupImage(700);
  expected[609] = 0xDE;
  EXPECT_EQ(ReadFileBytes(path), expected);
  EXPECT_EQ(Text("Label6"), "Saved");
  EXPECT_EQ(Text("Label3"), path);
  EXPECT_FALSE(Button("Button4")->isEnabled());
  EXPECT_FALSE(window.Action("MenuItem4")->isEnabled());
  // After the save the view has dropped its stream.
  EXPECT_EQ(hex->Stream(), nullptr);
  // Locked means another process could take the lock, so the save has released the file. Refused,
  // in the tests below, means the window still holds it.
  EXPECT_EQ(test::LockFromOtherProcess(path), test::TLockAttempt::Locked);
  // Ctrl+S does nothing now.
  Key(Qt::Key_S, Qt::ControlModifier);
  // With nothing open, a second Ctrl+S shows no box.
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(LinuxFileCommands, PolishTextsAndAnUnchangedSaveIsByteIdentical) {
  TMainWindow& window = Start();
  // MenuItem9 switches the texts to Polish, as the dialog test below notes.
  window.Click("MenuItem9");
  const std::string path = test::MakeSetupFile(files_, "SYSFTM300D.dat", 700, {0x11, 0x12, 0x37, 0xF9});
  OpenWithDialog(path);
  EXPECT_EQ(dialogFile_, "SYSFTM300D.dat");
  EXPECT_EQ(dialogFilter_, "FTM-300 (SYSFTM300D.dat)");
  EXPECT_EQ(Text("Label5"), "Rozmiar pliku: 700 bajty");
  EXPECT_EQ(Text("Label6"), "Plik wczytany");
  EXPECT_EQ(Shown(TRadioModel::FTM300), (std::vector<std::string>{"DOWN", "UP", "CLUB CH LIST", "B (A/B)"}));
  // The click saves with no choice changed, and the file must come back byte for byte as made with
  // these four key bytes.
  QTest::mouseClick(Button("Button4"), Qt::LeftButton);
  EXPECT_EQ(Text("Label6"), "Plik zapisany");
  EXPECT_EQ(ReadFileBytes(path), SetupImage(700, {0x11, 0x12, 0x37, 0xF9}));
}

TEST_F(LinuxFileCommands, CancellingTheDialogChangesNothing) {
  TMainWindow& window = Start();
  const std::string path = test::MakeSetupFile(files_, "SYSFTM300D.dat", 700);
  window.LoadSetupFile(path);
  OpenWithDialog(path, /*cancel=*/true);
  EXPECT_EQ(Text("Label6"), "Loaded");
  EXPECT_TRUE(Button("Button4")->isEnabled());
  // A cancelled dialog keeps the earlier file loaded and still held.
  EXPECT_EQ(test::LockFromOtherProcess(path), test::TLockAttempt::Refused);
}

// The box is the Windows program's: title, icon, text, OK default, Abort.
TEST_F(LinuxFileCommands, AFailedOpenShowsTheSystemsTextAndLeavesNothingOpen) {
  TMainWindow& window = Start();
  const std::string first = test::MakeSetupFile(files_, "first.dat", 700);
  window.LoadSetupFile(first);
  const std::string missing = files_.File("SYSFTM300D.dat");
  // Run sends the thrown error to a box, as the window's handlers do. boxes_ then records the box.
  Run([&] { window.LoadSetupFile(missing); });
  ASSERT_EQ(boxes_.size(), 1u);
  const test::ShownBox& box = boxes_.front();
  EXPECT_EQ(box.Title, "PALVERO 1.1");
  EXPECT_EQ(box.Icon, QMessageBox::Critical);
  EXPECT_EQ(box.Text, "Unable to open file \"" + missing + "\": " + std::strerror(ENOENT) +
                          ".\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");
  EXPECT_EQ(box.Buttons, (std::vector<std::string>{"OK", "Abort"}));
  EXPECT_EQ(box.Default, "OK");
  // A failed open does not create the missing file.
  EXPECT_FALSE(test::FileExists(missing));
  // The first file was closed before; the lines stay as they were.
  EXPECT_EQ(Text("Label3"), first);
  EXPECT_EQ(Text("Label6"), "Loaded");
  // The first file was closed before the failed open, so nothing is savable, the view has no
  // stream, and the first file is free to lock.
  EXPECT_FALSE(Button("Button4")->isEnabled());
  EXPECT_EQ(window.HexView()->Stream(), nullptr);
  EXPECT_EQ(test::LockFromOtherProcess(first), test::TLockAttempt::Locked);
}

TEST_F(LinuxFileCommands, AFileLockedByAnotherProcessIsRefusedInPlainWords) {
  Start();
  const std::string path = test::MakeSetupFile(files_, "SYSFTM300D.dat", 700);
  // The lock is held by another process for this object's scope, so the open below meets it.
  test::OtherProcessLock other(path);
  OpenWithDialog(path);
  EXPECT_EQ(LastError(), BoxText("Unable to open file \"" + path + "\": " + TPosixFileStream::HeldByAnotherProgram));
  // From a fresh start, a refused open leaves this label at "File".
  EXPECT_EQ(Text("Label3"), "File");
  EXPECT_FALSE(Button("Button4")->isEnabled());
}

TEST_F(LinuxFileCommands, AFileTooShortForTheKeysIsRefused) {
  Start();
  // The keys occupy 607 to 610, so 611 bytes are needed. A 610-byte file is refused and left
  // unchanged.
  const std::string path = test::MakeSetupFile(files_, "SYSFTM300D.dat", 610);
  OpenWithDialog(path);
  EXPECT_EQ(LastError(), BoxText("The file \"" + path + "\" is too short to hold the key settings: 610 bytes, at least 611 are needed"));
  EXPECT_EQ(Text("Label3"), "File");
  EXPECT_EQ(ReadFileBytes(path), SetupImage(610));
}

TEST_F(LinuxFileCommands, AReadFaultKeepsTheNewPathAndSizeButNothingElse) {
  TMainWindow& window = Start();
  // The opener hands out streams that fail a read as Faults::ReadAt(300) describes.
  window.Editor.SetStreamOpener(test::FaultyFileOpener(Faults::ReadAt(300)));
  const std::string path = test::MakeSetupFile(files_, "SYSFTM300D.dat", 700, {0x11, 0x12, 0xDE, 0xF9});
  Run([&] { window.LoadSetupFile(path); });
  EXPECT_EQ(LastError(), BoxText("Stream read error"));
  EXPECT_EQ(Text("Label3"), path);
  EXPECT_EQ(Text("Label5"), "File size: 700 bytes");
  EXPECT_EQ(Text("Label6"), "   ");
  // 0xDE is the byte SCAN writes, yet no selector shows SCAN. Nothing from the failed read reached
  // the selectors.
  EXPECT_EQ(Shown(TRadioModel::FTM300), (std::vector<std::string>{"GM", "BUTTON OFF", "BUTTON OFF", "BUTTON OFF"}));
  EXPECT_FALSE(Button("Button4")->isEnabled());
  EXPECT_EQ(window.HexView()->Stream(), nullptr);
  // Even after the failed read the file stays held.
  EXPECT_EQ(test::LockFromOtherProcess(path), test::TLockAttempt::Refused) << "held, incomplete";
}

// A write or a sync that fails never shows "Saved"; the file stays open and
// savable.
TEST_F(LinuxFileCommands, AWriteOrSyncFaultLeavesReloadingAndSaveAvailable) {
  // Each fault kind gets a fresh window and a cleared box list, so LastError refers to this pass
  // only.
  for (Faults faults : {Faults::WriteAt(100), Faults::Flush()}) {
    TMainWindow& window = Start();
    boxes_.clear();
    window.Editor.SetStreamOpener(test::FaultyFileOpener(faults));
    const std::string path = test::MakeSetupFile(files_, "SYSFTM300D.dat", 700);
    window.LoadSetupFile(path);
    Run([&] { window.Button4Click(); });
    EXPECT_EQ(LastError(), BoxText("Stream write error"));
    // The status stays at "Reloading...", never "Saved", and both the save button and the view's
    // stream survive for another try.
    EXPECT_EQ(Text("Label6"), "Reloading...");
    EXPECT_TRUE(Button("Button4")->isEnabled());
    EXPECT_NE(window.HexView()->Stream(), nullptr);
  }
}

TEST_F(LinuxFileCommands, ATextTypedOverASelectorStopsTheSaveBeforeAnythingIsWritten) {
  TMainWindow& window = Start();
  const std::string path = test::MakeSetupFile(files_, "SYSFTM300D.dat", 700);
  window.LoadSetupFile(path);
  QComboBox* p2 = Selector(TRadioModel::FTM300, 1);
  p2->setFocus();
  p2->lineEdit()->selectAll();
  // Without Return the text is only typed, so the selector has index -1. The save fails on it
  // before writing, and the file stays as made.
  QTest::keyClicks(p2->lineEdit(), "SCANX");
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(LastError(), BoxText("List index (-1) out of bounds"));
  EXPECT_EQ(Text("Label6"), "Loaded");
  EXPECT_TRUE(Button("Button4")->isEnabled());
  EXPECT_EQ(ReadFileBytes(path), SetupImage(700));
  // Once a function is chosen the save goes through.
  p2->setCurrentIndex(23);  // SCAN
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Text("Label6"), "Saved");
  // Selector 1 writes byte 607 + 1 = 608.
  EXPECT_EQ(ReadFileBytes(path)[608], 0xDE);
}

// Linux lets other programs delete or replace a file held here: the save
// checks first and writes nothing to a file that is no longer the one opened.
TEST_F(LinuxFileCommands, ASaveOverAFileReplacedOrDeletedFromOutsideIsRefused) {
  for (bool replace : {true, false}) {
    TMainWindow& window = Start();
    boxes_.clear();
    const std::string path = test::MakeSetupFile(files_, "SYSFTM300D.dat", 700);
    window.LoadSetupFile(path);
    const std::string aside = files_.File("aside.dat");
    if (replace) {
      test::WriteFileBytes(aside, SetupImage(700, {1, 2, 3, 4}));
      // rename puts a different file, a new inode, at the opened path. The other branch removes
      // the path instead.
      ASSERT_EQ(std::rename(aside.c_str(), path.c_str()), 0);
    } else {
      ASSERT_EQ(std::remove(path.c_str()), 0);
    }
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(boxes_.size(), 1u);
    // Only the part of the message naming the cause is checked, by substring.
    EXPECT_NE(LastError().find(replace ? "was replaced by another file" : "was deleted by another program"),
              std::string::npos)
        << LastError();
    EXPECT_NE(Text("Label6"), "Saved");
    if (replace) {
      // The replacing file keeps its own key bytes, so the refused save wrote nothing into it.
      EXPECT_EQ(ReadFileBytes(path), SetupImage(700, {1, 2, 3, 4}));
    } else {
      EXPECT_FALSE(test::FileExists(path));
    }
  }
}

// Another program writes into the open file in place, keeping its inode and
// its length: the save says so and writes nothing; opened again, the file
// saves the choice into what the other program left.
TEST_F(LinuxFileCommands, ASaveAfterAnotherProgramWroteIntoTheFileIsRefused) {
  TMainWindow& window = Start();
  // 4096 bytes leaves room for writes well past the key bytes.
  const std::string path = test::MakeSetupFile(files_, "SYSFTM300D.dat", 4096);
  OpenWithDialog(path);
  ASSERT_EQ(Text("Label6"), "Loaded");
  Choose(Selector(TRadioModel::FTM300, 2), "SCAN");
  test::WriteInPlaceFromOtherProcess(path, 0, "ANOTHERPROGRAM");
  // Both writes happen in place, at offsets 0 and 3000, so the inode and the length stay
  // unchanged. Only the contents tell the save that the file changed.
  test::WriteInPlaceFromOtherProcess(path, 3000, "WROTE IN HERE.");
  std::vector<std::uint8_t> theirs = ReadFileBytes(path);
  ASSERT_EQ(theirs.size(), 4096u);

  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(LastError(), BoxText("The file \"" + path +
                                 "\" was changed by another program since it was loaded; nothing was written. "
                                 "Open the file again to save your choices into it"));
  EXPECT_NE(Text("Label6"), "Saved");
  // The refused save left the other program's bytes exactly as they were.
  EXPECT_EQ(ReadFileBytes(path), theirs);

  // Loading again takes the other program's contents as the new starting point.
  window.LoadSetupFile(path);
  Choose(Selector(TRadioModel::FTM300, 2), "SCAN");
  Key(Qt::Key_S, Qt::ControlModifier);
  // The count is still one, the earlier box, so this save showed none.
  EXPECT_EQ(boxes_.size(), 1u) << LastError();
  EXPECT_EQ(Text("Label6"), "Saved");
  // Only byte 609 differs from what the other program left.
  theirs[609] = 0xDE;
  EXPECT_EQ(ReadFileBytes(path), theirs);
}

// A card mounted with another character set holds names that are not UTF-8,
// which Qt's dialog leaves out of its list: while the dialog shows such a
// folder, it says so, in the window's language.
TEST_F(LinuxFileCommands, TheOpenDialogSaysWhenItsFolderHoldsNamesItCannotShow) {
  TMainWindow& window = Start();
  window.Click("MenuItem9");  // Polish
  const std::string card = files_.File("card"), other = files_.File("other");
  // card holds two names that are not valid UTF-8, the subfolder here and the .dat file below,
  // matching the count of 2 in the note. The other folder has none.
  for (const std::string& folder : {card, card + "/caf\xE9", other}) ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  test::WriteFileBytes(card + "/na\xEFve.dat", SetupImage(700));
  test::MakeSetupFile(files_, "card/SYSFTM300D.dat", 700);
  test::MakeSetupFile(files_, "other/SYSFTM300D.dat", 700);
  struct Seen {
    bool shown = false;
    std::string text;
    std::vector<std::string> listed;
  } atCard, atOther;
  bool answered = false;
  // The timer is queued before Ctrl+O, so its body runs while that key is being handled and drives
  // the dialog from inside.
  QTimer::singleShot(0, [&] {
    QFileDialog* dialog = nullptr;
    test::WaitFor([&] { return (dialog = window.OpenDialog1()) && dialog->isVisible(); });
    // If the dialog never shows, answered stays false and the assertion after Ctrl+O fails.
    if (!dialog) return;
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    // The note is looked up by object name. The code below allows it to be absent.
    auto* note = dialog->findChild<QLabel*>("NamesNotShown");
    auto* view = dialog->findChild<QAbstractItemView*>("listView");
    // The user types a folder and Enter: the dialog goes there.
    const auto enter = [&](const std::string& folder, Seen& seen) {
      QTest::qWait(50);
      name->clear();
      QTest::keyClicks(name, QString::fromStdString(folder));
      // Typing a path can open a completion popup. It is closed first so the Return goes to the
      // name field.
      if (QWidget* completions = QApplication::activePopupWidget()) QTest::keyClick(completions, Qt::Key_Escape);
      QTest::keyClick(name, Qt::Key_Return);
      test::WaitFor([&] { return dialog->directory().absolutePath().toStdString() == folder; }, 2000);
      // Rows are read only after the dialog has reached the folder and listed something in it.
      test::WaitFor([&] { return view->model()->rowCount(view->rootIndex()) > 0; }, 2000);
      seen.shown = note && note->isVisible();
      seen.text = note ? note->text().toStdString() : "(no note)";
      for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
        seen.listed.push_back(view->model()->index(row, 0, view->rootIndex()).data().toString().toStdString());
    };
    enter(card, atCard);
    QDir().mkpath(PALVERO_SCREENSHOT_DIR);
    // A picture of the dialog at card, with its note, is left in the screenshot folder.
    dialog->grab().save(QString(PALVERO_SCREENSHOT_DIR) + "/open-dialog-names-not-shown.png");
    enter(other, atOther);
    // Escape closes the dialog without opening a file, so no box may appear.
    QTest::keyClick(dialog, Qt::Key_Escape);
    answered = true;
  });
  QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
  ASSERT_TRUE(answered) << "the open dialog did not come up";
  // At card only the UTF-8 setup file is listed. The subfolder and file with non-UTF-8 names are
  // left out.
  EXPECT_EQ(atCard.listed, (std::vector<std::string>{"SYSFTM300D.dat"}));
  EXPECT_TRUE(atCard.shown);
  EXPECT_EQ(atCard.text, "Ten folder zawiera nazwy spoza UTF-8 (2), których to okno nie może pokazać: zamontuj kartę "
                         "z opcją utf8 albo zmień ich nazwy.");
  EXPECT_FALSE(atOther.shown);
  EXPECT_TRUE(boxes_.empty()) << LastError();
}

// The file as it was is kept before the first save over it, byte for byte;
// a folder that refuses the copy stops the save with the file unchanged.
TEST_F(LinuxFileCommands, ASaveKeepsTheFileAsItWasAndAFolderThatRefusesTheCopyStopsIt) {
  // Backups for this test go to a folder of their own, whose copies Files() lists.
  test::ScopedBackupHome home;
  TMainWindow& window = Start();
  const std::string path = test::MakeSetupFile(files_, "SYSFTM300D.dat", 700, {0xDC, 0x17, 0xDC, 0xE6});
  const std::vector<std::uint8_t> original = ReadFileBytes(path);
  window.LoadSetupFile(path);
  Choose(Selector(TRadioModel::FTM300, 2), "SCAN");
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(boxes_.empty()) << LastError();
  EXPECT_EQ(Text("Label6"), "Saved");
  ASSERT_EQ(home.Files().size(), 1u);
  // Exactly one copy was made, and it holds the bytes as read before the save.
  EXPECT_EQ(ReadFileBytes(home.File(home.Files()[0])), original);
  const std::vector<std::uint8_t> saved = ReadFileBytes(path);
  EXPECT_EQ(saved[609], 0xDE);

  test::WriteFileBytes(files_.File("a-file"), {1});
  // A plain file stands where the backup folder should be, so keeping the copy fails with "Not a
  // directory".
  test::ScopedBackupHome blocked(files_.File("a-file"));
  window.LoadSetupFile(path);
  Choose(Selector(TRadioModel::FTM300, 0), "GM");
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(LastError(), BoxText("Unable to keep a copy of the file \"" + path + "\", as it was read, in the folder \"" +
                                 blocked.Folder() + "\": Not a directory; nothing was written to the file"));
  // The refused copy stops the save before writing. The file keeps the bytes of the first save and
  // stays loaded and savable.
  EXPECT_EQ(Text("Label6"), "Loaded") << "nothing was written";
  EXPECT_TRUE(Button("Button4")->isEnabled()) << "still savable";
  EXPECT_EQ(ReadFileBytes(path), saved);
}

}  // namespace
}  // namespace palvero
