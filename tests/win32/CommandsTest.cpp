// The window's commands, driven through the paths a user takes: buttons,
// menu commands, the open dialog, and the bytes they leave on disk.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/BackupHome.h"
#include "support/Captions.h"
#include "support/FaultyStream.h"
#include "support/WindowFixture.h"
#include "toolkit/Dialogs.h"
#include "base/Exceptions.h"
#include "base/FileStream.h"
#include "base/Utf.h"

namespace palvero::test {
namespace {

constexpr unsigned long kSharingViolation = ERROR_SHARING_VIOLATION;

class Commands : public WindowTest {
 protected:
  // The texts of the given model's selectors, in the form's order.
  std::vector<std::string> Shown(TRadioModel model) {
    std::vector<std::string> texts;
    for (TComboBox* c : Form().Selectors(model)) texts.push_back(c->Text());
    return texts;
  }
  // With nothing open, the hex view has no stream and both Save controls are disabled.
  void ExpectNoFileOpen() {
    EXPECT_FALSE(Form().SetupFile.IsOpen());
    EXPECT_FALSE(Form().SaveEnabled());
    EXPECT_FALSE(Form().MenuItem4.Enabled());
    EXPECT_EQ(Form().ATBinHex1.Stream(), nullptr);
  }
};

// One model's edit: the preset name and filter the open dialog must show, the four key bytes
// stored, the texts shown, the user's choice of selector and row, and the byte that must land at
// 607 + key.
struct EditCase {
  const char* name;
  TRadioModel model;
  const char* fileName;
  const char* filter;
  std::vector<std::uint8_t> stored;
  std::vector<std::string> shown;
  int key, row;  // the user's choice
  std::uint8_t written;
};

class TypicalEdit : public Commands, public testing::WithParamInterface<EditCase> {};

TEST_P(TypicalEdit, OpenPickSave) {
  const EditCase& c = GetParam();
  TForm1& f = Form();
  // The model entry is chosen first, so the dialog presets and the selectors follow that model.
  Choose(c.model == TRadioModel::FTM200 ? f.MenuItem13 : f.MenuItem16);
  const std::string path = MakeSetupFile(dir_, c.fileName, 4096, c.stored);
  const auto before = ReadFileBytes(path);

  std::string presetName, presetFilter, presetExt;
  // Stands in for the open dialog: it records the presets it was given and answers with the file's
  // path.
  TOpenDialog::TestAnswer = [&](const TOpenDialog& d) -> std::optional<std::string> {
    presetName = d.FileName;
    presetFilter = d.Filter;
    presetExt = d.DefaultExt;
    return path;
  };
  Choose(f.MenuItem2);  // File > Open setup file
  EXPECT_EQ(presetName, c.fileName);
  EXPECT_EQ(presetFilter, c.filter);
  EXPECT_EQ(presetExt, ".*.dat");
  EXPECT_EQ(f.Label3.Text(), path);
  EXPECT_EQ(f.Label5.Text(), "File size: 4096 bytes");
  EXPECT_EQ(f.Label6.Text(), "Loaded");
  EXPECT_EQ(Shown(c.model), c.shown);
  EXPECT_TRUE(f.SaveEnabled());
  EXPECT_TRUE(f.MenuItem4.Enabled());
  EXPECT_EQ(f.ATBinHex1.TopOffset(), 0x250);
  EXPECT_EQ(f.ATBinHex1.SelectionStart(), 607);
  EXPECT_EQ(f.ATBinHex1.SelectionLength(), 4);
  // While loaded, the file is held against other openers.
  EXPECT_EQ(OpenFromOtherProcess(path), kSharingViolation);

  f.Selectors(c.model)[c.key]->SetItemIndex(c.row);
  Click(f.Button4);
  EXPECT_EQ(f.Label6.Text(), "Saved");
  EXPECT_EQ(f.Label3.Text(), path);
  EXPECT_EQ(f.Label5.Text(), "File size: 4096 bytes");
  // Saving closes the file.
  ExpectNoFileOpen();
  auto expected = before;
  // Only the chosen key's byte changes. For key 2 that is byte 609.
  expected[607 + c.key] = c.written;
  EXPECT_EQ(ReadFileBytes(path), expected);
}

INSTANTIATE_TEST_SUITE_P(
    BothModels, TypicalEdit,
    testing::Values(
        EditCase{"Ftm300", TRadioModel::FTM300, "SYSFTM300D.dat", "FTM-300|SYSFTM300D.dat",
                 {0xDC, 0x17, 0xDC, 0xDC}, {"BUTTON OFF", "GM", "BUTTON OFF", "BUTTON OFF"}, 2, 23, 0xDE},
        EditCase{"Ftm200", TRadioModel::FTM200, "SYSFTM200D.dat", "FTM-200|SYSFTM200D.dat",
                 {0x11, 0xDD, 0xEC, 0x12},  // codes that mean other things on the FTM-300
                 {"UP", "REC", "PR SCAN", "DOWN"}, 2, 15, 0xDE}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Commands, CancelChangesNothing) {
  TForm1& f = Form();
  // Cancelling the dialog with nothing open leaves the initial label "File".
  AnswerOpenDialog(std::nullopt);
  Click(f.Button1);
  ExpectNoFileOpen();
  EXPECT_EQ(f.Label3.Text(), "File");

  const std::string path = MakeSetupFile(dir_, "SYSFTM300D.dat", 2000);
  OpenThroughButton(path);
  AnswerOpenDialog(std::nullopt);
  Click(f.Button1);
  // Cancelling with a file open keeps it open, savable and held.
  EXPECT_TRUE(f.SetupFile.IsOpen());
  EXPECT_TRUE(f.SaveEnabled());
  EXPECT_EQ(f.Label3.Text(), path);
  EXPECT_EQ(OpenFromOtherProcess(path), kSharingViolation);
}

TEST_F(Commands, OpeningASecondFileReleasesTheFirstUnwritten) {
  TForm1& f = Form();
  const std::string first = MakeSetupFile(dir_, "first.dat", 3000, {0x11, 0x12, 0x13, 0x14});
  const std::string second = MakeSetupFile(dir_, "second.dat", 5000, {0xDE, 0xDF, 0xE0, 0xE1});
  const auto firstBytes = ReadFileBytes(first);
  OpenThroughButton(first);
  // This choice is never saved, so the first file must come back unchanged.
  f.ComboBox1.SetItemIndex(0);  // a choice that must not reach the first file
  OpenThroughButton(second);
  // 0 means another process could open the first file, so it was released.
  EXPECT_EQ(OpenFromOtherProcess(first), 0u);
  EXPECT_EQ(ReadFileBytes(first), firstBytes);
  EXPECT_EQ(f.Label3.Text(), second);
  EXPECT_EQ(f.Label5.Text(), "File size: 5000 bytes");
  EXPECT_EQ(Shown(TRadioModel::FTM300), (std::vector<std::string>{"SCAN", "HOME", "RPT SHIFT", "REVERSE"}));
  EXPECT_EQ(f.ATBinHex1.FileSize(), 5000);
  // The second file shows at the same key area as the first.
  EXPECT_EQ(f.ATBinHex1.TopOffset(), 0x250);
  EXPECT_EQ(f.ATBinHex1.SelectionStart(), 607);
  EXPECT_EQ(f.ATBinHex1.SelectionLength(), 4);
}

TEST_F(Commands, AFileHeldElsewhereIsRefusedAndNothingStaysOpen) {
  TForm1& f = Form();
  const std::string loaded = MakeSetupFile(dir_, "loaded.dat", 1000);
  const std::string held = MakeSetupFile(dir_, "held.dat", 1000);
  OpenThroughButton(loaded);
  const std::string status = f.Label6.Text(), size = f.Label5.Text();
  {
    // Held open only for this block, while the program tries to open the file.
    TFileStream other(held);  // another holder of the file
    OpenThroughButton(held);
  }
  const auto errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Unable to open file \"" + held + "\": " + SystemErrorText(ERROR_SHARING_VIOLATION));
  // The refused open also closes the file loaded before it, while the labels keep describing it.
  ExpectNoFileOpen();
  EXPECT_EQ(f.Label3.Text(), loaded);
  EXPECT_EQ(f.Label5.Text(), size);
  EXPECT_EQ(f.Label6.Text(), status);
  EXPECT_EQ(OpenFromOtherProcess(loaded), 0u);
}

TEST_F(Commands, AFailedReadKeepsTheFileHeldButUnsavable) {
  TForm1& f = Form();
  const std::string path = MakeSetupFile(dir_, "SYSFTM300D.dat", 4096, {0x11, 0x12, 0x13, 0x14});
  // A read fault at 608, inside the 4 bytes at 607.
  InjectFaults(Faults::ReadAt(608));
  OpenThroughButton(path);
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Stream read error"});
  EXPECT_EQ(f.Label3.Text(), path);
  EXPECT_EQ(f.Label5.Text(), "File size: 4096 bytes");
  // The selectors fall back to their defaults and the status line is blank, while the file stays
  // held but cannot be saved.
  EXPECT_EQ(f.Label6.Text(), "   ");
  EXPECT_EQ(Shown(TRadioModel::FTM300), (std::vector<std::string>{"GM", "BUTTON OFF", "BUTTON OFF", "BUTTON OFF"}));
  EXPECT_FALSE(f.SaveEnabled());
  EXPECT_EQ(f.ATBinHex1.Stream(), nullptr);
  EXPECT_TRUE(f.SetupFile.IsOpen());
  EXPECT_EQ(OpenFromOtherProcess(path), kSharingViolation);
  Choose(f.MenuItem16);  // a change of model lets go of it
  EXPECT_EQ(OpenFromOtherProcess(path), 0u);
}

TEST_F(Commands, AFailedWriteKeepsTheFileOpenAndSavable) {
  TForm1& f = Form();
  const std::string path = MakeSetupFile(dir_, "SYSFTM300D.dat", 4096);
  const auto before = ReadFileBytes(path);
  // A write fault at offset 100.
  InjectFaults(Faults::WriteAt(100));
  OpenThroughButton(path);
  f.ComboBox3.SetItemIndex(23);
  Click(f.Button4);
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Stream write error"});
  // The save failed, and the file is still open, held and savable.
  EXPECT_EQ(f.Label6.Text(), "Reloading...");
  EXPECT_TRUE(f.SaveEnabled());
  EXPECT_TRUE(f.SetupFile.IsOpen());
  EXPECT_NE(f.ATBinHex1.Stream(), nullptr);
  EXPECT_EQ(OpenFromOtherProcess(path), kSharingViolation);
  // Choosing this entry closes the file without writing, and the bytes read back are unchanged.
  Choose(f.MenuItem7);  // closes it unwritten
  EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_F(Commands, ASelectorTypedOverStopsTheSaveUntilAnEntryIsChosen) {
  TForm1& f = Form();
  const std::string path = MakeSetupFile(dir_, "SYSFTM300D.dat", 2048);
  const auto before = ReadFileBytes(path);
  OpenThroughButton(path);
  f.ComboBox1.SetItemIndex(23);  // would change the file if anything were written
  TypeInto(f.ComboBox2, "GMX");
  // Typed text that matches no entry leaves no selected index.
  EXPECT_EQ(f.ComboBox2.ItemIndex(), -1);
  Click(f.Button4);
  // The save stops on the -1 index before anything is written. The status stays "Loaded".
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{"List index (-1) out of bounds"});
  EXPECT_EQ(f.Label6.Text(), "Loaded");
  EXPECT_TRUE(f.SaveEnabled());
  EXPECT_TRUE(f.SetupFile.IsOpen());

  // Choosing an entry again makes the save go through.
  f.ComboBox2.SetItemIndex(24);
  Click(f.Button4);
  EXPECT_EQ(f.Label6.Text(), "Saved");
  auto expected = before;
  // Both choices are written: index 23 on the first selector to 607 and index 24 on the second to
  // 608.
  expected[607] = 0xDE;
  expected[608] = 0xDF;
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST_F(Commands, AFailedSaveWritesNothing) {
  TForm1& f = Form();
  const std::string path = MakeSetupFile(dir_, "SYSFTM300D.dat", 2048);
  const auto before = ReadFileBytes(path);
  OpenThroughButton(path);
  f.ComboBox1.SetItemIndex(23);
  TypeInto(f.ComboBox4, "nothing like it");
  Click(f.Button4);
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{"List index (-1) out of bounds"});
  // The valid choice on ComboBox1 was not written either.
  Choose(f.MenuItem9);  // lets go of the file without writing
  EXPECT_EQ(ReadFileBytes(path), before);
}

// The file as it was is kept before the first save over it, byte for byte;
// a folder that refuses the copy stops the save with the file unchanged.
TEST_F(Commands, ASaveKeepsTheFileAsItWasAndAFolderThatRefusesTheCopyStopsIt) {
  test::ScopedBackupHome home;
  TForm1& f = Form();
  const std::string path = MakeSetupFile(dir_, "SYSFTM300D.dat", 4096, {0xDC, 0x17, 0xDC, 0xE6});
  // The bytes before any save, which the kept copy must match.
  const auto original = ReadFileBytes(path);
  OpenThroughButton(path);
  f.ComboBox3.SetItemIndex(23);
  Click(f.Button4);
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
  EXPECT_EQ(f.Label6.Text(), "Saved");
  // Exactly one copy was kept, byte for byte the file as it was.
  ASSERT_EQ(home.Files().size(), 1u);
  EXPECT_EQ(ReadFileBytes(home.File(home.Files()[0])), original);
  const auto saved = ReadFileBytes(path);
  EXPECT_EQ(saved[609], 0xDE);

  WriteFileBytes(dir_.File("a-file"), {1});
  // A plain file stands where the copy folder should be, so the copy cannot be made.
  test::ScopedBackupHome blocked(dir_.File("a-file"));
  OpenThroughButton(path);
  f.ComboBox1.SetItemIndex(7);
  Click(f.Button4);
  const std::vector<std::string> errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  // rfind(prefix, 0) == 0 tests for a prefix. The system's reason follows and is not fixed.
  EXPECT_EQ(errors[0].rfind("Unable to keep a copy of the file \"" + path + "\", as it was read, in the folder \"" +
                                blocked.Folder() + "\": ",
                            0),
            0u)
      << errors[0];
  EXPECT_TRUE(errors[0].ends_with("; nothing was written to the file")) << errors[0];
  EXPECT_EQ(f.Label6.Text(), "Loaded") << "nothing was written";
  EXPECT_TRUE(f.SaveEnabled()) << "still savable";
  Choose(f.MenuItem16);  // lets go of the file unwritten
  // The file still holds what the first save wrote.
  EXPECT_EQ(ReadFileBytes(path), saved);
}

struct SizeCase {
  bool polish;
  const char* size, *loaded, *saved;
};

class SizeLine : public Commands, public testing::WithParamInterface<SizeCase> {};

TEST_P(SizeLine, FollowsTheCheckedLanguage) {
  const SizeCase& c = GetParam();
  // MenuItem9 checks Polish.
  if (c.polish) Choose(Form().MenuItem9);
  const std::string path = MakeSetupFile(dir_, "SYSFTM300D.dat", 700);
  OpenThroughButton(path);
  EXPECT_EQ(Form().Label5.Text(), c.size);
  EXPECT_EQ(Form().Label6.Text(), c.loaded);
  Click(Form().Button4);
  EXPECT_EQ(Form().Label6.Text(), c.saved);
}

INSTANTIATE_TEST_SUITE_P(EnglishPolish, SizeLine,
                         testing::Values(SizeCase{false, "File size: 700 bytes", "Loaded", "Saved"},
                                         SizeCase{true, "Rozmiar pliku: 700 bajty", "Plik wczytany", "Plik zapisany"}),
                         [](const testing::TestParamInfo<SizeCase>& p) {
                           return std::string(p.param.polish ? "Polish" : "English");
                         });

struct SwitchCase {
  const char* name;
  bool polish;  // language checked first
  // An index into the items array below.
  int command;  // 0 FTM 200, 1 FTM 300 (already checked), 2 English, 3 Polski
  // Whether the selectors return to their defaults.
  bool selectorsReset;
  const char* file, *size;
};

class Switching : public Commands, public testing::WithParamInterface<SwitchCase> {};

TEST_P(Switching, ClosesTheFileUnwrittenAndResetsTheTexts) {
  const SwitchCase& c = GetParam();
  TForm1& f = Form();
  if (c.polish) Choose(f.MenuItem9);
  const std::string path = MakeSetupFile(dir_, "SYSFTM300D.dat", 1024, {0x11, 0x12, 0x13, 0x14});
  const auto before = ReadFileBytes(path);
  OpenThroughButton(path);
  // Changes a selector after loading, so the language cases can show the change kept.
  f.ComboBox4.SetItemIndex(30);
  TMenuItem* items[] = {&f.MenuItem13, &f.MenuItem16, &f.MenuItem7, &f.MenuItem9};
  // A model command resets the selectors, but a language command keeps their texts. In either case
  // the file is closed unwritten and released.
  Choose(*items[c.command]);
  ExpectNoFileOpen();
  EXPECT_EQ(OpenFromOtherProcess(path), 0u);
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_EQ(f.Label3.Text(), c.file);
  EXPECT_EQ(f.Label5.Text(), c.size);
  EXPECT_EQ(f.Label6.Text(), "");
  const TRadioModel model = f.CheckedModel();
  const std::vector<std::string> defaults{"GM", "BUTTON OFF", "BUTTON OFF", "BUTTON OFF"};
  if (c.selectorsReset)
    EXPECT_EQ(Shown(model), defaults);
  else
    EXPECT_EQ(Shown(model), (std::vector<std::string>{"DOWN", "UP", "F ", "VOICE"}));
  // Only the checked model's selectors are shown.
  for (TComboBox* combo : f.Selectors(model)) EXPECT_TRUE(combo->Visible());
  const TRadioModel other = model == TRadioModel::FTM200 ? TRadioModel::FTM300 : TRadioModel::FTM200;
  for (TComboBox* combo : f.Selectors(other)) EXPECT_FALSE(combo->Visible());
  EXPECT_EQ(f.Label4.Text(), model == TRadioModel::FTM200 ? "FTM 200" : "FTM 300");
  EXPECT_EQ(f.MenuItem13.Checked(), model == TRadioModel::FTM200);
  // Exactly one model entry and one language entry are checked.
  EXPECT_NE(f.MenuItem13.Checked(), f.MenuItem16.Checked());
  EXPECT_NE(f.MenuItem7.Checked(), f.MenuItem9.Checked());
}

INSTANTIATE_TEST_SUITE_P(
    ModelAndLanguage, Switching,
    testing::Values(SwitchCase{"ToFtm200", false, 0, true, "File", "File size: "},
                    SwitchCase{"Ftm300Again", false, 1, true, "File", "File size: "},
                    SwitchCase{"Ftm200InPolish", true, 0, true, "Plik", "Rozmiar pliku: "},
                    SwitchCase{"ToPolish", false, 3, false, "Plik", "Rozmiar pliku: "},
                    SwitchCase{"EnglishAgain", false, 2, false, "File", "File size: "}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Commands, LanguagesSetEveryCaption) {
  TForm1& f = Form();
  // Menu items are searched first, then controls. A name that is neither yields "(no such part)",
  // so the comparison fails with that text.
  const auto caption = [&f](const char* name) {
    if (TMenuItem* item = f.MainMenu1.Find(name)) return item->Caption();
    TControl* control = f.FindControl(name);
    return control ? control->Text() : std::string("(no such part)");
  };
  for (bool polish : {true, false}) {
    Choose(polish ? f.MenuItem9 : f.MenuItem7);
    for (const TExpectedCaption& c : ExpectedCaptions())
      EXPECT_EQ(caption(c.Name), polish ? c.Polish : c.English) << c.Name;
    // The window caption is the same in both languages.
    EXPECT_EQ(f.Caption(), "PALVERO 1.1");
  }
  // What the system itself holds, in UTF-16.
  Choose(f.MenuItem9);
  wchar_t text[64];
  // Reads back what Windows holds, so non-ASCII letters are checked as UTF-16 code units rather
  // than as the form's own strings.
  GetMenuStringW(f.MainMenu1.Handle(), 2, text, 64, MF_BYPOSITION);
  EXPECT_STREQ(text, L"&J\u0119zyk");
  GetWindowTextW(f.Button1.Handle(), text, 64);
  EXPECT_STREQ(text, L"Otw\u00f3rz plik");
}

// What the running program is, from its own file's header: 32 or 64.
int BitsOfThisProgram() {
  const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  switch (nt->FileHeader.Machine) {
    case IMAGE_FILE_MACHINE_I386: return 32;
    case IMAGE_FILE_MACHINE_AMD64:
    case IMAGE_FILE_MACHINE_ARM64: return 64;
    default: return 0;
  }
}

TEST_F(Commands, AboutBoxInTheCheckedLanguage) {
  const int bits = BitsOfThisProgram();
  ASSERT_NE(bits, 0) << "unknown machine";
  for (bool polish : {false, true}) {
    if (polish) Choose(Form().MenuItem9);
    std::string caption, message;
    std::vector<std::string> buttons;
    bool icon = true;
    RECT box{}, window{};
    // Runs when the message box appears. It records the caption, the text, the buttons and whether
    // the icon item is visible, then posts IDOK so that Choose returns.
    OnMessageBoxShown = [&](HWND dialog) {
      caption = WindowText(dialog);
      message = WindowText(GetDlgItem(dialog, 0xFFFF));
      for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[32];
        GetClassNameW(child, cls, 32);
        if (std::wstring(cls) == L"Button") buttons.push_back(WindowText(child));
      }
      icon = GetDlgItem(dialog, 0x14) && IsWindowVisible(GetDlgItem(dialog, 0x14));
      GetWindowRect(dialog, &box);
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    };
    Choose(Form().MenuItem8);
    OnMessageBoxShown = nullptr;
    // The main window's rectangle, for the centring checks.
    GetWindowRect(Form().Handle(), &window);
    EXPECT_EQ(caption, "PALVERO 1.1");
    EXPECT_EQ(buttons, std::vector<std::string>{"OK"});
    EXPECT_FALSE(icon);
    EXPECT_NE(message.find(polish ? "wersja" : "version"), std::string::npos) << message;
    EXPECT_NE(message.find(std::to_string(bits) + (polish ? "-bitowa" : "-bit")), std::string::npos) << message;
    // The message is one line.
    EXPECT_EQ(message.find('\n'), std::string::npos);
    // The box is centred on the main window, within 2 pixels each way.
    EXPECT_NEAR((box.left + box.right) / 2, (window.left + window.right) / 2, 2);
    EXPECT_NEAR((box.top + box.bottom) / 2, (window.top + window.bottom) / 2, 2);
  }
}

// A form whose handlers note their names in place of running their commands.
class NotingForm : public TForm1 {
 public:
  std::vector<std::string> Noted;
  void Button1Click() override { Noted.push_back("Button1Click"); }
  void Button4Click() override { Noted.push_back("Button4Click"); }
  void Button3Click() override { Noted.push_back("Button3Click"); }
  void MenuItem2Click() override { Noted.push_back("MenuItem2Click"); }
  void MenuItem4Click() override { Noted.push_back("MenuItem4Click"); }
  void MenuItem6Click() override { Noted.push_back("MenuItem6Click"); }
  void MenuItem8Click() override { Noted.push_back("MenuItem8Click"); }
  void MenuItem13Click() override { Noted.push_back("MenuItem13Click"); }
  void MenuItem16Click() override { Noted.push_back("MenuItem16Click"); }
  void MenuItem7Click() override { Noted.push_back("MenuItem7Click"); }
  void MenuItem9Click() override { Noted.push_back("MenuItem9Click"); }
};

class NamedHandlers : public WindowTest {
 protected:
  // The fixture builds a NotingForm, which is what makes the static_cast in Noting valid.
  std::unique_ptr<TForm1> MakeForm() override { return std::make_unique<NotingForm>(); }
  NotingForm& Noting() { return static_cast<NotingForm&>(Form()); }
};

// Each button and menu entry with a command, clicked as the user does, runs
// the handler of its own name, and only that.
TEST_F(NamedHandlers, EachClickRunsTheHandlerOfItsName) {
  NotingForm& f = Noting();
  // Save starts disabled, and a disabled control would run nothing.
  f.Button4.SetEnabled(true);  // Save, which a disabled button and entry would not run
  f.MenuItem4.SetEnabled(true);
  int clicks = 0;
  // Only rows that have a command are clicked. Each must run exactly the handler named after it.
  for (const ui::TControlRow& row : ui::Controls()) {
    if (row.Command == TCommand::None) continue;
    f.Noted.clear();
    Click(*static_cast<TButton*>(f.FindControl(row.Name)));
    EXPECT_EQ(f.Noted, std::vector<std::string>{std::string(row.Name) + "Click"}) << row.Name;
    ++clicks;
  }
  for (const ui::TMenuRow& row : ui::Menus()) {
    if (row.Command == TCommand::None) continue;
    f.Noted.clear();
    Choose(*f.MainMenu1.Find(row.Name));
    EXPECT_EQ(f.Noted, std::vector<std::string>{std::string(row.Name) + "Click"}) << row.Name;
    ++clicks;
  }
  // Three buttons and eight menu entries.
  EXPECT_EQ(clicks, 11);  // three buttons and eight entries
  // Ctrl+O, the shortcut of File > Open setup file, goes through its entry.
  f.Noted.clear();
  // The second argument holds Ctrl.
  PressKey('O', true);
  EXPECT_EQ(f.Noted, std::vector<std::string>{"MenuItem2Click"});
}

}  // namespace
}  // namespace palvero::test
