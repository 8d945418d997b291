#pragma once
// The radio models as one table: what each front end and the command line
// know of a model, a row each. A third model is its value of TRadioModel, its
// list of functions (KeyFunctionTable.cpp) and a row here; the window adds its
// selectors and Radio entry (core/WindowDescription.cpp).
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

#include "keys/KeyFunctionTable.h"

namespace palvero {

struct TRadioModelRow {
  TRadioModel Model;
  const char* Token;     // "ftm300": what --model takes and the JSON output says
  const char* Name;      // "FTM 300": the window's Radio entry, the name over the picture, the messages
  const char* FileName;  // "SYSFTM300D.dat": the name the radio gives its setup file
  const TKeyFunctionTable& Functions;
};

// Each model's functions, in the order of the window's lists.
extern const TKeyFunctionTable Ftm300Functions;
extern const TKeyFunctionTable Ftm200Functions;

inline constexpr TRadioModelRow RadioModelRows[] = {
    {TRadioModel::FTM300, "ftm300", "FTM 300", "SYSFTM300D.dat", Ftm300Functions},
    {TRadioModel::FTM200, "ftm200", "FTM 200", "SYSFTM200D.dat", Ftm200Functions},
};

inline constexpr std::span<const TRadioModelRow> RadioModels() { return RadioModelRows; }

constexpr const TRadioModelRow& RadioModel(TRadioModel model) {
  for (const TRadioModelRow& row : RadioModelRows)
    if (row.Model == model) return row;
  throw std::out_of_range("No row for this radio model");
}

// The model whose token this is, in any case ("FTM200" too).
std::optional<TRadioModel> ModelOfToken(std::string_view token);

}  // namespace palvero
