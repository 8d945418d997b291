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
#include "toolkit/GuiHandles.h"
#include "base/Stream.h"

namespace palvero {

inline constexpr int kHexBytesPerLine = 16;

// Character columns of one line: the offset (at least eight hex digits) and a
// colon, a space, 16 cells "XX ", one more space, then 16 characters.
struct THexColumns {
  int OffsetDigits = 8;

  // Wide enough for the offset of the last byte of a file of this size.
  static THexColumns ForSize(std::int64_t size);

  int Hex() const { return OffsetDigits + 2; }
  int HexOf(int index) const { return Hex() + 3 * index; }
  int Text() const { return HexOf(kHexBytesPerLine) + 1; }
  int TextOf(int index) const { return Text() + index; }
  int LineChars() const { return Text() + kHexBytesPerLine; }
  // The byte of the line whose hex cell (with the space after it) or
  // character is at column; none between and outside the columns.
  std::optional<int> ByteAt(int column) const;
};

// One line as shown: at most 16 bytes from offset. A short line keeps its
// character column where a full line has it.
std::wstring FormatHexLine(std::int64_t offset, std::span<const std::uint8_t> bytes,
                           THexColumns columns = {});

// Pixel geometry: every position on screen comes from here.
struct THexLayout {
  int CharWidth = 8;
  int LineHeight = 16;
  int Margin = 4;  // pixels between the left edge and the text
  THexColumns Columns;

  static THexLayout FromMetrics(int charWidth, int lineHeight, THexColumns columns);

  int X(int column, int horizontalOffset) const { return Margin + (column - horizontalOffset) * CharWidth; }
  int Y(int row) const { return row * LineHeight; }
  // Lines and characters that fit whole (at least one).
  int FullLines(int clientHeight) const;
  int FullChars(int clientWidth) const;
  // Lines touched at all, the last one perhaps cut.
  int ShownLines(int clientHeight) const;
  int MaxHorizontalOffset(int clientWidth) const;
  // Character column under x (may lie left of the text: negative).
  int ColumnAt(int x, int horizontalOffset) const;
};

struct THexSelection {
  std::int64_t Start = 0;
  std::int64_t Length = 0;
  bool operator==(const THexSelection&) const = default;
};

// Scroll and selection arithmetic, in lines of 16 bytes.
namespace hexview {

std::int64_t LastLine(std::int64_t size);
std::int64_t ClampTopLine(std::int64_t line, std::int64_t size);
// The top line that shows position with indentLines lines above it.
std::int64_t TopLineFor(std::int64_t position, int indentLines, std::int64_t size);
// The nearest top line that shows line among visibleLines lines.
std::int64_t TopLineShowing(std::int64_t line, std::int64_t top, int visibleLines, std::int64_t size);
// Sideways offset that shows the two-character cell at column: unchanged when
// it is visible, else the cell stands indentChars from the left edge.
int SidewaysOffsetFor(int column, int current, int visibleChars, int indentChars, int maxOffset);
// None when start lies outside the file or length is negative; a length past
// the end is cut there.
std::optional<THexSelection> ClampSelection(std::int64_t start, std::int64_t length, std::int64_t size);

}  // namespace hexview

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
