#pragma once
// What the error box says, on every platform: the error's own text with a
// full stop, an empty line, then what its two buttons do.
#include <exception>
#include <string>

namespace palvero {

// The exit code of a process that Abort in the error box ended, on every
// platform, unlike any other end of it: 0 and 1 from the program's main
// function, 3 from abort() on Windows, a test program's 1 for a failed test.
inline constexpr unsigned kAbortExitCode = 0xAB;

inline constexpr char ErrorBoxButtonsText[] =
    "Press OK to ignore and risk data corruption.\nPress Abort to kill the program.";

// The text an exception carries ("Unknown error" when it carries none).
inline std::string ExceptionText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "Unknown error";
}

inline std::string ErrorBoxContent(const std::string& message) {
  std::string text = message;
  if (text.empty() || text.back() != '.') text += '.';
  return text + "\n\n" + ErrorBoxButtonsText;
}

}  // namespace palvero
