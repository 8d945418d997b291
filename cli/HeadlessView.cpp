/*
 * Records what the key editor shows instead of drawing it: SelectRow and ShowUnlisted set a key's
 * selector, ShowModel loads the function names of the model, and SelectorText reads back a row's
 * name or the unlisted text. Keys outside 0..KeyCount-1 and rows outside the loaded names throw
 * EListError.
 */
#include "HeadlessView.h"

#include "base/Exceptions.h"

namespace palvero::cli {
namespace {

std::size_t Index(int key) {
  if (key < 0 || key >= TSetupFile::KeyCount) throw EListError(key);
  return static_cast<std::size_t>(key);
}

}  // namespace

int THeadlessView::SelectedRow(int key) const { return selectors_[Index(key)].Row; }

std::string THeadlessView::SelectorText(int key) const {
  const TSelector& selector = selectors_[Index(key)];
  // A row the current names do not reach shows the stored text instead, which SelectRow leaves
  // empty.
  if (selector.Row >= 0 && static_cast<std::size_t>(selector.Row) < names_.size())
    return names_[static_cast<std::size_t>(selector.Row)];
  return selector.Text;
}

void THeadlessView::SelectRow(int key, int row) {
  if (row < -1 || (row >= 0 && static_cast<std::size_t>(row) >= names_.size())) throw EListError(row);
  selectors_[Index(key)] = {row, {}};
}

void THeadlessView::ShowUnlisted(int key, const std::string& text) { selectors_[Index(key)] = {-1, text}; }

void THeadlessView::ShowModel(TRadioModel model) { names_ = TKeyEditor::FunctionNames(model); }

void THeadlessView::SetLine(TTextLine line, const std::string& text) {
  lines_[static_cast<std::size_t>(line)] = text;
}

const std::string& THeadlessView::Line(TTextLine line) const { return lines_[static_cast<std::size_t>(line)]; }

}  // namespace palvero::cli
