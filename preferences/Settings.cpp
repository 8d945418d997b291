#include "Settings.h"

#include "Registry.h"

namespace palvero {

void ReadSettings(const TSettingsCommands& commands) {
  TRegistry registry;
  registry.CreateKey(SettingsKeyName);
  if (!registry.KeyExists(SettingsKeyName)) return;
  registry.OpenKey(SettingsKeyName);  // when refused, every read below finds nothing
  // Stored preferences are a convenience: whatever goes wrong while applying
  // them leaves the window as it is, without a word to the user.
  try {
    const std::string model = registry.ReadString(ModelValueName);
    if (model == Ftm200Token)
      commands.SelectFtm200();
    else if (model == Ftm300Token)
      commands.SelectFtm300();

    const std::string language = registry.ReadString(LanguageValueName);
    if (language == EnglishToken)
      commands.SelectEnglish();
    else if (language == PolishToken)
      commands.SelectPolish();
  } catch (...) {
  }
}

void WriteSettings(const TSettingsCommands& commands) {
  TRegistry registry;
  if (!registry.KeyExists(SettingsKeyName)) return;
  registry.OpenKey(SettingsKeyName);  // when refused, the first write raises
  registry.WriteString(ModelValueName, commands.ModelToken());
  registry.WriteString(LanguageValueName, commands.LanguageToken());
}

}  // namespace palvero
