#pragma once
// The key editor's view without a window: what the editor shows is recorded
// (a row or a text per key, the three lines), and the rows the command line
// chooses are what the selectors answer, as a user's choices in the window.
#include <array>
#include <string>
#include <vector>

#include "window/KeyEditor.h"

namespace palvero::cli {

class THeadlessView final : public TEditorView {
 public:
  int SelectedRow(int key) const override;
  std::string SelectorText(int key) const override;
  void SelectRow(int key, int row) override;
  void ShowUnlisted(int key, const std::string& text) override;
  void CloseLists() override {}
  void ShowModel(TRadioModel model) override;
  void ShowLanguage(TUiLanguage) override {}
  void SetCaption(const char*, const std::string&) override {}
  void SetLine(TTextLine line, const std::string& text) override;
  void RepaintLine(TTextLine) override {}
  void SetSaveEnabled(bool) override {}
  void ShowFile(TStream*) override {}

  const std::string& Line(TTextLine line) const;

 private:
  struct TSelector {
    int Row = -1;
    std::string Text;  // shown while no row is selected
  };
  std::array<TSelector, TSetupFile::KeyCount> selectors_{};
  std::vector<std::string> names_;
  std::array<std::string, 3> lines_{};
};

}  // namespace palvero::cli
