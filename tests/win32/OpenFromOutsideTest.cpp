// A setup file handed to the window from outside: named on the command line
// (Explorer's "Open with"), or dropped on it from Explorer (WM_DROPFILES with
// the shell's list of files, built here as the shell builds it).
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>

#include "base/Exceptions.h"
#include "base/FileStream.h"
#include "base/Utf.h"
#include "support/WindowFixture.h"

namespace palvero::test {
namespace {

constexpr unsigned long kSharingViolation = ERROR_SHARING_VIOLATION;

// Codes that read differently in the two models' lists.
const std::vector<std::uint8_t> kKeys{0x11, 0x12, 0xEC, 0x36};
const std::vector<std::string> kAsFtm300{"DOWN", "UP", "PR FREQUENCY", "REC"};
const std::vector<std::string> kAsFtm200{"UP", "DOWN", "PR SCAN", "Code 36 (not in the list)"};

// The shell's list of dropped files: DROPFILES, then the wide paths, each
// ended by a NUL, and one more NUL.
HDROP DroppedFiles(const std::vector<std::string>& paths) {
  std::wstring list;
  for (const std::string& path : paths) {
    list += Widen(path);
    list += L'\0';
  }
  list += L'\0';
  const SIZE_T bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  EXPECT_NE(memory, nullptr);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(drop + 1, list.data(), list.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

class OpenFromOutside : public WindowTest {
 protected:
  std::vector<std::string> Shown(TRadioModel model) {
    std::vector<std::string> texts;
    for (TComboBox* c : Form().Selectors(model)) texts.push_back(c->Text());
    return texts;
  }
  // Drops the files on the window as Explorer does: the message is posted,
  // and the window must free the list.
  void Drop(const std::vector<std::string>& paths) {
    const HDROP drop = DroppedFiles(paths);
    ASSERT_TRUE(PostMessageW(Form().Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0));
    Pump();
    EXPECT_EQ(GlobalSize(drop), 0u) << "the shell's list of files was not freed";
  }
  void ExpectLoaded(TRadioModel model, const std::string& path, const std::vector<std::string>& keys) {
    TForm1& f = Form();
    EXPECT_EQ(f.CheckedModel(), model);
    EXPECT_EQ(f.MenuItem13.Checked(), model == TRadioModel::FTM200);
    EXPECT_EQ(f.MenuItem16.Checked(), model == TRadioModel::FTM300);
    EXPECT_EQ(f.Label4.Text(), model == TRadioModel::FTM200 ? "FTM 200" : "FTM 300");
    for (TComboBox* c : f.Selectors(model)) EXPECT_TRUE(c->Visible()) << c->Name();
    EXPECT_EQ(f.Label3.Text(), path);
    EXPECT_EQ(Shown(model), keys);
    EXPECT_TRUE(f.SaveEnabled());
    EXPECT_EQ(OpenFromOtherProcess(path), kSharingViolation) << "the file is held";
  }
  void ExpectNothingOpen() {
    EXPECT_FALSE(Form().SetupFile.IsOpen());
    EXPECT_FALSE(Form().SaveEnabled());
    EXPECT_EQ(Form().Label3.Text(), "File");
  }
};

// The stored model is applied first, and the file's name then chooses its
// own: a start that applied them the other way round would end with the file
// closed by the stored model's switch. Paths in Polish letters pass whole.
TEST_F(OpenFromOutside, TheCommandLinesFileOpensInTheModelItsNameNames) {
  struct Case {
    const wchar_t* model;
    const wchar_t* language;
    const char* name;
    TRadioModel expected;
    const char* status;
  };
  const Case cases[] = {
      {L"menuitem16", L"EN", "SYSFTM200D.dat", TRadioModel::FTM200, "Loaded"},
      {L"menuitem16", L"EN", "sysftm200d.DAT", TRadioModel::FTM200, "Loaded"},
      {L"menuitem13", L"PL", "SYSFTM300D.dat", TRadioModel::FTM300, "Plik wczytany"},
      // A name of neither: the stored model reads it.
      {L"menuitem13", L"EN", "kopia karty żółta.dat", TRadioModel::FTM200, "Loaded"},
      {nullptr, nullptr, "SYSFTM300D.dat", TRadioModel::FTM300, "Loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteSettingsKey();
    if (c.model) PutText(L"Model", c.model);
    if (c.language) PutText(L"Lang", c.language);
    const std::string path = MakeSetupFile(dir_, c.name, 1000, kKeys);
    Restart({path});
    ASSERT_EQ(TakeErrors(), std::vector<std::string>{});
    ExpectLoaded(c.expected, path, c.expected == TRadioModel::FTM200 ? kAsFtm200 : kAsFtm300);
    EXPECT_EQ(Form().Label6.Text(), c.status);
    // Saved as a save after Open would: the FTM-200's PR SCAN is EC, and the
    // code not in its list is kept.
    Click(Form().Button4);
    ASSERT_EQ(TakeErrors(), std::vector<std::string>{});
    EXPECT_EQ(ReadFileBytes(path), SetupImage(1000, kKeys));
    Form().Close();
    EXPECT_EQ(GetText(L"Model"), c.expected == TRadioModel::FTM200 ? L"menuitem13" : L"menuitem16")
        << "the model was chosen through its Radio entry";
    DeleteFileW(Widen(path).c_str());
  }
}

TEST_F(OpenFromOutside, AFileThatCannotBeOpenedShowsOpensErrorOverTheWindow) {
  PutText(L"Model", L"menuitem16");
  const std::string held = MakeSetupFile(dir_, "SYSFTM200D.dat", 1000);
  bool windowShown = false;
  const auto recordError = App().OnErrorBoxShown;
  App().OnErrorBoxShown = [&](HWND box, const std::string& message) {
    windowShown = IsWindowVisible(Form().Handle()) != FALSE;
    recordError(box, message);
  };
  {
    TFileStream other(held);  // another holder of the file
    Restart({held});
  }
  App().OnErrorBoxShown = recordError;
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Unable to open file \"" + held +
                                                   "\": " + SystemErrorText(ERROR_SHARING_VIOLATION)});
  EXPECT_TRUE(windowShown) << "the error box came before the window";
  // The name chose its model before the open failed, as the Radio menu would have.
  EXPECT_TRUE(Form().MenuItem13.Checked());
  ExpectNothingOpen();

  const std::string missing = dir_.File("SYSFTM300D.dat");
  Restart({missing});
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Unable to open file \"" + missing +
                                                   "\": " + SystemErrorText(ERROR_FILE_NOT_FOUND)});
  ExpectNothingOpen();
  EXPECT_FALSE(FileExists(missing)) << "nothing is created";
}

// Which of several files the user means to change is not known: none opens.
TEST_F(OpenFromOutside, SeveralFilesOpenNone) {
  PutText(L"Model", L"menuitem16");
  const std::string first = MakeSetupFile(dir_, "SYSFTM200D.dat", 1000, kKeys);
  const std::string second = MakeSetupFile(dir_, "other.dat", 1000, kKeys);
  Restart({first, second});
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
  EXPECT_TRUE(Form().MenuItem16.Checked()) << "no model chosen for a file not opened";
  ExpectNothingOpen();

  Form().LoadSetupFile(second);
  Drop({first, second});
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
  EXPECT_EQ(Form().Label3.Text(), second) << "the file open before stays open";
  EXPECT_TRUE(Form().SaveEnabled());
  EXPECT_EQ(OpenFromOtherProcess(first), 0u);
}

// Dropped, a file opens as if chosen in the open dialog: in the model checked,
// in place of the file open before.
TEST_F(OpenFromOutside, ADroppedFileOpensAsIfChosenInTheDialog) {
  const std::string before = MakeSetupFile(dir_, "before.dat", 1000);
  const std::string path = MakeSetupFile(dir_, "SYSFTM300D.dat", 1000, kKeys);
  Form().LoadSetupFile(before);
  EXPECT_TRUE(GetWindowLongPtrW(Form().Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES) << "Explorer drops nothing here";
  Drop({path});
  ASSERT_EQ(TakeErrors(), std::vector<std::string>{});
  ExpectLoaded(TRadioModel::FTM300, path, kAsFtm300);
  EXPECT_EQ(Form().Label6.Text(), "Loaded");
  EXPECT_EQ(Form().Label5.Text(), "File size: 1000 bytes");
  EXPECT_EQ(OpenFromOtherProcess(before), 0u) << "the file open before was let go";
}

TEST_F(OpenFromOutside, ADroppedFileThatCannotBeOpenedShowsOpensError) {
  const std::string shortFile = dir_.File("SYSFTM300D.dat");
  WriteFileBytes(shortFile, SetupImage(610));
  Drop({shortFile});
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{"The file \"" + shortFile +
                                                   "\" is too short to hold the key settings: 610 bytes, at least 611 are needed"});
  EXPECT_EQ(ReadFileBytes(shortFile), SetupImage(610));
  ExpectNothingOpen();
}

}  // namespace
}  // namespace palvero::test
