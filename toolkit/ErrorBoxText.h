#pragma once
// What the error box says, on every platform: the error's own text with a
// full stop, an empty line, then what its two buttons do.
#include <string>

namespace palvero {

inline constexpr char ErrorBoxButtonsText[] =
    "Press OK to ignore and risk data corruption.\nPress Abort to kill the program.";

inline std::string ErrorBoxContent(const std::string& message) {
  std::string text = message;
  if (text.empty() || text.back() != '.') text += '.';
  return text + "\n\n" + ErrorBoxButtonsText;
}

}  // namespace palvero
