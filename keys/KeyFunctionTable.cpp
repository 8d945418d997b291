/*
 * Holds each radio model's key-function list as rows of a name and a two-hex-digit code, and
 * converts between a row index, its code byte and text a user types. Tables are spans over the
 * static arrays below, so a row's index is its position in its array. Decode and Encode map
 * between a byte and a row through the code text. CodeOfChoice accepts either a literal 0x code or
 * a name resolved by RowNamed. NearestName suggests a name by edit distance when RowNamed finds
 * none.
 */
#include "KeyFunctionTable.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "keys/RadioModels.h"

namespace palvero {
namespace {

// Row order matters: DefaultRows picks row 7 ("GM") and row 0 ("BUTTON OFF") by index in both
// tables, so inserting or moving rows above them shifts those defaults.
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

// Gives -1 for any character that is not a hex digit, so callers can test for it.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Changes only the ASCII letters a to z; every other byte is returned unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return Upper(x) == Upper(y);
         });
}

// A text of blanks only, or an empty one, comes back empty.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// The edits (a letter added, left out or changed) that make one text the
// other, letters compared in any case.
std::size_t Distance(std::string_view a, std::string_view b) {
  // Uses a single row of the edit table. row[j] holds the previous row's value until it is
  // overwritten, and diagonal keeps the old row[j-1]. Example: "scam" against "SCAN" gives 1,
  // while "SACN" against "SCAN" gives 2, since a swap counts as two changes.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (Upper(a[i - 1]) == Upper(b[j - 1]) ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

// constinit guarantees these are built at compile time, so they are usable before any dynamic
// initialisation runs.
constinit const TKeyFunctionTable Ftm300Functions{kFtm300};
constinit const TKeyFunctionTable Ftm200Functions{kFtm200};

const TKeyFunctionTable& TKeyFunctionTable::ForModel(TRadioModel model) { return RadioModel(model).Functions; }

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
  // Formats the byte as upper-case digits to match the tables; for example 0xDE becomes "DE".
  const char text[2] = {kDigits[code >> 4], kDigits[code & 15]};
  const std::string_view wanted(text, 2);
  std::optional<int> found;
  // When several rows share the code, the last one is the one kept.
  for (int row = 0; row < Count(); ++row)
    if (rows_[static_cast<size_t>(row)].Code == wanted) found = row;
  return found;
}

std::uint8_t TKeyFunctionTable::Encode(int row) const {
  std::string_view text = CodeText(row);
  // An optional leading '$' is skipped. Example: "DE" gives 13*16+14 = 222.
  if (!text.empty() && text.front() == '$') text.remove_prefix(1);
  int value = 0;
  for (char c : text) value = value * 16 + HexDigit(c);
  return static_cast<std::uint8_t>(value);
}

std::optional<int> TKeyFunctionTable::RowNamed(std::string_view name) const {
  // The exact name first; then the one name it is in any case, with or
  // without its trailing blanks.
  for (int row = 0; row < Count(); ++row)
    if (rows_[static_cast<size_t>(row)].Name == name) return row;
  std::optional<int> found;
  int matches = 0;
  for (int row = 0; row < Count(); ++row) {
    const std::string_view full = rows_[static_cast<size_t>(row)].Name;
    // The second clause lets "f" match "F ": the typed text must not end in a blank, it must be a
    // case-insensitive prefix, and only blanks may follow it.
    const bool same = SameLetters(full, name) ||
                      (!name.empty() && name.back() != ' ' && full.size() > name.size() &&
                       SameLetters(full.substr(0, name.size()), name) &&
                       full.find_first_not_of(' ', name.size()) == std::string_view::npos);
    if (same) {
      found = row;
      ++matches;
    }
  }
  // Zero matches, or two or more, give nullopt rather than a guess.
  if (matches != 1) return std::nullopt;
  return found;
}

std::optional<std::uint8_t> TKeyFunctionTable::CodeOfChoice(std::string_view text) const {
  // Only a lower-case 'x' is taken, while the digits may be in either case. A four-character "0x"
  // text with a bad digit is rejected outright and is never looked up as a name.
  if (text.size() == 4 && text[0] == '0' && text[1] == 'x') {
    const int high = HexDigit(text[2]), low = HexDigit(text[3]);
    if (high >= 0 && low >= 0) return static_cast<std::uint8_t>(high * 16 + low);
    return std::nullopt;
  }
  if (const std::optional<int> row = RowNamed(text)) return Encode(*row);
  return std::nullopt;
}

std::optional<std::string_view> TKeyFunctionTable::NearestName(std::string_view text) const {
  const std::string_view typed = WithoutTrailingBlanks(text);
  if (typed.empty()) return std::nullopt;
  // Near enough to be a slip: a third of the name's letters at most, and at
  // least one.
  std::size_t best = std::max<std::size_t>(1, typed.size() / 3) + 1;
  std::optional<std::string_view> nearest;
  bool tie = false;
  for (const TKeyFunction& row : rows_) {
    const std::size_t distance = Distance(typed, WithoutTrailingBlanks(row.Name));
    if (distance < best) {
      best = distance;
      nearest = row.Name;
      tie = false;
    } else if (distance == best && nearest) {
      tie = true;
    }
  }
  if (tie) return std::nullopt;
  return nearest;
}

}  // namespace palvero
