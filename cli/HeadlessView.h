#pragma once
// The key editor's view without a window: what the editor shows is recorded
// (a row or a text per key, the three lines) and answered back when the
// editor asks what its selectors show (CodesShown).
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/KeyEditor.h"

namespace palvero::cli {

class THeadlessView final : public TEditorView {
 public:
  int SelectedRow(int key) const override;
  std::string SelectorText(int key) const override;
  void SelectRow(int key, int row) override;
  // The command line shows one model, the one it chose: no start state.
  void SelectStartRow(TRadioModel, int, int) override {}
  void ShowUnlisted(int key, const std::string& text) override;
  void CloseLists() override {}
  void ShowModel(TRadioModel model) override;
  void ShowLanguage(TUiLanguage) override {}
  void SetCaption(const char*, const std::string&) override {}
  void SetLine(TTextLine line, const std::string& text) override;
  void RepaintLine(TTextLine) override {}
  void SetSaveEnabled(bool) override {}
  void ShowFile(const TReadOnlyStream&, const THexArea&) override {}
  void HideFile() override {}
  // It opens the files it is given; it has no dialog, box or window.
  std::optional<std::string> ChooseFile(const TOpenPreset&) override { return std::nullopt; }
  void ShowMessage(const std::string&) override {}
  void CloseWindow() override {}

  const std::string& Line(TTextLine line) const;

 private:
  struct TSelector {
    int Row = -1;
    std::string Text;  // shown while no row is selected
  };
  std::array<TSelector, TSetupFile::KeyCount> selectors_{};
  std::vector<std::string> names_;
  std::array<std::string, 4> lines_{};  // by TTextLine
};

}  // namespace palvero::cli
