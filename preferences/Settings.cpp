#include "Settings.h"

namespace palvero {

void ReadSettings(const TSettingsCommands& commands, TSettingsStore& store) {
  if (!store.BeginRead()) return;
  // Stored preferences are a convenience: whatever goes wrong while applying
  // them leaves the window as it is, without a word to the user.
  try {
    const std::string model = store.ReadString(ModelValueName);
    if (model == Ftm200Token)
      commands.SelectFtm200();
    else if (model == Ftm300Token)
      commands.SelectFtm300();

    const std::string language = store.ReadString(LanguageValueName);
    if (language == EnglishToken)
      commands.SelectEnglish();
    else if (language == PolishToken)
      commands.SelectPolish();
  } catch (...) {
  }
}

void WriteSettings(const TSettingsCommands& commands, TSettingsStore& store) {
  if (!store.BeginWrite()) return;
  store.WriteString(ModelValueName, commands.ModelToken());
  store.WriteString(LanguageValueName, commands.LanguageToken());
  store.EndWrite();
}

}  // namespace palvero
