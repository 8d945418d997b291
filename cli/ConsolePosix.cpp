#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/Exceptions.h"
#include "cli/Console.h"

namespace palvero::cli {
namespace {

// The bytes go out unbuffered, each write checked: a full disk or a closed
// descriptor is an error for standard output; for standard error it is lost.
bool WriteAll(int fd, std::string_view text, int& error) {
  while (!text.empty()) {
    const ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      error = put < 0 ? errno : EIO;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace

void TStandardConsole::Out(std::string_view text) {
  int error = 0;
  if (!WriteAll(STDOUT_FILENO, text, error)) throw EOutputError(SystemErrorText(error));
}

void TStandardConsole::Err(std::string_view text) {
  int error = 0;
  WriteAll(STDERR_FILENO, text, error);
}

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

std::optional<int> UtcOffsetMinutes(const TLocalTime& time) {
  tm local{};
  local.tm_year = time.Year - 1900;
  local.tm_mon = time.Month - 1;
  local.tm_mday = time.Day;
  local.tm_hour = time.Hour;
  local.tm_min = time.Minute;
  local.tm_sec = time.Second;
  local.tm_isdst = -1;  // the system knows whether summer time was on
  if (::mktime(&local) == static_cast<time_t>(-1)) return std::nullopt;
  return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace palvero::cli
