// Whether a command line names anything after the program: read by the rule
// the shell reads the program's own name with, so that a plain start never
// loads the shell to learn that it was given nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/Utf.h"
#include "toolkit/Shell.h"

namespace palvero::test {
namespace {

TEST(ShellCommandLine, ArgumentsAfterTheProgramsNameAreSeenAsTheShellSplitsThem) {
  const struct {
    const wchar_t* line;
    bool arguments;
  } cases[] = {
      {L"", false},
      {L"palvero.exe", false},
      {L"palvero.exe   \t ", false},
      {L"palvero.exe SYSFTM300D.dat", true},
      {L"palvero.exe\tx", true},
      {L"\"C:\\Program Files\\PALVERO\\palvero.exe\"", false},
      {L"\"C:\\Program Files\\PALVERO\\palvero.exe\"  ", false},
      {L"\"C:\\Program Files\\PALVERO\\palvero.exe\" \"D:\\karta źródłowa\\SYSFTM200D.dat\"", true},
      // A quote closes the name wherever it stands, and what follows is an argument.
      {L"\"C:\\PALVERO\\palvero.exe\"x", true},
      // A quote inside an unquoted name does not hide the blank after it.
      {L"C:\\PAL\"VERO\\palvero.exe file", true},
      {L"\"C:\\a name never closed", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell::HasArguments(c.line), c.arguments) << Narrow(c.line);
    // The shell's own split agrees: more than the program's name, or not.
    int count = 0;
    LPWSTR* split = shell::CommandLineToArgv(c.line, &count);
    ASSERT_NE(split, nullptr);
    LocalFree(split);
    if (*c.line) {
      EXPECT_EQ(count > 1, c.arguments) << Narrow(c.line);
    }
  }
}

}  // namespace
}  // namespace palvero::test
