#include "Settings.h"

namespace palvero {

void ReadSettings(const TSettingsCommands& commands, TSettingsStore& store) {
  if (!store.BeginRead()) return;
  // Stored preferences are a convenience: whatever goes wrong while applying
  // them leaves the window as it is, without a word to the user.
  try {
    const auto apply = [](const std::vector<TSettingsChoice>& choices, const std::string& token) {
      for (const TSettingsChoice& choice : choices)
        if (token == choice.Token) return choice.Select();
    };
    apply(commands.Models, store.ReadString(ModelValueName));
    apply(commands.Languages, store.ReadString(LanguageValueName));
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
