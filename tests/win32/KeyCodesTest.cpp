// What the selectors show of the file's key codes and what a save makes of
// what they show: codes that name no function of the checked model, and
// names typed into a selector's field.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/WindowFixture.h"

namespace palvero::test {
namespace {

class KeyCodes : public WindowTest {
 protected:
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (TComboBox* c : Form().Selectors(Form().CheckedModel())) texts.push_back(c->Text());
    return texts;
  }
  std::vector<int> Rows() {
    std::vector<int> rows;
    for (TComboBox* c : Form().Selectors(Form().CheckedModel())) rows.push_back(c->ItemIndex());
    return rows;
  }
  static std::vector<std::uint8_t> Keys(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin() + 607, bytes.begin() + 611};
  }
};

// The second file's codes name no FTM-300 function but one: saving it
// untouched must not write the first file's functions into it.
TEST_F(KeyCodes, ASecondFileKeepsItsUnlistedCodes) {
  TForm1& f = Form();
  const std::string first = MakeSetupFile(dir_, "first.dat", 1024, {0x11, 0x36, 0xDD, 0xF9});
  const std::string second = MakeSetupFile(dir_, "SYSFTM300D.dat", 1024, {0xE6, 0x00, 0x12, 0xFF});
  const auto before = ReadFileBytes(second);
  OpenThroughButton(first);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"DOWN", "REC", "BAND SCOPE", "B (A/B)"}));
  OpenThroughButton(second);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Code E6 (not in the list)", "Code 00 (not in the list)",
                                               "UP", "Code FF (not in the list)"}));
  EXPECT_EQ(Rows(), (std::vector<int>{-1, -1, 2, -1}));
  Click(f.Button4);
  EXPECT_EQ(f.Label6.Text(), "Saved");
  EXPECT_EQ(ReadFileBytes(second), before);
}

struct UnlistedCase {
  const char* name;
  bool ftm200, polish;
  std::vector<std::uint8_t> keys;
  std::vector<std::string> shown;
};

class Unlisted : public KeyCodes, public testing::WithParamInterface<UnlistedCase> {};

// Opened and saved untouched, the file stays byte for byte what it was.
TEST_P(Unlisted, ShownForWhatTheyAreAndSavedBack) {
  const UnlistedCase& c = GetParam();
  TForm1& f = Form();
  if (c.ftm200) Choose(f.MenuItem13);
  if (c.polish) Choose(f.MenuItem9);
  const std::string path = MakeSetupFile(dir_, "SYSFTM300D.dat", 700, c.keys);
  const auto before = ReadFileBytes(path);
  OpenThroughButton(path);
  EXPECT_EQ(Shown(), c.shown);
  Click(f.Button4);
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
  EXPECT_FALSE(f.SaveEnabled());
  EXPECT_EQ(ReadFileBytes(path), before);
}

INSTANTIATE_TEST_SUITE_P(
    Models, Unlisted,
    testing::Values(
        // FTM-300-only functions (MUTE, REC, CLUB CH LIST) in a file opened as FTM-200.
        UnlistedCase{"Ftm300FileAsFtm200", true, false, {0x21, 0x36, 0x17, 0x37},
                     {"Code 21 (not in the list)", "Code 36 (not in the list)", "GM",
                      "Code 37 (not in the list)"}},
        UnlistedCase{"Polish", false, true, {0xE6, 0xDC, 0xDC, 0x00},
                     {"Kod E6 (spoza listy)", "BUTTON OFF", "BUTTON OFF", "Kod 00 (spoza listy)"}},
        UnlistedCase{"EveryKey", false, false, {0x01, 0x02, 0xA0, 0xFE},
                     {"Code 01 (not in the list)", "Code 02 (not in the list)", "Code A0 (not in the list)",
                      "Code FE (not in the list)"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(KeyCodes, AFunctionChosenOverAnUnlistedCodeReplacesIt) {
  TForm1& f = Form();
  const std::string path = MakeSetupFile(dir_, "SYSFTM300D.dat", 1024, {0xE6, 0x17, 0xEE, 0xDC});
  OpenThroughButton(path);
  f.ComboBox1.SetItemIndex(23);  // SCAN
  TypeInto(f.ComboBox3, "HOME");  // typed exactly, with the list closed
  Click(f.Button4);
  EXPECT_EQ(f.Label6.Text(), "Saved");
  EXPECT_EQ(Keys(ReadFileBytes(path)), (std::vector<std::uint8_t>{0xDE, 0x17, 0xDF, 0xDC}));
}

// Typed over, the code is no longer what the selector shows: the save stops.
TEST_F(KeyCodes, AnUnlistedCodeTypedOverStopsTheSave) {
  TForm1& f = Form();
  const std::string path = MakeSetupFile(dir_, "SYSFTM300D.dat", 1024, {0xE6, 0x17, 0xDC, 0xDC});
  const auto before = ReadFileBytes(path);
  OpenThroughButton(path);
  TypeInto(f.ComboBox1, "Code E7 (not in the list)");
  Click(f.Button4);
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{"List index (-1) out of bounds"});
  EXPECT_TRUE(f.SaveEnabled());
  Choose(f.MenuItem7);  // lets go of the file unwritten
  EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_F(KeyCodes, ALanguageSwitchShowsTheCodeInTheNewLanguage) {
  TForm1& f = Form();
  const std::string path = MakeSetupFile(dir_, "SYSFTM300D.dat", 1024, {0x17, 0xE6, 0xDC, 0xDC});
  OpenThroughButton(path);
  Choose(f.MenuItem9);
  EXPECT_EQ(f.ComboBox2.Text(), "Kod E6 (spoza listy)");
  EXPECT_EQ(f.ComboBox2.ItemIndex(), -1);
  Choose(f.MenuItem7);
  EXPECT_EQ(f.ComboBox2.Text(), "Code E6 (not in the list)");
  EXPECT_EQ(f.ComboBox1.Text(), "GM");
  EXPECT_FALSE(f.SetupFile.IsOpen());  // a language switch lets go of the file, as ever
}

struct TypedCase {
  const char* name;
  const char* typed;
  std::optional<std::uint8_t> written;  // none: the save stops
};

class TypedName : public KeyCodes, public testing::WithParamInterface<TypedCase> {};

// A text that equals a function's name exactly is that function; anything
// else, however close, names none.
TEST_P(TypedName, SavesOnlyAnExactName) {
  const TypedCase& c = GetParam();
  TForm1& f = Form();
  const std::string path = MakeSetupFile(dir_, "SYSFTM300D.dat", 1024);
  const auto before = ReadFileBytes(path);
  OpenThroughButton(path);
  TypeInto(f.ComboBox3, c.typed);
  Click(f.Button4);
  auto expected = before;
  if (c.written) {
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
    EXPECT_EQ(f.Label6.Text(), "Saved");
    expected[609] = *c.written;
  } else {
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"List index (-1) out of bounds"});
    EXPECT_EQ(f.Label6.Text(), "Loaded");
    Choose(f.MenuItem7);
  }
  EXPECT_EQ(ReadFileBytes(path), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedName,
    testing::Values(TypedCase{"Exact", "SCAN", 0xDE},
                    TypedCase{"TrailingBlankKept", "F ", 0x13},
                    TypedCase{"OtherCase", "scan", std::nullopt},
                    TypedCase{"TrailingBlankMissing", "F", std::nullopt},
                    TypedCase{"NoSuchName", "GMX", std::nullopt}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace palvero::test
