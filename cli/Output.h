#pragma once
// What the commands print, as documents: each command fills one, and one
// writer turns it into text for people (in the user's language) and one into
// JSON for programs. The JSON's fields are documented in palvero-keys(1) and
// docs/COMMAND-LINE.md; a field, once there, keeps its name and meaning, and
// DocumentVersion counts changes that a script could notice.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Languages.h"
#include "keys/Backups.h"
#include "keys/KeyFunctionTable.h"

namespace palvero::cli {

constexpr int DocumentVersion = 1;

// A key as shown: its code, the function it names (none for a code not in
// the model's list), and what the window shows for it.
struct TKeyShown {
  std::uint8_t Code = 0;
  std::optional<std::string> Function;
  std::optional<std::string> Text;  // none where the model is not known
};

struct TShowDocument {
  std::string Path;  // as given
  TRadioModel Model = DefaultRadioModel;
  std::array<TKeyShown, 4> Keys;
};

struct TListDocument {
  struct TFunction {
    std::string Name;
    std::uint8_t Code = 0;
  };
  struct TModel {
    TRadioModel Model = DefaultRadioModel;
    std::vector<TFunction> Functions;
  };
  std::vector<TModel> Models;
};

struct TBackupsDocument {
  struct TCopy {
    std::string File, Path;
    std::optional<TRadioModel> Model;
    TLocalTime Time;
    std::optional<int> UtcOffsetMinutes;  // of that local time; none when the system cannot tell
    std::uint32_t Checksum = 0;
    std::optional<std::array<TKeyShown, 4>> Keys;
    std::string Error;  // why Keys is empty
  };
  std::string Folder;
  std::vector<TCopy> Copies;
};

// For people: in the language given, as a terminal shows it.
std::string Text(const TShowDocument& document, TUiLanguage language);
std::string Text(const TListDocument& document, TUiLanguage language);
std::string Text(const TBackupsDocument& document, TUiLanguage language);

// For programs: one line of JSON, valid UTF-8 whatever the bytes of a path
// (each byte that is not part of UTF-8 becomes U+FFFD).
std::string Json(const TShowDocument& document);
std::string Json(const TListDocument& document);
std::string Json(const TBackupsDocument& document);

// A text as a JSON string.
std::string JsonString(std::string_view text);

}  // namespace palvero::cli
