/*
 * Looks up a radio model by its command-line token, and accepts the given token in capitals.
 */
#include "RadioModels.h"

namespace palvero {

std::optional<TRadioModel> ModelOfToken(std::string_view token) {
  for (const TRadioModelRow& row : RadioModels()) {
    const std::string_view wanted = row.Token;
    bool same = wanted.size() == token.size();
    for (std::size_t i = 0; same && i < token.size(); ++i) {
      const char c = token[i];
      // Only the given character is lowered; the row's token is compared as written.
      same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == wanted[i];
    }
    if (same) return row.Model;
  }
  return std::nullopt;
}

}  // namespace palvero
