// palvero-keys: the microphone keys from a terminal (cli/KeysCommand.h).
#include <clocale>
#include <string>
#include <vector>

#include "cli/Console.h"

#ifdef _WIN32
#include "base/Utf.h"

// Wide arguments: a file name in any script arrives whole, as UTF-8 inside.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(palvero::Narrow(argv[i]));
#else
int main(int argc, char** argv) {
  // The system's words for errors (strerror) in the user's language.
  std::setlocale(LC_MESSAGES, "");
  std::setlocale(LC_CTYPE, "");
  std::vector<std::string> args(argv + 1, argv + argc);
#endif
  palvero::cli::TStandardConsole console;
  palvero::cli::TRunSettings settings;
  settings.Language = palvero::cli::UserLanguage();
  return palvero::cli::RunKeys(args, console, settings);
}
