// What each command of the editor asks of a window, call by call and text by
// text, in both languages, and what it leaves on disk: over a recording view,
// on real files through the platform's file stream.
#include "core/KeyEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingView.h"
#include "base/Exceptions.h"
#include "support/BackupHome.h"
#include "support/FaultyStream.h"
#include "support/TestFiles.h"

namespace palvero {
namespace {

using test::Faults;
using test::ReadFileBytes;
using test::SetupImage;
using Calls = std::vector<std::string>;

class KeyEditorTest : public testing::Test {
 protected:
  KeyEditorTest() {
    view_.File = &editor_.SetupFile();
    editor_.Start();
    view_.Take();
  }
  std::string File(std::size_t size, std::vector<std::uint8_t> keys = test::kFactoryKeys) {
    return test::MakeSetupFile(dir_, "SYSFTM300D.dat", size, std::move(keys));
  }
  // Runs a command that must raise; the error's text.
  template <typename Command>
  std::string Raised(Command&& command) {
    try {
      command();
    } catch (const std::exception& e) {
      return e.what();
    }
    ADD_FAILURE() << "nothing raised";
    return {};
  }
  std::vector<std::uint8_t> Keys(const std::string& path) {
    const auto bytes = ReadFileBytes(path);
    return {bytes.begin() + 607, bytes.begin() + 611};
  }

  test::TempDir dir_;
  test::RecordingView view_;
  TKeyEditor editor_{view_, TPlatform::Linux, 64};
};

TEST_F(KeyEditorTest, StartsWithEveryModelsDefaultRowsFtm300EnglishAndNothingToSave) {
  test::RecordingView view;
  TKeyEditor editor(view, TPlatform::Windows, 32);
  editor.Start();
  EXPECT_EQ(view.Take(), (Calls{"SelectStartRow(FTM 200, 0, 7)", "SelectStartRow(FTM 200, 1, 0)",
                                "SelectStartRow(FTM 200, 2, 0)", "SelectStartRow(FTM 200, 3, 0)",
                                "SelectStartRow(FTM 300, 0, 7)", "SelectStartRow(FTM 300, 1, 0)",
                                "SelectStartRow(FTM 300, 2, 0)", "SelectStartRow(FTM 300, 3, 0)",
                                "ShowModel(FTM 300)", "SetLine(Model, FTM 300)", "ShowLanguage(English)",
                                "SetSaveEnabled(false)"}));
  EXPECT_EQ(view.Shown(), (std::vector<std::string>{"GM", "BUTTON OFF", "BUTTON OFF", "BUTTON OFF"}));
  EXPECT_EQ(editor.Model(), TRadioModel::FTM300);
  EXPECT_EQ(editor.Language(), TUiLanguage::English);
  EXPECT_FALSE(editor.SetupFile().IsOpen());
}

struct LanguageCase {
  const char* name;
  bool polish;
  const char *size, *loaded, *saved, *unlisted;
};

class KeyEditorLanguages : public KeyEditorTest, public testing::WithParamInterface<LanguageCase> {};

// Open and save, each step in order, and what a save writes.
TEST_P(KeyEditorLanguages, OpenShowsTheFileAndSaveWritesTheChoice) {
  const LanguageCase& c = GetParam();
  if (c.polish) editor_.SelectLanguage(TUiLanguage::Polish);
  const std::string path = File(700, {0xDC, 0x17, 0xE6, 0xDC});
  view_.Take();
  editor_.Open(path);
  EXPECT_EQ(view_.Take(), (Calls{"SetLine(File, " + path + ")", "RepaintLine(File)",
                                 std::string("SetLine(Size, ") + c.size + ")", "RepaintLine(Status)",
                                 std::string("SetLine(Status, ") + c.loaded + ")", "SelectRow(0, 0)",
                                 "SelectRow(1, 7)", std::string("ShowUnlisted(2, ") + c.unlisted + ")",
                                 "SelectRow(3, 0)", "SetSaveEnabled(true)", "ShowFile(607, 4, 0, 3)"}));
  // The view is lent the open file to read, where it finds the key area.
  ASSERT_NE(view_.Lent, nullptr);
  EXPECT_EQ(view_.Lent->Size(), 700);
  std::uint8_t keys[4] = {};
  EXPECT_EQ(view_.Lent->ReadAt(607, keys, 4), 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(keys, keys + 4), (std::vector<std::uint8_t>{0xDC, 0x17, 0xE6, 0xDC}));
  EXPECT_TRUE(test::HeldAgainstOtherPrograms(path));

  view_.Choose(0, 23);  // SCAN
  editor_.Save();
  EXPECT_EQ(view_.Take(), (Calls{"CloseLists()", "SetLine(Status, Reloading...)", "RepaintLine(Status)",
                                 std::string("SetLine(Status, ") + c.saved + ")", "HideFile()",
                                 "SetSaveEnabled(false)"}));
  EXPECT_EQ(ReadFileBytes(path), SetupImage(700, {0xDE, 0x17, 0xE6, 0xDC}));
  EXPECT_FALSE(editor_.SetupFile().IsOpen());
  EXPECT_FALSE(test::HeldAgainstOtherPrograms(path));
}

INSTANTIATE_TEST_SUITE_P(
    EnglishPolish, KeyEditorLanguages,
    testing::Values(LanguageCase{"English", false, "File size: 700 bytes", "Loaded", "Saved",
                                 "Code E6 (not in the list)"},
                    LanguageCase{"Polish", true, "Rozmiar pliku: 700 bajty", "Plik wczytany", "Plik zapisany",
                                 "Kod E6 (spoza listy)"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(KeyEditorTest, ASecondOpenReleasesTheFirstFileUnwrittenBeforeItOpens) {
  const std::string first = File(700);
  const std::string second = test::MakeSetupFile(dir_, "second.dat", 800, {0x11, 0x12, 0x13, 0x14});
  editor_.Open(first);
  view_.Choose(0, 23);
  view_.Take();
  editor_.Open(second);
  const Calls calls = view_.Take();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(Calls(calls.begin(), calls.begin() + 3), (Calls{"HideFile()", "SetSaveEnabled(false)",
                                                            "SetLine(File, " + second + ")"}));
  EXPECT_EQ(ReadFileBytes(first), SetupImage(700));
  EXPECT_FALSE(test::HeldAgainstOtherPrograms(first));
  EXPECT_EQ(view_.Shown(), (std::vector<std::string>{"DOWN", "UP", "F ", "A/B"}));
}

// A failed open leaves no file open and the lines as they were; a file held
// by another program is refused in the platform's words.
TEST_F(KeyEditorTest, AnOpenThatFailsLeavesNoFileOpenAndTheLinesAlone) {
  const std::string first = File(700);
  editor_.Open(first);
  view_.Take();
  const std::string missing = dir_.File("SYSFTM200D.dat");
  EXPECT_EQ(Raised([&] { editor_.Open(missing); }).rfind("Unable to open file \"" + missing + "\": ", 0), 0u);
  EXPECT_EQ(view_.Take(), (Calls{"HideFile()", "SetSaveEnabled(false)"}));
  EXPECT_FALSE(editor_.SetupFile().IsOpen());
  EXPECT_FALSE(test::FileExists(missing));

  const std::string held = test::MakeSetupFile(dir_, "held.dat", 700);
  {
    test::HeldByAnotherProgram other(held);
    EXPECT_EQ(Raised([&] { editor_.Open(held); }),
              "Unable to open file \"" + held + "\": " + test::HeldByAnotherProgram::Reason());
  }
  EXPECT_EQ(view_.Take(), Calls{});
  EXPECT_EQ(view_.Lines[TTextLine::File], first);
  EXPECT_EQ(view_.Lines[TTextLine::Status], "Loaded");

  const std::string shortFile = test::MakeSetupFile(dir_, "short.dat", 610);
  EXPECT_EQ(Raised([&] { editor_.Open(shortFile); }),
            "The file \"" + shortFile + "\" is too short to hold the key settings: 610 bytes, at least 611 are needed");
  EXPECT_EQ(view_.Take(), Calls{});
}

TEST_F(KeyEditorTest, AReadThatFailsKeepsTheNewPathAndSizeAndTheFileHeldButUnsavable) {
  const std::string path = File(4096, {0x11, 0x12, 0x13, 0x14});
  editor_.SetStreamOpener(test::FaultyFileOpener(Faults::ReadAt(608)));
  EXPECT_EQ(Raised([&] { editor_.Open(path); }), "Stream read error");
  EXPECT_EQ(view_.Take(), (Calls{"SetLine(File, " + path + ")", "RepaintLine(File)",
                                 "SetLine(Size, File size: 4096 bytes)", "RepaintLine(Status)"}));
  EXPECT_TRUE(editor_.SetupFile().IsOpen());
  EXPECT_FALSE(editor_.SetupFile().Complete());
  EXPECT_FALSE(view_.SaveEnabled);
  EXPECT_TRUE(test::HeldAgainstOtherPrograms(path));
  EXPECT_EQ(view_.Shown(), (std::vector<std::string>{"GM", "BUTTON OFF", "BUTTON OFF", "BUTTON OFF"}));
  editor_.SelectLanguage(TUiLanguage::English);  // a release lets go of it
  EXPECT_FALSE(test::HeldAgainstOtherPrograms(path));
}

// A save that fails keeps the file open and savable at "Reloading...".
TEST_F(KeyEditorTest, AWriteOrFlushThatFailsKeepsTheFileOpenAndSavable) {
  for (const Faults& faults : {Faults::WriteAt(100), Faults::Flush()}) {
    const std::string path = File(700);
    editor_.SetStreamOpener(test::FaultyFileOpener(faults));
    editor_.Open(path);
    view_.Choose(2, 23);
    view_.Take();
    EXPECT_EQ(Raised([&] { editor_.Save(); }), "Stream write error");
    EXPECT_EQ(view_.Take(), (Calls{"CloseLists()", "SetLine(Status, Reloading...)", "RepaintLine(Status)"}));
    EXPECT_TRUE(view_.SaveEnabled);
    EXPECT_NE(view_.Lent, nullptr);
    EXPECT_TRUE(editor_.SetupFile().Complete());
    editor_.SelectLanguage(TUiLanguage::English);  // lets go of it
    EXPECT_FALSE(test::HeldAgainstOtherPrograms(path));
  }
}

// The card drops out after the load: the check before the save cannot read
// the file again. The box says that the choices are kept and Save again is
// what helps, in the checked language; once the card is back, it does.
TEST_F(KeyEditorTest, ASaveWhoseCheckCannotReadTheFileSaysToSaveAgainAndSavingAgainWorks) {
  struct Case {
    TUiLanguage language;
    const char* said;  // %s: the path
  };
  const Case cases[] = {
      {TUiLanguage::English,
       "The file \"%s\" could not be read to check it before the save; nothing was written, and your choices are "
       "kept. Once the file can be read again, press \"Save file\" again"},
      {TUiLanguage::Polish,
       "Nie udało się odczytać pliku \"%s\", aby sprawdzić go przed zapisem; nic nie zostało zapisane, a Twoje "
       "wybory są zachowane. Gdy plik znów da się odczytać, naciśnij ponownie \"Zapisz plik\""},
  };
  for (const Case& c : cases) {
    editor_.SelectLanguage(c.language);
    // (A name with a per cent sign: the text takes the path as it is.)
    const std::string path =
        test::MakeSetupFile(dir_, c.language == TUiLanguage::Polish ? "100% karta.dat" : "SYSFTM300D.dat", 4096);
    const auto cardIn = std::make_shared<bool>(true);
    editor_.SetStreamOpener(test::FaultyFileOpener(Faults::ReadAt(3000).LiftedWhile(cardIn)));
    editor_.Open(path);
    view_.Choose(2, 23);  // SCAN
    *cardIn = false;
    std::string said = c.said;
    said.replace(said.find("%s"), 2, path);
    EXPECT_EQ(Raised([&] { editor_.Save(); }), said);
    EXPECT_TRUE(editor_.SetupFile().IsOpen());
    EXPECT_TRUE(view_.SaveEnabled);
    EXPECT_EQ(view_.Rows()[2], 23);
    EXPECT_EQ(view_.Lines[TTextLine::Status], c.language == TUiLanguage::Polish ? "Plik wczytany" : "Loaded");

    *cardIn = true;
    view_.Take();
    editor_.Save();
    EXPECT_EQ(view_.Lines[TTextLine::Status], c.language == TUiLanguage::Polish ? "Plik zapisany" : "Saved");
    EXPECT_EQ(ReadFileBytes(path), SetupImage(4096, {0xDC, 0x17, 0xDE, 0xDC}));
  }
}

// A save refused before anything is written (the file changed under it, or
// its copy could not be kept) puts the status line back as it was; one that
// an earlier failed write had left at "Reloading..." is cleared.
TEST_F(KeyEditorTest, ASaveRefusedBeforeWritingLeavesNoReloadingBehind) {
  const std::string notAFolder = dir_.File("not-a-folder");
  test::WriteFileBytes(notAFolder, {1});
#ifndef _WIN32
  {
    // (Windows lets no other program touch the file while it is open.)
    SCOPED_TRACE("changed by another program");
    const std::string path = File(700);
    editor_.Open(path);
    std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    bytes[100] ^= 0xFF;
    test::WriteFileBytes(path, bytes);
    view_.Take();
    EXPECT_NE(Raised([&] { editor_.Save(); }).find("nothing was written"), std::string::npos);
    EXPECT_EQ(view_.Take(), (Calls{"CloseLists()", "SetLine(Status, Reloading...)", "RepaintLine(Status)",
                                   "SetLine(Status, Loaded)"}));
    EXPECT_TRUE(view_.SaveEnabled);
  }
#endif
  {
    SCOPED_TRACE("no copy kept, in Polish");
    editor_.SelectLanguage(TUiLanguage::Polish);
    const std::string path = File(700);
    editor_.Open(path);
    const test::ScopedBackupHome blocked(notAFolder);
    EXPECT_NE(Raised([&] { editor_.Save(); }).find("nothing was written"), std::string::npos);
    EXPECT_EQ(view_.Lines[TTextLine::Status], "Plik wczytany");
    EXPECT_TRUE(view_.SaveEnabled);
    editor_.SelectLanguage(TUiLanguage::English);  // lets go of it
    EXPECT_EQ(ReadFileBytes(path), SetupImage(700));
  }
  {
    SCOPED_TRACE("after a write that failed");
    const std::string path = File(700);
    editor_.SetStreamOpener(test::FaultyFileOpener(Faults::WriteAt(100)));
    editor_.Open(path);
    EXPECT_EQ(Raised([&] { editor_.Save(); }), "Stream write error");
    EXPECT_EQ(view_.Lines[TTextLine::Status], "Reloading...");
    const test::ScopedBackupHome blocked(notAFolder);
    EXPECT_NE(Raised([&] { editor_.Save(); }).find("nothing was written"), std::string::npos);
    EXPECT_EQ(view_.Lines[TTextLine::Status], "");
  }
}

struct TypedCase {
  const char* name;
  const char* typed;
  std::optional<std::uint8_t> written;  // none: the save stops before writing
};

class KeyEditorTyped : public KeyEditorTest, public testing::WithParamInterface<TypedCase> {};

// A typed text that is exactly a function's name is that function; any other
// text names none and stops the save before a byte is written.
TEST_P(KeyEditorTyped, SavesOnlyAnExactName) {
  const TypedCase& c = GetParam();
  const std::string path = File(1024);
  editor_.Open(path);
  view_.Choose(0, 23);  // would change the file if anything were written
  view_.Type(2, c.typed);
  view_.Take();
  std::vector<std::uint8_t> expected = SetupImage(1024);
  if (c.written) {
    editor_.Save();
    expected[607] = 0xDE;
    expected[609] = *c.written;
  } else {
    EXPECT_EQ(Raised([&] { editor_.Save(); }), "List index (-1) out of bounds");
    EXPECT_EQ(view_.Take(), Calls{"CloseLists()"});
    EXPECT_TRUE(view_.SaveEnabled);
    EXPECT_EQ(view_.Lines[TTextLine::Status], "Loaded");
    editor_.SelectModel(TRadioModel::FTM300);  // lets go of it unwritten
  }
  EXPECT_EQ(ReadFileBytes(path), expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, KeyEditorTyped,
                         testing::Values(TypedCase{"Exact", "SCAN", 0xDE},
                                         TypedCase{"TrailingBlankKept", "F ", 0x13},
                                         TypedCase{"OtherCase", "scan", std::nullopt},
                                         TypedCase{"TrailingBlankMissing", "F", std::nullopt},
                                         TypedCase{"NoSuchName", "GMX", std::nullopt},
                                         TypedCase{"AnotherCodesText", "Code E7 (not in the list)", std::nullopt}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A code not in the list belongs to the file it came from: typed into a
// selector of the next file, whose own code there is listed, its text names
// nothing, and the save writes nothing.
TEST_F(KeyEditorTest, AnUnlistedCodeOfTheLastFileIsNotSavedIntoTheNext) {
  const std::string first = File(700, {0xDC, 0x17, 0xE6, 0xDC});
  const std::string second = test::MakeSetupFile(dir_, "second.dat", 700);
  editor_.Open(first);
  ASSERT_EQ(view_.Shown()[2], "Code E6 (not in the list)");
  editor_.Open(second);
  ASSERT_EQ(view_.Rows()[2], 0);
  view_.Type(2, "Code E6 (not in the list)");
  EXPECT_EQ(Raised([&] { editor_.Save(); }), "List index (-1) out of bounds");
  EXPECT_TRUE(view_.SaveEnabled);
  editor_.SelectModel(TRadioModel::FTM300);  // lets go of it
  EXPECT_EQ(ReadFileBytes(second), SetupImage(700));
  EXPECT_EQ(ReadFileBytes(first), SetupImage(700, {0xDC, 0x17, 0xE6, 0xDC}));
}

// Codes that name no function of the checked model are shown for what they
// are, follow a language switch, and are written back untouched.
TEST_F(KeyEditorTest, UnlistedCodesAreShownKeptAndSavedBack) {
  editor_.SelectModel(TRadioModel::FTM200);
  const std::string path = File(700, {0x21, 0x36, 0x17, 0x37});  // FTM-300-only functions
  editor_.Open(path);
  EXPECT_EQ(view_.Shown(), (std::vector<std::string>{"Code 21 (not in the list)", "Code 36 (not in the list)", "GM",
                                                     "Code 37 (not in the list)"}));
  EXPECT_EQ(view_.Rows(), (std::vector<int>{-1, -1, 7, -1}));
  editor_.Save();
  EXPECT_EQ(ReadFileBytes(path), SetupImage(700, {0x21, 0x36, 0x17, 0x37}));

  editor_.Open(path);
  view_.Type(3, "Code 21 (not in the list)");  // another key's code is not this key's
  EXPECT_EQ(Raised([&] { editor_.Save(); }), "List index (-1) out of bounds");
  view_.Type(3, "Code 37 (not in the list)");  // typed back as it was
  view_.Take();
  editor_.SelectLanguage(TUiLanguage::Polish);
  const Calls calls = view_.Take();
  for (const char* shown : {"ShowUnlisted(0, Kod 21 (spoza listy))", "ShowUnlisted(1, Kod 36 (spoza listy))",
                            "ShowUnlisted(3, Kod 37 (spoza listy))"})
    EXPECT_NE(std::find(calls.begin(), calls.end(), shown), calls.end()) << shown;
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& call) { return call.starts_with("ShowUnlisted"); }), 3);
  editor_.SelectLanguage(TUiLanguage::English);
  EXPECT_EQ(view_.Shown()[1], "Code 36 (not in the list)");
}

TEST_F(KeyEditorTest, AModelSwitchResetsTheSelectorsAndLinesAndReleasesTheFile) {
  const std::string path = File(700, {0x11, 0x12, 0x13, 0x14});
  editor_.Open(path);
  view_.Choose(3, 30);
  view_.Take();
  editor_.SelectModel(TRadioModel::FTM200);
  EXPECT_EQ(view_.Take(), (Calls{"ShowModel(FTM 200)", "SetLine(Model, FTM 200)", "SelectRow(0, 7)",
                                 "SelectRow(1, 0)", "SelectRow(2, 0)", "SelectRow(3, 0)", "SetLine(File, File)",
                                 "SetLine(Size, File size: )", "SetLine(Status, )", "RepaintLine(Status)",
                                 "HideFile()", "SetSaveEnabled(false)"}));
  EXPECT_EQ(editor_.Model(), TRadioModel::FTM200);
  EXPECT_EQ(ReadFileBytes(path), SetupImage(700, {0x11, 0x12, 0x13, 0x14}));
  EXPECT_FALSE(test::HeldAgainstOtherPrograms(path));
  const TOpenPreset preset = editor_.OpenPreset();
  EXPECT_EQ(preset.FileName, "SYSFTM200D.dat");
  EXPECT_EQ(preset.FilterName, "FTM-200");
  EXPECT_EQ(preset.FilterMask, "SYSFTM200D.dat");
}

// The window refuses the new model's selectors: nothing changes, the file
// stays loaded as the FTM-300 file the user edited, and the save writes that.
TEST_F(KeyEditorTest, AModelSwitchRefusedHalfWayChangesNothing) {
  const std::string path = File(1024, {0x17, 0xDC, 0xDC, 0xDC});
  editor_.Open(path);
  view_.Choose(2, 23);
  view_.Take();
  view_.RefuseModel = true;
  EXPECT_EQ(Raised([&] { editor_.SelectModel(TRadioModel::FTM200); }), "Unable to create control ComboBox7");
  EXPECT_EQ(view_.Take(), Calls{"ShowModel(FTM 200)"});
  EXPECT_EQ(editor_.Model(), TRadioModel::FTM300);
  EXPECT_TRUE(view_.SaveEnabled);
  EXPECT_EQ(editor_.OpenPreset().FileName, "SYSFTM300D.dat");
  editor_.Save();
  EXPECT_EQ(Keys(path), (std::vector<std::uint8_t>{0x17, 0xDC, 0xDE, 0xDC}));
  editor_.SelectModel(TRadioModel::FTM200);
  EXPECT_EQ(editor_.Model(), TRadioModel::FTM200);
}

TEST_F(KeyEditorTest, ALanguageSwitchSetsEveryTranslatedCaptionAndTheLines) {
  editor_.SelectLanguage(TUiLanguage::Polish);
  EXPECT_EQ(view_.Take(),
            (Calls{"ShowLanguage(Polish)", "SetLine(Status, )", "SetLine(Size, Rozmiar pliku: )", "SetLine(File, Plik)",
                   "SetCaption(Button1, Otwórz plik)", "SetCaption(Button4, Zapisz plik)",
                   "SetCaption(Button3, Zamknij program)", "SetCaption(MenuItem1, &Plik)",
                   "SetCaption(MenuItem2, Otwórz plik ustawień)", "SetCaption(MenuItem4, Zapisz plik ustawień)",
                   "SetCaption(MenuItem6, Zamknij program)", "SetCaption(MenuItem12, &Radio)",
                   "SetCaption(MenuItem3, &Język)", "SetCaption(MenuItem8, &Info)", "HideFile()",
                   "SetSaveEnabled(false)"}));
  EXPECT_EQ(editor_.Language(), TUiLanguage::Polish);
}

// Each button and entry runs its row's command.
TEST_F(KeyEditorTest, EveryRowRunsItsCommand) {
  const std::string path = File(700);
  editor_.Run("Button1");  // the dialog cancelled
  EXPECT_EQ(view_.Take(), Calls{"ChooseFile(SYSFTM300D.dat, FTM-300, SYSFTM300D.dat)"});
  view_.Answer = path;
  editor_.Run("MenuItem2");
  Calls calls = view_.Take();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[1], "SetLine(File, " + path + ")");
  EXPECT_TRUE(editor_.SetupFile().IsOpen());
  for (const char* save : {"Button4", "MenuItem4"}) {
    editor_.Run(save);
    EXPECT_EQ(view_.Take().front(), "CloseLists()") << save;
    EXPECT_FALSE(editor_.SetupFile().IsOpen());
    editor_.Open(path);
    view_.Take();
  }
  for (const char* close : {"Button3", "MenuItem6"}) {
    editor_.Run(close);
    EXPECT_EQ(view_.Take(), Calls{"CloseWindow()"});
  }
  editor_.Run("MenuItem8");
  EXPECT_EQ(view_.Take(),
            Calls{"ShowMessage(PALVERO 1.1, the native 64-bit edition for Linux, written by the PALVERO developers.)"});
  editor_.Run("MenuItem13");
  EXPECT_EQ(editor_.Model(), TRadioModel::FTM200);
  editor_.Run("MenuItem16");
  EXPECT_EQ(editor_.Model(), TRadioModel::FTM300);
  editor_.Run("MenuItem9");
  EXPECT_EQ(editor_.Language(), TUiLanguage::Polish);
  editor_.Run("MenuItem7");
  EXPECT_EQ(editor_.Language(), TUiLanguage::English);
  view_.Take();
  for (const char* none : {"MenuItem1", "Label6", "NoSuchRow"}) EXPECT_THROW(editor_.Run(none), std::out_of_range) << none;
  EXPECT_EQ(view_.Take(), Calls{});
}

TEST(KeyEditorAbout, NamesTheProgramsBitsAndPlatformInTheCheckedLanguage) {
  struct Case {
    TPlatform platform;
    int bits;
    bool polish;
    const char* text;
  };
  const Case cases[] = {
      {TPlatform::Windows, 32, false, "PALVERO 1.1, the 32-bit version for Windows, written by the PALVERO developers."},
      {TPlatform::Windows, 64, true, "PALVERO 1.1, wersja 64-bitowa dla Windows, autorzy: zespół PALVERO."},
      {TPlatform::Linux, 64, false, "PALVERO 1.1, the native 64-bit edition for Linux, written by the PALVERO developers."},
      {TPlatform::Linux, 32, true, "PALVERO 1.1, natywna wersja 32-bitowa dla Linuksa, autorzy: zespół PALVERO."},
  };
  for (const Case& c : cases) {
    test::RecordingView view;
    TKeyEditor editor(view, c.platform, c.bits);
    editor.Start();
    if (c.polish) editor.SelectLanguage(TUiLanguage::Polish);
    EXPECT_EQ(editor.AboutText(), c.text);
  }
}

// The stored preferences select through the entries' clicks and store the
// checked entries' tokens.
TEST_F(KeyEditorTest, SettingsCommandsClickTheEntriesAndNameTheCheckedTokens) {
  std::vector<std::string> clicked;
  const TSettingsCommands commands = editor_.SettingsCommands([&](const char* entry) {
    clicked.push_back(entry);
    editor_.Run(entry);
  });
  ASSERT_EQ(commands.Models.size(), 2u);
  ASSERT_EQ(commands.Languages.size(), 2u);
  EXPECT_EQ(commands.ModelToken(), "menuitem16");
  EXPECT_EQ(commands.LanguageToken(), "EN");
  for (const TSettingsChoice& choice : commands.Models) choice.Select();
  for (const TSettingsChoice& choice : commands.Languages) choice.Select();
  EXPECT_EQ(clicked, (std::vector<std::string>{"MenuItem13", "MenuItem16", "MenuItem7", "MenuItem9"}));
  EXPECT_STREQ(commands.Models[0].Token, "menuitem13");
  EXPECT_STREQ(commands.Languages[1].Token, "PL");
  EXPECT_EQ(commands.ModelToken(), "menuitem16");
  EXPECT_EQ(commands.LanguageToken(), "PL");
  commands.Models[0].Select();
  EXPECT_EQ(commands.ModelToken(), "menuitem13");
}

}  // namespace
}  // namespace palvero
