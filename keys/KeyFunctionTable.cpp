#include "KeyFunctionTable.h"

#include <string>

#include "base/Exceptions.h"

namespace palvero {
namespace {

constexpr TKeyFunction kFtm300[] = {
    {"BUTTON OFF", "DC"},
    {"DOWN", "11"},
    {"UP", "12"},
    {"F ", "13"},
    {"A/B", "14"},
    {"V/M", "15"},
    {"D_X", "16"},
    {"GM", "17"},
    {"SQL", "18"},
    {"BACK", "19"},
    {"DISP", "1A"},
    {"BAND", "1B"},
    {"ENTER (encoder click)", "1C"},
    {"MUTE", "21"},
    {"LOG (Voice, Msg, Pict)", "29"},
    {"MEM/FREQ insert SCR", "2B"},
    {"DUAL WATCH ON/OFF", "2C"},
    {"SQL TYPE", "2D"},
    {"BCN-TX", "30"},
    {"REC", "36"},
    {"CLUB CH LIST", "37"},
    {"DTMF MEMORY ", "3A"},
    {"BAND SCOPE", "DD"},
    {"SCAN", "DE"},
    {"HOME", "DF"},
    {"RPT SHIFT", "E0"},
    {"REVERSE", "E1"},
    {"TX POWER", "E2"},
    {"SQL OFF", "E3"},
    {"T CALL", "E4"},
    {"VOICE", "E5"},
    {"WX", "E7"},
    {"STN LIST", "E8"},
    {"MSG LIST", "E9"},
    {"REPLY", "EA"},
    {"MSG EDIT", "EB"},
    {"PR FREQUENCY", "EC"},
    {"A (A/B)", "F8"},
    {"B (A/B)", "F9"},
};

// Not a subset of the FTM-300 list: DOWN and UP swap codes, REC is DD, EC is PR SCAN.
constexpr TKeyFunction kFtm200[] = {
    {"BUTTON OFF", "DC"},
    {"DOWN", "12"},
    {"UP", "11"},
    {"F ", "13"},
    {"A/B", "14"},
    {"V/M", "15"},
    {"D_X", "16"},
    {"GM", "17"},
    {"SQL", "18"},
    {"BACK", "19"},
    {"DISP", "1A"},
    {"BAND", "1B"},
    {"ENTER (encoder click)", "1C"},
    {"BCN-TX", "30"},
    {"REC", "DD"},
    {"SCAN", "DE"},
    {"HOME", "DF"},
    {"RPT SHIFT", "E0"},
    {"REVERSE", "E1"},
    {"TX POWER", "E2"},
    {"SQL OFF", "E3"},
    {"T CALL", "E4"},
    {"WX", "E7"},
    {"STN LIST", "E8"},
    {"MSG LIST", "E9"},
    {"REPLY", "EA"},
    {"PR SCAN", "EC"},
};

constexpr TKeyFunctionTable kFtm300Table{kFtm300};
constexpr TKeyFunctionTable kFtm200Table{kFtm200};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

const TKeyFunctionTable& TKeyFunctionTable::ForModel(TRadioModel model) {
  return model == TRadioModel::FTM200 ? kFtm200Table : kFtm300Table;
}

std::string_view TKeyFunctionTable::Name(int row) const {
  if (row < 0 || row >= Count()) throw EListError(row);
  return rows_[static_cast<size_t>(row)].Name;
}

std::string_view TKeyFunctionTable::CodeText(int row) const {
  if (row < 0 || row >= Count()) throw EListError(row);
  return rows_[static_cast<size_t>(row)].Code;
}

std::optional<int> TKeyFunctionTable::Decode(std::uint8_t code) const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const char text[2] = {kDigits[code >> 4], kDigits[code & 15]};
  const std::string_view wanted(text, 2);
  std::optional<int> found;
  for (int row = 0; row < Count(); ++row)
    if (rows_[static_cast<size_t>(row)].Code == wanted) found = row;
  return found;
}

std::uint8_t TKeyFunctionTable::Encode(int row) const {
  std::string_view text = CodeText(row);
  if (!text.empty() && text.front() == '$') text.remove_prefix(1);
  int value = 0;
  for (char c : text) value = value * 16 + HexDigit(c);
  return static_cast<std::uint8_t>(value);
}

std::optional<int> TKeyFunctionTable::RowNamed(std::string_view name) const {
  std::optional<int> found;
  int matches = 0;
  for (int row = 0; row < Count(); ++row) {
    const std::string_view full = rows_[static_cast<size_t>(row)].Name;
    if (full == name) return row;
    const bool blanksLeftOff = !name.empty() && full.size() > name.size() && full.starts_with(name) &&
                               full.find_first_not_of(' ', name.size()) == std::string_view::npos;
    if (blanksLeftOff) {
      found = row;
      ++matches;
    }
  }
  if (matches != 1) return std::nullopt;
  return found;
}

}  // namespace palvero
