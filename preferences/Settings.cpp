#include "Settings.h"

namespace palvero {

namespace {
// Stored preferences are a convenience: whatever goes wrong while applying
// one leaves the window as it is, without a word to the user.
template <typename Apply>
void Quietly(Apply&& apply) {
  try {
    apply();
  } catch (...) {
  }
}
}  // namespace

void ReadSettings(const TSettingsCommands& commands, TSettingsStore& store) {
  if (!store.BeginRead()) return;
  // The language does not hang on the model: an unreadable model, or one the
  // window could not switch to, still leaves the stored language to apply.
  const auto apply = [](const std::vector<TSettingsChoice>& choices, const std::string& token) {
    for (const TSettingsChoice& choice : choices)
      if (token == choice.Token) return choice.Select();
  };
  Quietly([&] { apply(commands.Models, store.ReadString(ModelValueName)); });
  Quietly([&] { apply(commands.Languages, store.ReadString(LanguageValueName)); });
}

void WriteSettings(const TSettingsCommands& commands, TSettingsStore& store) {
  if (!store.BeginWrite()) return;
  store.WriteString(ModelValueName, commands.ModelToken());
  store.WriteString(LanguageValueName, commands.LanguageToken());
  store.EndWrite();
}

}  // namespace palvero
