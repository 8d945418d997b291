#include "keys/KeyFunctionTable.h"
#include "keys/RadioModels.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/Exceptions.h"

namespace palvero {
namespace {

const TKeyFunctionTable& Ftm300() { return TKeyFunctionTable::ForModel(TRadioModel::FTM300); }
const TKeyFunctionTable& Ftm200() { return TKeyFunctionTable::ForModel(TRadioModel::FTM200); }

// The default model is what a first start shows and stores
// (StoredPreferences.FirstRunStartsAsFtm300InEnglishAndStoresAtClose).
TEST(KeyFunctionTable, RowCountsAndDefaultRows) {
  EXPECT_EQ(Ftm300().Count(), 39);
  EXPECT_EQ(Ftm200().Count(), 27);
  EXPECT_EQ(Ftm300().Name(TKeyFunctionTable::DefaultRows[0]), "GM");
  EXPECT_EQ(Ftm200().Name(TKeyFunctionTable::DefaultRows[1]), "BUTTON OFF");
}

// Every row of both tables, as the radios define them, in selector order.
TEST(KeyFunctionTable, RowsInOrder) {
  const char* ftm300[][2] = {
      {"BUTTON OFF", "DC"}, {"DOWN", "11"}, {"UP", "12"}, {"F ", "13"}, {"A/B", "14"},
      {"V/M", "15"}, {"D_X", "16"}, {"GM", "17"}, {"SQL", "18"}, {"BACK", "19"},
      {"DISP", "1A"}, {"BAND", "1B"}, {"ENTER (encoder click)", "1C"}, {"MUTE", "21"},
      {"LOG (Voice, Msg, Pict)", "29"}, {"MEM/FREQ insert SCR", "2B"},
      {"DUAL WATCH ON/OFF", "2C"}, {"SQL TYPE", "2D"}, {"BCN-TX", "30"}, {"REC", "36"},
      {"CLUB CH LIST", "37"}, {"DTMF MEMORY ", "3A"}, {"BAND SCOPE", "DD"}, {"SCAN", "DE"},
      {"HOME", "DF"}, {"RPT SHIFT", "E0"}, {"REVERSE", "E1"}, {"TX POWER", "E2"},
      {"SQL OFF", "E3"}, {"T CALL", "E4"}, {"VOICE", "E5"}, {"WX", "E7"}, {"STN LIST", "E8"},
      {"MSG LIST", "E9"}, {"REPLY", "EA"}, {"MSG EDIT", "EB"}, {"PR FREQUENCY", "EC"},
      {"A (A/B)", "F8"}, {"B (A/B)", "F9"}};
  const char* ftm200[][2] = {
      {"BUTTON OFF", "DC"}, {"DOWN", "12"}, {"UP", "11"}, {"F ", "13"}, {"A/B", "14"},
      {"V/M", "15"}, {"D_X", "16"}, {"GM", "17"}, {"SQL", "18"}, {"BACK", "19"},
      {"DISP", "1A"}, {"BAND", "1B"}, {"ENTER (encoder click)", "1C"}, {"BCN-TX", "30"},
      {"REC", "DD"}, {"SCAN", "DE"}, {"HOME", "DF"}, {"RPT SHIFT", "E0"}, {"REVERSE", "E1"},
      {"TX POWER", "E2"}, {"SQL OFF", "E3"}, {"T CALL", "E4"}, {"WX", "E7"}, {"STN LIST", "E8"},
      {"MSG LIST", "E9"}, {"REPLY", "EA"}, {"PR SCAN", "EC"}};
  auto check = [](const TKeyFunctionTable& table, auto& rows, int count) {
    ASSERT_EQ(table.Count(), count);
    std::set<std::string> codes;
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(table.Name(i), rows[i][0]) << "row " << i;
      EXPECT_EQ(table.CodeText(i), rows[i][1]) << "row " << i;
      EXPECT_EQ(table.Encode(i), std::stoi(rows[i][1], nullptr, 16)) << "row " << i;
      EXPECT_EQ(table.Decode(table.Encode(i)), i) << "row " << i;
      codes.insert(rows[i][1]);
    }
    EXPECT_EQ(codes.size(), static_cast<size_t>(count)) << "a code occurs twice";
  };
  check(Ftm300(), ftm300, 39);
  check(Ftm200(), ftm200, 27);
}

struct DecodeCase {
  int code;
  std::optional<int> ftm300;
  std::optional<int> ftm200;
};

class KeyDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecode, RowPerModel) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(Ftm300().Decode(static_cast<std::uint8_t>(c.code)), c.ftm300);
  EXPECT_EQ(Ftm200().Decode(static_cast<std::uint8_t>(c.code)), c.ftm200);
}

constexpr std::nullopt_t none = std::nullopt;
INSTANTIATE_TEST_SUITE_P(
    Differences, KeyDecode,
    testing::Values(DecodeCase{0xDC, 0, 0}, DecodeCase{0x17, 7, 7},
                    DecodeCase{0x11, 1, 2},  // DOWN on the FTM-300, UP on the FTM-200
                    DecodeCase{0x12, 2, 1},
                    DecodeCase{0x36, 19, none},  // REC only here on the FTM-300
                    DecodeCase{0xDD, 22, 14},    // BAND SCOPE / REC
                    DecodeCase{0xEC, 36, 26},    // PR FREQUENCY / PR SCAN
                    DecodeCase{0x21, 13, none}, DecodeCase{0x29, 14, none},
                    DecodeCase{0x2B, 15, none}, DecodeCase{0x2C, 16, none},
                    DecodeCase{0x2D, 17, none}, DecodeCase{0x37, 20, none},
                    DecodeCase{0x3A, 21, none}, DecodeCase{0xE5, 30, none},
                    DecodeCase{0xEB, 35, none}, DecodeCase{0xF8, 37, none},
                    DecodeCase{0xF9, 38, none},
                    DecodeCase{0x0A, none, none},  // formatted "0A", never "A"
                    DecodeCase{0x00, none, none}, DecodeCase{0xE6, none, none},
                    DecodeCase{0xFF, none, none}));

TEST(KeyFunctionTable, EncodeKnownRows) {
  EXPECT_EQ(Ftm300().Encode(38), 0xF9);
  EXPECT_EQ(Ftm200().Encode(26), 0xEC);
  EXPECT_EQ(Ftm200().Encode(15), 0xDE);  // SCAN
}

TEST(KeyFunctionTable, RowOutsideTableIsListError) {
  for (int row : {-1, 39, 1000}) {
    try {
      Ftm300().Encode(row);
      ADD_FAILURE() << "row " << row << " encoded";
    } catch (const EListError& e) {
      EXPECT_EQ(std::string(e.what()), "List index (" + std::to_string(row) + ") out of bounds");
    }
  }
  EXPECT_THROW(Ftm200().CodeText(27), EListError);
  EXPECT_THROW(Ftm200().Name(-1), EListError);
}

// A name as typed on a command line: exact, or in any case and with its
// trailing blanks left off while that names one function only.
TEST(KeyFunctionTable, RowNamedTakesANameInAnyCaseWithItsTrailingBlanksLeftOff) {
  struct Case {
    const char* name;
    std::optional<int> ftm300;
  };
  const Case cases[] = {
      {"SCAN", 23}, {"F ", 3}, {"F", 3}, {"DTMF MEMORY", 21}, {"DTMF MEMORY ", 21},
      {"B (A/B)", 38}, {"scan", 23}, {"b (a/b)", 38}, {"f", 3}, {"Dtmf Memory ", 21}, {"SCAN ", std::nullopt},
      {"F  ", std::nullopt},
      {"", std::nullopt}, {" ", std::nullopt}, {"SCA", std::nullopt}, {"PR SCAN", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Ftm300().RowNamed(c.name), c.ftm300) << '"' << c.name << '"';
  EXPECT_EQ(Ftm200().RowNamed("PR SCAN"), 26);
  EXPECT_EQ(Ftm200().RowNamed("F"), 3);

  // Where leaving the blanks off names two functions, it names none; the
  // exact name still wins.
  constexpr TKeyFunction rows[] = {{"X  ", "01"}, {"X ", "02"}, {"Y", "03"}, {"Y ", "04"}};
  const TKeyFunctionTable table{rows};
  EXPECT_EQ(table.RowNamed("X"), std::nullopt);
  EXPECT_EQ(table.RowNamed("X "), 1);
  EXPECT_EQ(table.RowNamed("X  "), 0);
  EXPECT_EQ(table.RowNamed("Y"), 2);
  // Two names that differ in case only: the exact one, and no other.
  constexpr TKeyFunction cased[] = {{"ab", "01"}, {"AB", "02"}};
  const TKeyFunctionTable twice{cased};
  EXPECT_EQ(twice.RowNamed("AB"), 1);
  EXPECT_EQ(twice.RowNamed("Ab"), std::nullopt);
}

// A key's new function as a name or as a code written 0x and two hex digits.
TEST(KeyFunctionTable, CodeOfChoiceTakesANameOrACodeInOneForm) {
  const std::pair<const char*, std::optional<std::uint8_t>> cases[] = {
      {"SCAN", 0xDE}, {"scan", 0xDE}, {"0xDE", 0xDE}, {"0xde", 0xDE}, {"0xE6", 0xE6}, {"0x00", 0x00},
      {"DE", std::nullopt}, {"222", std::nullopt}, {"0XDE", std::nullopt}, {"0xDEF", std::nullopt},
      {"0xG1", std::nullopt}, {"0x", std::nullopt}, {"$DE", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [text, code] : cases) EXPECT_EQ(Ftm300().CodeOfChoice(text), code) << '"' << text << '"';
  EXPECT_EQ(Ftm200().CodeOfChoice("down"), 0x12);
}

TEST(KeyFunctionTable, NearestNameIsASlipOfALetterOrTwoAway) {
  const std::pair<const char*, std::optional<std::string_view>> cases[] = {
      {"SCN", "SCAN"}, {"scna", std::nullopt}, {"SACN", std::nullopt}, {"SCANN", "SCAN"}, {"SCAN ", "SCAN"},
      {"MSG LST", "MSG LIST"}, {"DTMF MEMRY", "DTMF MEMORY "}, {"XYZZY", std::nullopt}, {"", std::nullopt},
      {"G", std::nullopt},  // "GM" and "F " are both one letter away
  };
  for (const auto& [text, nearest] : cases) EXPECT_EQ(Ftm300().NearestName(text), nearest) << '"' << text << '"';
}

// Every model has its row, its facts its own: a token for --model, a name, its
// setup file's name and its functions.
TEST(RadioModels, EveryModelHasOneRowOfItsOwn) {
  std::set<std::string> tokens, names, files;
  for (const TRadioModel model : {TRadioModel::FTM300, TRadioModel::FTM200}) {
    const TRadioModelRow& row = RadioModel(model);
    EXPECT_EQ(row.Model, model);
    EXPECT_EQ(&TKeyFunctionTable::ForModel(model), &row.Functions);
    EXPECT_TRUE(tokens.insert(row.Token).second && names.insert(row.Name).second && files.insert(row.FileName).second);
    EXPECT_EQ(ModelOfToken(row.Token), model);
  }
  EXPECT_EQ(RadioModels().size(), tokens.size());
  EXPECT_EQ(ModelOfToken("FTM200"), TRadioModel::FTM200);
  EXPECT_EQ(ModelOfToken("Ftm300"), TRadioModel::FTM300);
  for (const char* other : {"ftm100", "ftm", "ftm3000", "", "FTM 300"}) EXPECT_EQ(ModelOfToken(other), std::nullopt);
  EXPECT_EQ(RadioModel(TRadioModel::FTM200).Functions.Count(), 27);
}

}  // namespace
}  // namespace palvero
