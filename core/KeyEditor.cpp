#include "KeyEditor.h"

#include <cstdio>
#include <initializer_list>
#include <stdexcept>

#include "keys/Backups.h"
#include "keys/SetupFileName.h"
#include "resources/Version.h"

namespace palvero {
namespace {

// What the commands write. Only this file names them: a front end shows
// them as the editor hands them over.
constexpr TTextPair kSizeUnit{" bytes", " bajty"};
constexpr TTextPair kLoaded{"Loaded", "Plik wczytany"};
constexpr TTextPair kSaved{"Saved", "Plik zapisany"};
constexpr const char* kReloading = "Reloading...";
// A key code that names no function of the checked model, shown in its
// selector and kept; %s is the code as two hex digits.
constexpr TTextPair kUnlistedCode{"Code %s (not in the list)", "Kod %s (spoza listy)"};
// %d is the program's bits.
constexpr TTextPair kAboutWindows{
    PALVERO_TITLE ", the %d-bit version for Windows, written by the " PALVERO_PRODUCT_NAME " developers.",
    PALVERO_TITLE ", wersja %d-bitowa dla Windows, autorzy: zespół " PALVERO_PRODUCT_NAME "."};
constexpr TTextPair kAboutLinux{
    PALVERO_TITLE ", the native %d-bit edition for Linux, written by the " PALVERO_PRODUCT_NAME " developers.",
    PALVERO_TITLE ", natywna wersja %d-bitowa dla Linuksa, autorzy: zespół " PALVERO_PRODUCT_NAME "."};

// A save whose check could not read the file again wrote nothing and keeps
// the file and the choices shown, so Save again is what helps; an open would
// drop the choices. %1 is the path, %2 the Save button's caption.
constexpr TTextPair kCheckUnread{
    "The file \"%1\" could not be read to check it before the save; nothing was written, and your choices are "
    "kept. Once the file can be read again, press \"%2\" again",
    "Nie udało się odczytać pliku \"%1\", aby sprawdzić go przed zapisem; nic nie zostało zapisane, a Twoje wybory "
    "są zachowane. Gdy plik znów da się odczytać, naciśnij ponownie \"%2\""};

// Linux: under the open dialog while its folder holds names that are not
// UTF-8, which the dialog leaves out; %d is how many.
constexpr TTextPair kNamesNotShown{
    "This folder holds names that are not UTF-8 (%d), which this dialog cannot show: mount the card with the "
    "utf8 option, or rename them.",
    "Ten folder zawiera nazwy spoza UTF-8 (%d), których to okno nie może pokazać: zamontuj kartę z opcją utf8 "
    "albo zmień ich nazwy."};

// The system refused the windows of a model's selectors; %s is the model.
constexpr TTextPair kSelectorsRefused{"Unable to create the %s key selectors",
                                      "Nie można utworzyć list wyboru klawiszy %s"};

std::string UnlistedCodeText(std::uint8_t code, TUiLanguage language) {
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(code));
  char text[64];
  std::snprintf(text, sizeof text, kUnlistedCode.In(language), hex);
  return text;
}

// The pattern with %1, %2, ... each replaced by its argument.
std::string Filled(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
  std::string text;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    const bool argument = pattern[at] == '%' && at + 1 < pattern.size() && pattern[at + 1] >= '1' &&
                          static_cast<std::size_t>(pattern[at + 1] - '1') < arguments.size();
    if (!argument) {
      text += pattern[at];
      continue;
    }
    text += arguments.begin()[pattern[at + 1] - '1'];
    ++at;
  }
  return text;
}

// The caption of the button that saves, in a language.
std::string SaveCaption(TUiLanguage language) {
  for (const ui::TControlRow& row : ui::Controls())
    if (row.Command == TCommand::Save) return row.Caption.In(language);
  throw std::logic_error("The window has no button that saves");
}

// What a text line shows before any command wrote it, in a language.
std::string LineCaption(TTextLine line, TUiLanguage language) {
  return ui::LineControl(line).Caption.In(language);
}

TCommand CommandOf(std::string_view name) {
  for (const ui::TControlRow& row : ui::Controls())
    if (name == row.Name && row.Command != TCommand::None) return row.Command;
  for (const ui::TMenuRow& row : ui::Menus())
    if (name == row.Name && row.Command != TCommand::None) return row.Command;
  throw std::out_of_range("The window has no command named " + std::string(name));
}

}  // namespace

TKeyEditor::TKeyEditor(TEditorView& view, TPlatform platform, int bits)
    : view_(view), platform_(platform), bits_(bits) {}

TOpenPreset TKeyEditor::OpenPreset() const {
  const ui::TModelRow& row = ui::ModelRow(model_);
  return {row.Facts().FileName, row.FilterName, row.Facts().FileName};
}

std::string TKeyEditor::AboutText() const {
  const TTextPair& about = platform_ == TPlatform::Linux ? kAboutLinux : kAboutWindows;
  char text[200];
  std::snprintf(text, sizeof text, about.In(language_), bits_);
  return text;
}

std::string TKeyEditor::NamesNotShownText(int count) const {
  char text[400];
  std::snprintf(text, sizeof text, kNamesNotShown.In(language_), count);
  return text;
}

std::string TKeyEditor::SelectorsRefusedText(TRadioModel model) const {
  char text[200];
  std::snprintf(text, sizeof text, kSelectorsRefused.In(language_), RadioModel(model).Name);
  return text;
}

TKeyEditor::TCodeShown TKeyEditor::CodeText(TRadioModel model, std::uint8_t code, TUiLanguage language) {
  const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(model);
  if (const std::optional<int> row = table.Decode(code)) return {true, std::string(table.Name(*row))};
  return {false, UnlistedCodeText(code, language)};
}

std::vector<std::string> TKeyEditor::FunctionNames(TRadioModel model) {
  const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(model);
  std::vector<std::string> names;
  for (int row = 0; row < table.Count(); ++row) names.emplace_back(table.Name(row));
  return names;
}

void TKeyEditor::Start() {
  for (const ui::TModelRow& model : ui::Models())
    for (int k = 0; k < TSetupFile::KeyCount; ++k)
      view_.SelectStartRow(model.Model, k, TKeyFunctionTable::DefaultRows[static_cast<std::size_t>(k)]);
  view_.ShowModel(model_);
  view_.SetLine(TTextLine::Model, RadioModel(model_).Name);
  view_.ShowLanguage(language_);
  view_.SetSaveEnabled(false);
}

void TKeyEditor::Run(std::string_view row) {
  switch (CommandOf(row)) {
    case TCommand::Open:
      if (const std::optional<std::string> path = view_.ChooseFile(OpenPreset())) Open(*path);
      return;
    case TCommand::Save: Save(); return;
    case TCommand::Close: view_.CloseWindow(); return;
    case TCommand::About: view_.ShowMessage(AboutText()); return;
    case TCommand::Model:
      for (const ui::TModelRow& model : ui::Models())
        if (row == model.Entry) return SelectModel(model.Model);
      break;
    case TCommand::Language:
      for (const ui::TLanguageRow& language : ui::Languages())
        if (row == language.Entry) return SelectLanguage(language.Language);
      break;
    case TCommand::None: break;
  }
  throw std::logic_error("The entry " + std::string(row) + " names no model or language");
}

// The hex view lets go of the stream before the file is closed.
void TKeyEditor::Release() {
  view_.HideFile();
  lent_.reset();
  setupFile_.Close();
  view_.SetSaveEnabled(false);
}

void TKeyEditor::Open(const std::string& path) { OpenAs(path, TFileAccess::ReadWrite); }

void TKeyEditor::OpenToRead(const std::string& path) { OpenAs(path, TFileAccess::Read); }

void TKeyEditor::OpenAs(const std::string& path, TFileAccess access) {
  const TUiLanguage language = language_;
  if (setupFile_.IsOpen()) Release();
  // The codes the last file held are not this one's: a selector that shows
  // one of them as typed text saves nothing.
  unlisted_ = {};
  setupFile_.Open(path, access);
  view_.SetLine(TTextLine::File, path);
  view_.RepaintLine(TTextLine::File);
  view_.SetLine(TTextLine::Size, LineCaption(TTextLine::Size, language) + std::to_string(setupFile_.Size()) +
                                     kSizeUnit.In(language));
  view_.RepaintLine(TTextLine::Status);
  setupFile_.Load();
  ShowStatus(kLoaded.In(language));

  const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(model_);
  for (int k = 0; k < TSetupFile::KeyCount; ++k) {
    const std::uint8_t code = setupFile_.KeyCode(k);
    const std::size_t key = static_cast<std::size_t>(k);
    if (const std::optional<int> row = table.Decode(code)) {
      view_.SelectRow(k, *row);
    } else {
      unlisted_[key] = code;
      view_.ShowUnlisted(k, UnlistedCodeText(code, language));
    }
  }
  // The image is complete: the file can be saved even when the hex view
  // cannot show it.
  view_.SetSaveEnabled(!setupFile_.ReadOnly());
  view_.ShowFile(lent_.emplace(*setupFile_.SetupStream()), KeyArea);
}

void TKeyEditor::OpenFromCommandLine(const std::vector<std::string>& paths,
                                     const std::function<void(const char* entry)>& click) {
  if (paths.size() != 1) return;
  const std::optional<TRadioModel> named = ModelFromFileName(paths.front());
  if (named && *named != model_) click(ui::ModelEntry(*named));
  Open(paths.front());
}

void TKeyEditor::OpenDropped(const std::vector<std::string>& paths) {
  if (paths.size() == 1) Open(paths.front());
}

std::uint8_t TKeyEditor::CodeToSave(int key) const {
  const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(model_);
  const int row = view_.SelectedRow(key);
  if (row >= 0) return table.Encode(row);
  const std::string text = view_.SelectorText(key);
  for (int r = 0; r < table.Count(); ++r)
    if (table.Name(r) == text) return table.Encode(r);
  const std::optional<std::uint8_t>& unlisted = unlisted_[static_cast<std::size_t>(key)];
  if (unlisted && text == UnlistedCodeText(*unlisted, language_)) return *unlisted;
  return table.Encode(row);  // no row: EListError(-1)
}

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

void TKeyEditor::Write(const std::array<std::uint8_t, TSetupFile::KeyCount>& codes) {
  for (int k = 0; k < TSetupFile::KeyCount; ++k) setupFile_.SetKeyCode(k, codes[static_cast<std::size_t>(k)]);
  const std::string before = status_;
  ShowStatus(kReloading);
  view_.RepaintLine(TTextLine::Status);
  try {
    setupFile_.WriteBack();
  } catch (const ECheckReadError& error) {
    RefusedSave(before);
    throw Exception(Filled(kCheckUnread.In(language_), {error.Path(), SaveCaption(language_)}));
  } catch (const EFileChangedError&) {
    RefusedSave(before);
    throw;
  } catch (const EBackupError&) {
    RefusedSave(before);
    throw;
  }
  ShowStatus(kSaved.In(language_));
  Release();
}

// A save refused before its first byte reached the file (the file is no
// longer as loaded, or its copy could not be kept) leaves the status line as
// it was, as a save refused for a selector without a row does: "Reloading..."
// stays only after a write that failed part-way. Left so by an earlier save,
// it is cleared, for nothing is being written.
void TKeyEditor::RefusedSave(const std::string& before) {
  ShowStatus(before == kReloading ? std::string() : before);
}

void TKeyEditor::ShowStatus(const std::string& text) {
  view_.SetLine(TTextLine::Status, text);
  status_ = text;
}

void TKeyEditor::SelectModel(TRadioModel model) {
  view_.ShowModel(model);  // all of it or nothing: nothing below has changed yet
  view_.SetLine(TTextLine::Model, RadioModel(model).Name);
  model_ = model;
  unlisted_ = {};
  for (int k = 0; k < TSetupFile::KeyCount; ++k)
    view_.SelectRow(k, TKeyFunctionTable::DefaultRows[static_cast<std::size_t>(k)]);
  view_.SetLine(TTextLine::File, LineCaption(TTextLine::File, language_));
  view_.SetLine(TTextLine::Size, LineCaption(TTextLine::Size, language_));
  ShowStatus("");
  view_.RepaintLine(TTextLine::Status);
  Release();
}

void TKeyEditor::SelectLanguage(TUiLanguage language) {
  const TUiLanguage before = language_;
  view_.ShowLanguage(language);
  language_ = language;
  ShowStatus("");
  view_.SetLine(TTextLine::Size, LineCaption(TTextLine::Size, language));
  view_.SetLine(TTextLine::File, LineCaption(TTextLine::File, language));
  for (const ui::TControlRow& control : ui::Controls())
    if (control.Use == ui::TCaptionUse::Translated)
      view_.SetCaption(control.Name, control.Caption.In(language));
  for (const ui::TMenuRow& entry : ui::Menus())
    if (entry.Translated) view_.SetCaption(entry.Name, entry.Caption.In(language));
  // A code shown as not in the list is shown in the new language.
  for (int k = 0; k < TSetupFile::KeyCount; ++k) {
    const std::optional<std::uint8_t>& unlisted = unlisted_[static_cast<std::size_t>(k)];
    if (unlisted && view_.SelectedRow(k) < 0 &&
        view_.SelectorText(k) == UnlistedCodeText(*unlisted, before))
      view_.ShowUnlisted(k, UnlistedCodeText(*unlisted, language));
  }
  Release();
}

TSettingsCommands TKeyEditor::SettingsCommands(std::function<void(const char* entry)> click) const {
  TSettingsCommands commands;
  for (const ui::TModelRow& model : ui::Models())
    commands.Models.push_back({model.Token, [click, entry = model.Entry] { click(entry); }});
  for (const ui::TLanguageRow& language : ui::Languages())
    commands.Languages.push_back({language.Token, [click, entry = language.Entry] { click(entry); }});
  commands.ModelToken = [this] { return std::string(ui::ModelRow(model_).Token); };
  commands.LanguageToken = [this] { return std::string(ui::LanguageRow(language_).Token); };
  return commands;
}

}  // namespace palvero
