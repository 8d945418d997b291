#pragma once
// The hex view's pure geometry, shared by both front ends: the text of a line
//   00000250: 5F 17 DC DC 00 01 ...  _.......
// its character columns and how each is painted, where each lies in pixels,
// and the arithmetic of scrolling and selecting, in lines of 16 bytes. No
// window in here.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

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
std::string FormatHexLine(std::int64_t offset, std::span<const std::uint8_t> bytes,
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

// How a character of a line is painted.
enum class THexStyle : std::uint8_t {
  Plain,     // the offset, the blanks between the columns, the characters
  Hex,       // a byte's hex cell and the blank after it
  Selected,  // a selected byte's cell or character
};

// Characters [First, First + Count) of a line, painted alike.
struct THexRun {
  int First = 0;
  int Count = 0;
  THexStyle Style = THexStyle::Plain;
  bool operator==(const THexRun&) const = default;
};

// A line as it is painted: its text, and its runs from left to right over
// every character of it.
struct THexLine {
  std::string Text;
  std::vector<THexRun> Runs;
};

// The line of at most 16 bytes at offset (FormatHexLine) in its styles: each
// byte's hex cell with the blank after it is Hex; a selected byte's cell and
// character are Selected, and so is the blank after its cell when the next
// byte is selected too, so that a selection reads as one band.
THexLine HexLine(std::int64_t offset, std::span<const std::uint8_t> bytes, THexColumns columns,
                 const THexSelection& selection);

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

}  // namespace palvero
