// The error box's words, the same on every platform: the error's text with a
// full stop, an empty line, what the two buttons do.
#include "viewmodel/ErrorBoxText.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/Exceptions.h"

namespace palvero {
namespace {

TEST(ErrorBoxText, TheErrorWithAFullStopThenWhatTheButtonsDo) {
  const std::string buttons = "\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.";
  struct {
    const char* message;
    std::string content;
  } const cases[] = {
      {"Stream read error", "Stream read error." + buttons},
      {"Ends in a stop.", "Ends in a stop." + buttons},
      {"", "." + buttons},
      {"Two stops..", "Two stops.." + buttons},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorBoxContent(c.message), c.content) << c.message;
}

TEST(ErrorBoxText, AnExceptionsTextOrUnknownError) {
  EXPECT_EQ(ExceptionText(std::make_exception_ptr(EReadError())), "Stream read error");
  EXPECT_EQ(ExceptionText(std::make_exception_ptr(std::runtime_error("plain"))), "plain");
  EXPECT_EQ(ExceptionText(std::make_exception_ptr(42)), "Unknown error");
}

}  // namespace
}  // namespace palvero
