#pragma once
// The hex view: a read-only dump of a stream lent to it, 16 bytes a line as
//   00000250: 5F 17 DC DC 00 01 ...  _.......
// over the shared model (viewmodel/HexModel.h), which reads the stream only with
// ReadAt and only around what is shown, and says how each character is
// painted. This window paints it in the system's colours, keeps its scroll
// bars and takes the mouse and the keys.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "toolkit/Control.h"
#include "viewmodel/HexModel.h"
#include "toolkit/GuiHandles.h"

namespace palvero {

// A control of its form, like the native ones; a window class of our own.
class TATBinHex : public TControl {
 public:
  // Raises Exception when the window cannot be made.
  TATBinHex(TForm& parent, std::string name, int left, int top, int width, int height);
  // In two steps, as the form's layout makes its controls: the object, then
  // its place among the form's controls and its window.
  explicit TATBinHex(TForm& parent);
  void Create(std::string name, int left, int top, int width, int height);
  ~TATBinHex() override;

  // Shows stream from its start (nullptr: nothing). The stream it already
  // shows is left as it is. A stream whose size cannot be read is not shown:
  // the view stays empty and raises an error that says so.
  void OpenStream(const TReadOnlyStream* stream, bool redraw);
  // Reads size and bytes again, keeping the top line where the file allows;
  // a size that cannot be read leaves the view empty, as OpenStream does.
  void Reload();
  // The line of position becomes the top line, less indentLines lines; if the
  // byte is out of sight sideways it comes to stand indentChars from the left.
  void Scroll(std::int64_t position, int indentLines, int indentChars, bool redraw);
  void SetSelection(std::int64_t start, std::int64_t length, bool scroll, bool fireEvent);

  std::function<void()> OnSelectionChange;

  std::int64_t TopOffset() const { return model_.TopOffset(); }
  int HorizontalOffset() const { return model_.HorizontalOffset(); }
  std::int64_t SelectionStart() const { return model_.Selection().Start; }
  std::int64_t SelectionLength() const { return model_.Selection().Length; }
  const TReadOnlyStream* Stream() const { return model_.Stream(); }
  std::int64_t FileSize() const { return model_.Size(); }
  const THexLayout& Layout() const { return model_.Layout(); }
  // Whole lines that fit in the window.
  int VisibleLines() const { return model_.VisibleLines(); }
  // The text of the row-th line on screen as painted; empty past the end.
  std::string ShownLineText(int row) { return model_.LineText(row); }

 private:
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  RECT Client() const;
  void Invalidate();
  // After the model moved: the scroll bars follow, the window repaints.
  void Moved();
  // What a scroll bar was last given.
  struct TScrollBar {
    int Max = -1;
    int Page = 0;
    int Pos = 0;
    bool operator==(const TScrollBar&) const = default;
  };
  void SetScrollBar(int bar, const TScrollBar& wanted);
  void UpdateScrollBars();
  void Paint(HDC dc, const RECT& area);
  void DrawLines(HDC dc, const RECT& client);

  void SetTopLine(std::int64_t line);
  void SetHorizontalOffset(int offset);
  void OnVScroll(int code);
  void OnHScroll(int code);
  void OnMouseWheel(int delta);
  void OnKeyDown(WPARAM key);
  void SelectTo(std::int64_t position);

  THexModel model_;
  TScrollBar vertical_, horizontal_;
  int wheelRemainder_ = 0;
  std::optional<std::int64_t> dragAnchor_;
  FontHandle font_;
};

}  // namespace palvero
