#pragma once
// The user's choices of radio model and language, kept between runs: read
// once when the main window opens, written when it closes. Where they are kept
// is the platform's: HKEY_CURRENT_USER\PALVERO on Windows (TRegistryStore), a
// file in the user's configuration folder on Linux (TConfigFileStore). The
// rules of the two passes are the same on both.
#include <functional>
#include <string>
#include <vector>

namespace palvero {

// A value the preferences can store, and what applying it does.
struct TSettingsChoice {
  const char* Token;            // as stored: "menuitem13", "PL"
  std::function<void()> Select;  // runs the click of its menu entry
};

// What the stored preferences ask of the main window: a choice per radio
// model and per language, and the tokens of the ones checked.
struct TSettingsCommands {
  std::vector<TSettingsChoice> Models;
  std::vector<TSettingsChoice> Languages;
  std::function<std::string()> ModelToken;     // the checked model entry's
  std::function<std::string()> LanguageToken;  // the checked language entry's
};

inline constexpr char SettingsKeyName[] = "PALVERO";
inline constexpr char ModelValueName[] = "Model";
inline constexpr char LanguageValueName[] = "Lang";

// The stored texts, as the menu entries name them.
inline constexpr char Ftm200Token[] = "menuitem13";
inline constexpr char Ftm300Token[] = "menuitem16";
inline constexpr char EnglishToken[] = "EN";
inline constexpr char PolishToken[] = "PL";

// Where the two values live. One object serves one pass, a read or a write.
class TSettingsStore {
 public:
  virtual ~TSettingsStore() = default;

  // Readies the store for reading; false when there is nothing to read. Its
  // errors reach the caller (the registry key that cannot be created).
  virtual bool BeginRead() = 0;
  // The value's text; empty when it is missing or has no data. Raises for a
  // value that cannot be read as text.
  virtual std::string ReadString(const char* name) = 0;

  // Readies the store for writing; false when nothing is to be written.
  virtual bool BeginWrite() = 0;
  // Raises when the store refuses the value.
  virtual void WriteString(const char* name, const std::string& text) = 0;
  // After the writes: raises unless what was written is stored for good.
  virtual void EndWrite() {}
};

// Readies the store (its errors raise, and nothing is read), then applies the
// stored model and then the stored language. Only a choice's exact token
// selects it. A value that cannot be read as text, or a command that raises,
// quietly ends the reading there.
void ReadSettings(const TSettingsCommands& commands, TSettingsStore& store);

// Stores the checked model and then the checked language, when the store
// takes writes. A refused write raises.
void WriteSettings(const TSettingsCommands& commands, TSettingsStore& store);

#ifdef _WIN32
// The same, through the registry: a pass of its own for each call. The key is
// created at start when it is missing, and never at close.
void ReadSettings(const TSettingsCommands& commands);
void WriteSettings(const TSettingsCommands& commands);
#endif

}  // namespace palvero
