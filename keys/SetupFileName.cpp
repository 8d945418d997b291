#include "SetupFileName.h"

#include <string>

#include "keys/Backups.h"

namespace palvero {
namespace {

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

constexpr TRadioModel kModels[] = {TRadioModel::FTM300, TRadioModel::FTM200};

}  // namespace

std::string_view SetupFileName(TRadioModel model) {
  return model == TRadioModel::FTM200 ? "SYSFTM200D.dat" : "SYSFTM300D.dat";
}

std::optional<TRadioModel> ModelOfFile(std::string_view path) {
#ifdef _WIN32
  const std::size_t cut = path.find_last_of("\\/:");
#else
  const std::size_t cut = path.rfind('/');
#endif
  const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
  for (TRadioModel model : kModels)
    if (SameLetters(name, SetupFileName(model))) return model;
  if (const std::optional<TKeptCopyName> kept = ParseKeptCopyFileName(name))
    for (TRadioModel model : kModels)
      if (SameLetters(kept->Source + kept->Extension, SetupFileName(model))) return model;
  return std::nullopt;
}

}  // namespace palvero
