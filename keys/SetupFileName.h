#pragma once
// The names the radios give their setup files, and the model a file's name
// tells.
#include <optional>
#include <string>
#include <string_view>

#include "keys/KeyFunctionTable.h"

namespace palvero {

// "SYSFTM300D.dat", "SYSFTM200D.dat"
std::string_view SetupFileName(TRadioModel model);

// The last part of a path: after the last slash, and on Windows after a
// backslash or a drive's colon too.
std::string_view FileNameOf(std::string_view path);

// name in folder, with the platform's separator between them.
std::string PathInFolder(std::string_view folder, std::string_view name);

// The model whose setup file the path's last part names, SetupFileName in any
// case (a FAT card may show sysftm300d.dat); nullopt for any other name.
std::optional<TRadioModel> ModelFromFileName(std::string_view path);

// ModelFromFileName, or the model of the file a kept copy's name was made
// from (SYSFTM300D-20261217-143012-1a2b3c4d.dat); nullopt for any other name.
std::optional<TRadioModel> ModelOfFile(std::string_view path);

}  // namespace palvero
