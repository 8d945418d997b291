/*
 * Each editor call to the view is written down as text through Note, which first checks that the
 * editor's file stays open while the hex view holds the stream ShowFile lent it; HideFile gives
 * the stream back. The selectors live in a map keyed by model and key. Choose, Type, ShowUnlisted,
 * SelectRow and the readers work on the checked model, while SelectStartRow may set any model's.
 * ShowModel switches the checked model unless RefuseModel is armed. Take hands over the calls
 * written so far and starts an empty list.
 */
#include "RecordingView.h"

#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

#include "base/Exceptions.h"

namespace palvero::test {

// Any value other than FTM200 is named "FTM 300".
const char* NameOf(TRadioModel model) { return model == TRadioModel::FTM200 ? "FTM 200" : "FTM 300"; }

const char* NameOf(TTextLine line) {
  switch (line) {
    case TTextLine::Status: return "Status";
    case TTextLine::Size: return "Size";
    case TTextLine::File: return "File";
    case TTextLine::Model: return "Model";
  }
  // Reached only for a value outside the four listed enumerators.
  return "?";
}

// Every call the editor makes looks first at the stream the view holds.
void RecordingView::Note(std::string call) {
  // Runs before the call is recorded, so the failure names the first call that finds the file
  // closed under a lent stream.
  if (Lent && !File) ADD_FAILURE() << "The view holds a stream but was given no file to watch";
  if (Lent && File && !File->IsOpen())
    ADD_FAILURE() << "The file was closed while the hex view held its stream (found at " << call << ")";
  calls_.push_back(std::move(call));
}

// std::exchange leaves calls_ empty, so the next Take returns only calls made after this one.
std::vector<std::string> RecordingView::Take() { return std::exchange(calls_, {}); }

// The map's operator[] creates a selector with row -1 and empty text the first time a key is
// written.
RecordingView::TSelector& RecordingView::At(TRadioModel model, int key) { return selectors_[{model, key}]; }

const RecordingView::TSelector& RecordingView::At(TRadioModel model, int key) const {
  const auto found = selectors_.find({model, key});
  // The const readers never create a selector: reading one the editor never set throws instead of
  // answering with a default.
  if (found == selectors_.end()) throw std::logic_error("a selector the editor never set");
  return found->second;
}

// Records no call, because this is the user's action and not the editor's.
void RecordingView::Choose(int key, int row) {
  TSelector& selector = At(Checked, key);
  selector.Row = row;
  selector.Text = TKeyFunctionTable::ForModel(Checked).Name(row);
}

// Row -1 means no row is selected, and the typed text stands in the selector.
void RecordingView::Type(int key, const std::string& text) { At(Checked, key) = {-1, text}; }

std::vector<std::string> RecordingView::Shown() const {
  std::vector<std::string> shown;
  // Goes through SelectorText, so it throws if the editor never set any of the keys.
  for (int k = 0; k < TSetupFile::KeyCount; ++k) shown.push_back(SelectorText(k));
  return shown;
}

std::vector<int> RecordingView::Rows() const {
  std::vector<int> rows;
  for (int k = 0; k < TSetupFile::KeyCount; ++k) rows.push_back(SelectedRow(k));
  return rows;
}

int RecordingView::SelectedRow(int key) const { return At(Checked, key).Row; }

std::string RecordingView::SelectorText(int key) const { return At(Checked, key).Text; }

void RecordingView::SelectRow(int key, int row) {
  Note("SelectRow(" + std::to_string(key) + ", " + std::to_string(row) + ")");
  Choose(key, row);
}

void RecordingView::SelectStartRow(TRadioModel model, int key, int row) {
  Note("SelectStartRow(" + std::string(NameOf(model)) + ", " + std::to_string(key) + ", " + std::to_string(row) +
       ")");
  // Name throws EListError for a row outside the model's table, after the call has already been
  // noted.
  At(model, key) = {row, std::string(TKeyFunctionTable::ForModel(model).Name(row))};
}

void RecordingView::ShowUnlisted(int key, const std::string& text) {
  Note("ShowUnlisted(" + std::to_string(key) + ", " + text + ")");
  At(Checked, key) = {-1, text};
}

void RecordingView::CloseLists() { Note("CloseLists()"); }

void RecordingView::ShowModel(TRadioModel model) {
  Note("ShowModel(" + std::string(NameOf(model)) + ")");
  // The refusal fires once: the flag is cleared before the throw, and Checked keeps its old model.
  if (RefuseModel) {
    RefuseModel = false;
    throw Exception("Unable to create control ComboBox7");
  }
  Checked = model;
}

void RecordingView::ShowLanguage(TUiLanguage language) {
  Note(std::string("ShowLanguage(") + (language == TUiLanguage::Polish ? "Polish" : "English") + ")");
}

void RecordingView::SetCaption(const char* name, const std::string& caption) {
  Note("SetCaption(" + std::string(name) + ", " + caption + ")");
}

void RecordingView::SetLine(TTextLine line, const std::string& text) {
  Note("SetLine(" + std::string(NameOf(line)) + ", " + text + ")");
  Lines[line] = text;
}

void RecordingView::RepaintLine(TTextLine line) { Note("RepaintLine(" + std::string(NameOf(line)) + ")"); }

void RecordingView::SetSaveEnabled(bool enabled) {
  Note(std::string("SetSaveEnabled(") + (enabled ? "true" : "false") + ")");
  SaveEnabled = enabled;
}

void RecordingView::ShowFile(const TReadOnlyStream& stream, const THexArea& area) {
  Note("ShowFile(" + std::to_string(area.Start) + ", " + std::to_string(area.Length) + ", " +
       std::to_string(area.IndentLines) + ", " + std::to_string(area.IndentChars) + ")");
  // Only the address is kept, so the stream must outlive the lending; from here on every Note
  // checks the file.
  Lent = &stream;
}

void RecordingView::HideFile() {
  Note("HideFile()");
  Lent = nullptr;
}

std::optional<std::string> RecordingView::ChooseFile(const TOpenPreset& preset) {
  Note("ChooseFile(" + preset.FileName + ", " + preset.FilterName + ", " + preset.FilterMask + ")");
  // Answer is used once, and later dialogs answer with a cancel unless the test sets Answer again.
  return std::exchange(Answer, std::nullopt);
}

void RecordingView::ShowMessage(const std::string& text) { Note("ShowMessage(" + text + ")"); }

void RecordingView::CloseWindow() { Note("CloseWindow()"); }

}  // namespace palvero::test
