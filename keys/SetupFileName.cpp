#include "SetupFileName.h"

#include <string>

#include "keys/Backups.h"

namespace palvero {

std::string_view SetupFileName(TRadioModel model) {
  return model == TRadioModel::FTM200 ? "SYSFTM200D.dat" : "SYSFTM300D.dat";
}

std::optional<TRadioModel> ModelOfFile(std::string_view path) {
  if (const std::optional<TRadioModel> model = ModelFromFileName(path)) return model;
#ifdef _WIN32
  const std::size_t cut = path.find_last_of("\\/:");
#else
  const std::size_t cut = path.rfind('/');
#endif
  const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
  if (const std::optional<TKeptCopyName> kept = ParseKeptCopyFileName(name))
    return ModelFromFileName(kept->Source + kept->Extension);
  return std::nullopt;
}

}  // namespace palvero
