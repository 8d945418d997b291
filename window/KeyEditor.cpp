/*
 * Carries out the window's file, model and language commands through the TEditorView it was given.
 * It keeps the checked model, the language and, for each key, a file code that no table row names.
 * Open decodes the file's codes with the checked model's TKeyFunctionTable. Save encodes what the
 * selectors show with the same table, and Save and SaveCodes both end in Write. Every command that
 * ends a file's use goes through Release, which takes the stream back from the hex view, closes
 * the file and disables saving.
 */
#include "KeyEditor.h"

#include <cstdio>

#include "keys/SetupFileName.h"
#include "window/WindowDescription.h"

namespace palvero {

// The filter is a single description|pattern pair whose pattern is the exact setup file name, so
// the dialog lists only files of that name.
TOpenPreset TKeyEditor::OpenPreset() const {
  const std::string name(SetupFileName(model_));
  return {name, (model_ == TRadioModel::FTM200 ? "FTM-200|" : "FTM-300|") + name};
}

// hex[3] holds the two digits and the terminator, enough for any uint8_t. For example, 0x7F in
// English gives "Code 7F (not in the list)". A longer translated text is cut at 63 characters.
std::string TKeyEditor::UnlistedCodeText(std::uint8_t code, TUiLanguage language) {
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(code));
  char text[64];
  std::snprintf(text, sizeof text, texts::UnlistedCode.In(language), hex);
  return text;
}

// Listed is false exactly when the model's table decodes no row for the code.
TKeyEditor::TCodeShown TKeyEditor::CodeText(TRadioModel model, std::uint8_t code, TUiLanguage language) {
  const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(model);
  if (const std::optional<int> row = table.Decode(code)) return {true, std::string(table.Name(*row))};
  return {false, UnlistedCodeText(code, language)};
}

// The names are in row order, so a list index equals the row that SelectRow and Encode use.
std::vector<std::string> TKeyEditor::FunctionNames(TRadioModel model) {
  const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(model);
  std::vector<std::string> names;
  for (int row = 0; row < table.Count(); ++row) names.emplace_back(table.Name(row));
  return names;
}

// The hex view lets go of the stream before the file is closed.
void TKeyEditor::Release() {
  view_.ShowFile(nullptr);
  SetupFile.Close();
  view_.SetSaveEnabled(false);
}

void TKeyEditor::Open(const std::string& path) {
  // The language is read once, so every text of this open is in one language.
  const TUiLanguage language = language_;
  if (SetupFile.IsOpen()) Release();
  SetupFile.Open(path);
  view_.SetLine(TTextLine::File, path);
  view_.RepaintLine(TTextLine::File);
  view_.SetLine(TTextLine::Size, texts::Label5.In(language) + std::to_string(SetupFile.Size()) +
                                     texts::SizeUnit.In(language));
  // The line is painted before Load, which may take a while.
  view_.RepaintLine(TTextLine::Status);
  SetupFile.Load();
  view_.SetLine(TTextLine::Status, texts::Loaded.In(language));

  const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(model_);
  for (int k = 0; k < TSetupFile::KeyCount; ++k) {
    const std::uint8_t code = SetupFile.KeyCode(k);
    const std::size_t key = static_cast<std::size_t>(k);
    // A decoded code clears any unlisted value kept for the key. An undecoded one is kept, so a
    // save can write it back unchanged.
    if (const std::optional<int> row = table.Decode(code)) {
      unlisted_[key].reset();
      view_.SelectRow(k, *row);
    } else {
      unlisted_[key] = code;
      view_.ShowUnlisted(k, UnlistedCodeText(code, language));
    }
  }
  // The image is complete: the file can be saved even when the hex view
  // cannot show it.
  view_.SetSaveEnabled(true);
  view_.ShowFile(SetupFile.SetupStream());
}

void TKeyEditor::OpenFromCommandLine(const std::vector<std::string>& paths,
                                     const std::function<void(const char* entry)>& click) {
  if (paths.size() != 1) return;
  const std::optional<TRadioModel> named = ModelFromFileName(paths.front());
  // The model entry's click runs SelectModel before Open, so the file is decoded with its own
  // model's table. That click also releases any file open before.
  if (named && *named != model_) click(ui::ModelEntry(*named));
  Open(paths.front());
}

void TKeyEditor::OpenDropped(const std::vector<std::string>& paths) {
  if (paths.size() == 1) Open(paths.front());
}

// The code is looked up in four steps: the selected row, then a row whose name equals the typed
// text, then the kept unlisted code while its text is shown unchanged, then Encode(-1).
std::uint8_t TKeyEditor::CodeToSave(int key) const {
  const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(model_);
  const int row = view_.SelectedRow(key);
  if (row >= 0) return table.Encode(row);
  const std::string text = view_.SelectorText(key);
  for (int r = 0; r < table.Count(); ++r)
    if (table.Name(r) == text) return table.Encode(r);
  const std::optional<std::uint8_t>& unlisted = unlisted_[static_cast<std::size_t>(key)];
  // The text is compared in the current language, which is why SelectLanguage re-shows unlisted
  // codes in the new language.
  if (unlisted && text == UnlistedCodeText(*unlisted, language_)) return *unlisted;
  return table.Encode(row);  // no row: EListError(-1)
}

// Every key is encoded before any is returned, so one raising key leaves Save with nothing to
// write.
std::array<std::uint8_t, TSetupFile::KeyCount> TKeyEditor::CodesShown() const {
  std::array<std::uint8_t, TSetupFile::KeyCount> codes{};
  for (int k = 0; k < TSetupFile::KeyCount; ++k) codes[static_cast<std::size_t>(k)] = CodeToSave(k);
  return codes;
}

void TKeyEditor::Save() {
  // A list still down (Ctrl+S) is closed first: the save takes what is shown.
  view_.CloseLists();
  Write(CodesShown());
}

void TKeyEditor::SaveCodes(const std::array<std::uint8_t, TSetupFile::KeyCount>& codes) { Write(codes); }

// The codes go into the key area in memory first, and "Reloading..." is painted before WriteBack.
// If WriteBack raises, the status and Release lines are skipped, so the file stays open and
// savable.
void TKeyEditor::Write(const std::array<std::uint8_t, TSetupFile::KeyCount>& codes) {
  for (int k = 0; k < TSetupFile::KeyCount; ++k) SetupFile.SetKeyCode(k, codes[static_cast<std::size_t>(k)]);
  view_.SetLine(TTextLine::Status, texts::Reloading);
  view_.RepaintLine(TTextLine::Status);
  SetupFile.WriteBack();
  view_.SetLine(TTextLine::Status, texts::Saved.In(language_));
  Release();
}

void TKeyEditor::SelectModel(TRadioModel model) {
  view_.ShowModel(model);  // all of it or nothing: nothing below has changed yet
  model_ = model;
  // The kept codes belonged to the other model's table and file, so they are dropped.
  unlisted_ = {};
  for (int k = 0; k < TSetupFile::KeyCount; ++k)
    view_.SelectRow(k, TKeyFunctionTable::DefaultRows[static_cast<std::size_t>(k)]);
  view_.SetLine(TTextLine::File, texts::Label3.In(language_));
  view_.SetLine(TTextLine::Size, texts::Label5.In(language_));
  view_.SetLine(TTextLine::Status, "");
  view_.RepaintLine(TTextLine::Status);
  // Releasing here leaves no open file that the new model's default rows could be saved into.
  Release();
}

void TKeyEditor::SelectLanguage(TUiLanguage language) {
  // The old language is needed to recognise an unlisted text that is still shown as it was
  // written.
  const TUiLanguage before = language_;
  view_.ShowLanguage(language);
  language_ = language;
  view_.SetLine(TTextLine::Status, "");
  view_.SetLine(TTextLine::Size, texts::Label5.In(language));
  view_.SetLine(TTextLine::File, texts::Label3.In(language));
  for (const ui::TControlRow& control : ui::Controls())
    if (control.Use == ui::TCaptionUse::Translated)
      view_.SetCaption(control.Name, control.Caption.In(language));
  for (const ui::TMenuRow& entry : ui::Menus())
    if (entry.Translated) view_.SetCaption(entry.Name, entry.Caption.In(language));
  // A code shown as not in the list is shown in the new language.
  for (int k = 0; k < TSetupFile::KeyCount; ++k) {
    const std::optional<std::uint8_t>& unlisted = unlisted_[static_cast<std::size_t>(k)];
    // A key is re-shown only while it has no row and its text is unchanged, so text the user typed
    // stays as it is.
    if (unlisted && view_.SelectedRow(k) < 0 &&
        view_.SelectorText(k) == UnlistedCodeText(*unlisted, before))
      view_.ShowUnlisted(k, UnlistedCodeText(*unlisted, language));
  }
  Release();
}

// The four click commands hold their own copy of click. The two token commands capture this, so
// they must not outlive the editor.
TSettingsCommands TKeyEditor::SettingsCommands(std::function<void(const char* entry)> click) const {
  return {
      [click] { click(ui::ModelEntry(TRadioModel::FTM200)); },
      [click] { click(ui::ModelEntry(TRadioModel::FTM300)); },
      [click] { click(ui::LanguageEntry(TUiLanguage::English)); },
      [click] { click(ui::LanguageEntry(TUiLanguage::Polish)); },
      [this] { return std::string(model_ == TRadioModel::FTM200 ? Ftm200Token : Ftm300Token); },
      [this] { return std::string(language_ == TUiLanguage::Polish ? PolishToken : EnglishToken); },
  };
}

}  // namespace palvero
