#pragma once
// The process's own standard output and error, and the language the user
// asks programs to speak.
#include <string_view>

#include "cli/KeysCommand.h"

namespace palvero::cli {

class TStandardConsole final : public TConsole {
 public:
  void Out(std::string_view text) override;
  void Err(std::string_view text) override;
};

// Linux: the locale's language for messages (LC_ALL, else LC_MESSAGES, else
// LANG); Windows: the user's display language.
TUiLanguage UserLanguage();

#ifndef _WIN32
// Polish for a locale name of Polish (pl, pl_PL, pl_PL.UTF-8, pl_PL@euro),
// English for any other.
TUiLanguage LanguageOfLocale(std::string_view locale);
#endif

}  // namespace palvero::cli
