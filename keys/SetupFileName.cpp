/*
 * Turns a radio model into the name of its setup file, and turns the last part of a path back into
 * a model, looking both up in the RadioModels table. It also joins and splits paths with the
 * platform's separators. ModelOfFile tries the name itself first, and only then the name a kept
 * copy was made from.
 */
#include "SetupFileName.h"

#include "keys/Backups.h"
#include "keys/RadioModels.h"

namespace palvero {
namespace {

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string_view SetupFileName(TRadioModel model) { return RadioModel(model).FileName; }

std::string_view FileNameOf(std::string_view path) {
#ifdef _WIN32
  // On Windows "C:SYSFTM300D.dat" gives "SYSFTM300D.dat", because the drive colon ends the folder
  // part.
  const std::size_t cut = path.find_last_of("\\/:");
#else
  const std::size_t cut = path.rfind('/');
#endif
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string PathInFolder(std::string_view folder, std::string_view name) {
#ifdef _WIN32
  constexpr char kSeparator = '\\';
#else
  constexpr char kSeparator = '/';
#endif
  std::string path(folder);
  // A folder that already ends in either slash gets no second one; an empty folder gives the name
  // alone.
  if (!path.empty() && path.back() != kSeparator && path.back() != '/') path += kSeparator;
  return path += name;
}

std::optional<TRadioModel> ModelFromFileName(std::string_view path) {
  const std::string_view name = FileNameOf(path);
  for (const TRadioModelRow& row : RadioModels())
    if (SameLetters(name, row.FileName)) return row.Model;
  return std::nullopt;
}

std::optional<TRadioModel> ModelOfFile(std::string_view path) {
  if (const std::optional<TRadioModel> model = ModelFromFileName(path)) return model;
  if (const std::optional<TKeptCopyName> kept = ParseKeptCopyFileName(FileNameOf(path)))
    return ModelFromFileName(kept->Source + kept->Extension);
  return std::nullopt;
}

}  // namespace palvero
