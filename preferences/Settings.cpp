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
  Quietly([&] {
    const std::string model = store.ReadString(ModelValueName);
    if (model == Ftm200Token)
      commands.SelectFtm200();
    else if (model == Ftm300Token)
      commands.SelectFtm300();
  });
  Quietly([&] {
    const std::string language = store.ReadString(LanguageValueName);
    if (language == EnglishToken)
      commands.SelectEnglish();
    else if (language == PolishToken)
      commands.SelectPolish();
  });
}

void WriteSettings(const TSettingsCommands& commands, TSettingsStore& store) {
  if (!store.BeginWrite()) return;
  store.WriteString(ModelValueName, commands.ModelToken());
  store.WriteString(LanguageValueName, commands.LanguageToken());
  store.EndWrite();
}

}  // namespace palvero
