#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "cli/Console.h"

namespace palvero::cli {
namespace {

// What cannot be written (a closed pipe) is dropped: the exit code still tells.
void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace

void TStandardConsole::Out(std::string_view text) { WriteAll(STDOUT_FILENO, text); }
void TStandardConsole::Err(std::string_view text) { WriteAll(STDERR_FILENO, text); }

TUiLanguage LanguageOfLocale(std::string_view locale) {
  const bool polish = locale.starts_with("pl") &&
                      (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@');
  return polish ? TUiLanguage::Polish : TUiLanguage::English;
}

TUiLanguage UserLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(name); value && *value) return LanguageOfLocale(value);
  return TUiLanguage::English;
}

}  // namespace palvero::cli
