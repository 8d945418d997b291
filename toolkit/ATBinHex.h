#pragma once
// The hex view: a read-only dump of a stream lent to it, 16 bytes a line as
//   00000250: 5F 17 DC DC 00 01 ...  _.......
// It never owns or writes the stream, nor moves its position: it reads with
// ReadAt, in blocks, and only around what it shows, so a huge file paints as
// fast as a small one.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "toolkit/Control.h"
#include "core/HexGeometry.h"
#include "toolkit/GuiHandles.h"
#include "base/Stream.h"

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
  void OpenStream(TStream* stream, bool redraw);
  // Reads size and bytes again, keeping the top line where the file allows;
  // a size that cannot be read leaves the view empty, as OpenStream does.
  void Reload();
  // The line of position becomes the top line, less indentLines lines; if the
  // byte is out of sight sideways it comes to stand indentChars from the left.
  void Scroll(std::int64_t position, int indentLines, int indentChars, bool redraw);
  void SetSelection(std::int64_t start, std::int64_t length, bool scroll, bool fireEvent);

  std::function<void()> OnSelectionChange;

  std::int64_t TopOffset() const { return topLine_ * kHexBytesPerLine; }
  int HorizontalOffset() const { return horizontalOffset_; }
  std::int64_t SelectionStart() const { return selection_.Start; }
  std::int64_t SelectionLength() const { return selection_.Length; }
  TStream* Stream() const { return stream_; }
  std::int64_t FileSize() const { return size_; }
  const THexLayout& Layout() const { return layout_; }
  // Whole lines that fit in the window.
  int VisibleLines() const;
  // The text of the row-th line on screen as painted; empty past the end.
  std::wstring ShownLineText(int row);

 private:
  // What was read: Bytes from Start.
  struct TBlock {
    std::int64_t Start = 0;
    std::vector<std::uint8_t> Bytes;
  };

  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  RECT Client() const;
  void Invalidate();
  // Shows stream (or nothing) from topLine; a size that cannot be read
  // leaves the view empty and raises.
  void Show(TStream* stream, std::int64_t topLine, bool redraw);
  static std::int64_t SizeOf(TStream& stream);
  void ResetView(std::int64_t topLine);
  void EnsureShown();
  void ReadBlock(std::int64_t from, std::int64_t to);
  std::span<const std::uint8_t> LineBytes(std::int64_t line) const;
  void SetTopLine(std::int64_t line);
  void SetHorizontalOffset(int offset, bool redraw);
  void ShowByteSideways(std::int64_t position, int indentChars, bool redraw);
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

  void OnVScroll(int code);
  void OnHScroll(int code);
  void OnMouseWheel(int delta);
  void OnKeyDown(WPARAM key);
  std::optional<std::int64_t> ByteAtPoint(int x, int y) const;
  void SelectTo(std::int64_t position);

  TStream* stream_ = nullptr;
  std::int64_t size_ = 0;
  std::int64_t topLine_ = 0;
  int horizontalOffset_ = 0;
  THexSelection selection_;
  TBlock block_;
  THexLayout layout_;
  std::int64_t linesPerScrollUnit_ = 1;
  TScrollBar vertical_, horizontal_;
  int wheelRemainder_ = 0;
  std::optional<std::int64_t> dragAnchor_;
  FontHandle font_;
};

}  // namespace palvero
