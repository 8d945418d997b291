#pragma once
// The names the radios give their setup files, and the model a file's name
// tells.
#include <optional>
#include <string_view>

#include "keys/KeyFunctionTable.h"

namespace palvero {

// "SYSFTM300D.dat", "SYSFTM200D.dat"
std::string_view SetupFileName(TRadioModel model);

// The model whose setup file this is by its name (ModelFromFileName,
// keys/KeyFunctionTable.h: /media/card/sysftm200d.DAT), or by the name of a
// kept copy of one (SYSFTM300D-20261217-143012-1a2b3c4d.dat); nullopt for
// any other name.
std::optional<TRadioModel> ModelOfFile(std::string_view path);

}  // namespace palvero
