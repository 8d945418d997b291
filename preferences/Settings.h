#pragma once
// The user's choices of radio model and language, kept between runs under
// HKEY_CURRENT_USER\PALVERO: read once when the main window opens, written
// when it closes.
#include <functional>
#include <string>

namespace palvero {

// What the stored preferences ask of the main window.
struct TSettingsCommands {
  std::function<void()> SelectFtm200;   // runs the click of the "FTM 200" menu entry (MenuItem13)
  std::function<void()> SelectFtm300;   // MenuItem16
  std::function<void()> SelectEnglish;  // MenuItem7
  std::function<void()> SelectPolish;   // MenuItem9
  std::function<std::string()> ModelToken;     // Ftm200Token or Ftm300Token: the checked model entry
  std::function<std::string()> LanguageToken;  // EnglishToken or PolishToken: the checked language entry
};

inline constexpr char SettingsKeyName[] = "PALVERO";
inline constexpr char ModelValueName[] = "Model";
inline constexpr char LanguageValueName[] = "Lang";

// The stored texts, as the menu entries name them.
inline constexpr char Ftm200Token[] = "menuitem13";
inline constexpr char Ftm300Token[] = "menuitem16";
inline constexpr char EnglishToken[] = "EN";
inline constexpr char PolishToken[] = "PL";

// Creates the key when it is missing (a failure raises, and nothing is read),
// then applies the stored model and then the stored language. Only the exact
// tokens select anything. A value that cannot be read as text, or a command
// that raises, quietly ends the reading there.
void ReadSettings(const TSettingsCommands& commands);

// Stores the checked model and language in the key, when the key exists; it
// is never created here. A refused write raises.
void WriteSettings(const TSettingsCommands& commands);

}  // namespace palvero
