#pragma once
// The functions that each radio model lets the user put on the microphone's
// programmable keys P1 to P4, with the one-byte code the setup file stores.
// The row index is what a key selector selects.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace palvero {

enum class TRadioModel { FTM300, FTM200 };
constexpr TRadioModel DefaultRadioModel = TRadioModel::FTM300;

struct TKeyFunction {
  std::string_view Name;  // as the selectors show it, trailing blanks included
  std::string_view Code;  // two upper-case hex digits
};

class TKeyFunctionTable {
 public:
  static const TKeyFunctionTable& ForModel(TRadioModel model);

  int Count() const { return static_cast<int>(rows_.size()); }
  // Both raise EListError for a row outside 0..Count()-1.
  std::string_view Name(int row) const;
  std::string_view CodeText(int row) const;

  // The row whose code text equals the byte as two upper-case hex digits.
  std::optional<int> Decode(std::uint8_t code) const;
  // The byte a row's code text denotes; EListError for a row outside the table.
  std::uint8_t Encode(int row) const;
  // The row of the function called name: its name exactly; else the one
  // function it names in any case, with or without the name's trailing
  // blanks ("scan" is "SCAN", "F" is "F "). nullopt for any other text, and
  // for a text that names two functions that way.
  std::optional<int> RowNamed(std::string_view name) const;
  // The code a key's new function is given as: a function's name (RowNamed)
  // or a code written 0x and two hex digits ("0xDE"), named in the list or
  // not. nullopt for any other text.
  std::optional<std::uint8_t> CodeOfChoice(std::string_view text) const;
  // The function's name nearest to a text that names none, in any case: a
  // slip of a letter or two (a third of its letters at most). nullopt when
  // none is that near, or two are.
  std::optional<std::string_view> NearestName(std::string_view text) const;

  // What a fresh selector shows: P1 "GM", P2 to P4 "BUTTON OFF".
  static constexpr std::array<int, 4> DefaultRows{7, 0, 0, 0};

  explicit constexpr TKeyFunctionTable(std::span<const TKeyFunction> rows) : rows_(rows) {}

 private:
  std::span<const TKeyFunction> rows_;
};

}  // namespace palvero
