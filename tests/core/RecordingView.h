#pragma once
// A window with no window: it shows what the editor asks by writing down each
// call (the questions it answers are not written down), and keeps what a
// window's selectors would hold so that it can answer them. A test types into
// a selector, answers the open dialog and can make the next model switch fail
// as a window's would when the system refuses its selectors. Like a hex view
// over a closed file, it fails the test when the editor closes the file while
// the view still holds its stream.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/KeyEditor.h"

namespace palvero::test {

class RecordingView : public TEditorView {
 public:
  // The calls since the last Take, e.g. "SetLine(Status, Loaded)".
  std::vector<std::string> Take();

  // What a user does.
  void Choose(int key, int row);                     // a row of the checked model's selector
  void Type(int key, const std::string& text);       // text over it: no row selected
  std::vector<std::string> Shown() const;            // what P1..P4 of the checked model show
  std::vector<int> Rows() const;

  std::optional<std::string> Answer;  // what ChooseFile answers (none: cancel)
  bool RefuseModel = false;           // the next ShowModel raises, changing nothing
  TRadioModel Checked = TRadioModel::FTM300;  // the model whose selectors are shown
  const TReadOnlyStream* Lent = nullptr;  // what the hex view holds
  // The editor's file. While the view holds its stream the file must stay
  // open: a call that finds it closed under the view fails the test.
  const TSetupFile* File = nullptr;
  bool SaveEnabled = true;

  int SelectedRow(int key) const override;
  std::string SelectorText(int key) const override;
  void SelectRow(int key, int row) override;
  void SelectStartRow(TRadioModel model, int key, int row) override;
  void ShowUnlisted(int key, const std::string& text) override;
  void CloseLists() override;
  void ShowModel(TRadioModel model) override;
  void ShowLanguage(TUiLanguage language) override;
  void SetCaption(const char* name, const std::string& caption) override;
  void SetLine(TTextLine line, const std::string& text) override;
  void RepaintLine(TTextLine line) override;
  void SetSaveEnabled(bool enabled) override;
  void ShowFile(const TReadOnlyStream& stream, const THexArea& area) override;
  void HideFile() override;
  std::optional<std::string> ChooseFile(const TOpenPreset& preset) override;
  void ShowMessage(const std::string& text) override;
  void CloseWindow() override;

  std::map<TTextLine, std::string> Lines;

 private:
  struct TSelector {
    int Row = -1;
    std::string Text;
  };
  TSelector& At(TRadioModel model, int key);
  const TSelector& At(TRadioModel model, int key) const;
  void Note(std::string call);

  std::map<std::pair<TRadioModel, int>, TSelector> selectors_;
  std::vector<std::string> calls_;
};

const char* NameOf(TRadioModel model);
const char* NameOf(TTextLine line);

}  // namespace palvero::test
