/*
 * Lays out a hex dump line by line and maps between bytes, columns, pixels and scroll positions.
 * THexColumns places each part of a line from the file's size. FormatHexLine writes a line, and
 * HexLine splits it into styled runs for drawing and marks the selected bytes. THexLayout turns
 * font metrics and client size into line and character counts, and the hexview functions keep the
 * top line, sideways offset and selection inside the file.
 */
#include "HexGeometry.h"

#include <algorithm>

namespace palvero {

using namespace hexview;

namespace {

char HexDigit(unsigned value) { return "0123456789ABCDEF"[value & 0xF]; }

bool Printable(std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

}  // namespace

// ---------------------------------------------------------------- line format

THexColumns THexColumns::ForSize(std::int64_t size) {
  THexColumns columns;
  // This only raises OffsetDigits, never lowers it, until the last offset shifted right by four
  // bits per digit is zero. Size 0x1000 has last offset 0xFFF and so needs at least 3 digits.
  for (std::int64_t last = size - 1; (last >> (4 * columns.OffsetDigits)) > 0;) ++columns.OffsetDigits;
  return columns;
}

std::optional<int> THexColumns::ByteAt(int column) const {
  // Dividing by 3 puts both digits of a byte and the column after them on that byte, so column
  // Hex()+7 gives byte 2.
  if (column >= Hex() && column < HexOf(kHexBytesPerLine)) return (column - Hex()) / 3;
  if (column >= Text() && column < LineChars()) return column - Text();
  return std::nullopt;
}

std::string FormatHexLine(std::int64_t offset, std::span<const std::uint8_t> bytes, THexColumns columns) {
  const int count = static_cast<int>(std::min<std::size_t>(bytes.size(), kHexBytesPerLine));
  std::string line(static_cast<std::size_t>(columns.Text() + count), ' ');
  // Digits are written from the right, least significant first, and digits above OffsetDigits are
  // dropped, so offset 0x1A with 4 digits reads "001A".
  for (int digit = 0; digit < columns.OffsetDigits; ++digit)
    line[static_cast<std::size_t>(columns.OffsetDigits - 1 - digit)] =
        HexDigit(static_cast<unsigned>(static_cast<std::uint64_t>(offset) >> (4 * digit)));
  line[static_cast<std::size_t>(columns.OffsetDigits)] = ':';
  for (int i = 0; i < count; ++i) {
    const std::uint8_t byte = bytes[static_cast<std::size_t>(i)];
    const auto hex = static_cast<std::size_t>(columns.HexOf(i));
    line[hex] = HexDigit(byte >> 4u);
    line[hex + 1] = HexDigit(byte);
    line[static_cast<std::size_t>(columns.TextOf(i))] = Printable(byte) ? static_cast<char>(byte) : '.';
  }
  return line;
}

THexLine HexLine(std::int64_t offset, std::span<const std::uint8_t> bytes, THexColumns columns,
                 const THexSelection& selection) {
  THexLine line{FormatHexLine(offset, bytes, columns), {}};
  const int count = static_cast<int>(std::min<std::size_t>(bytes.size(), kHexBytesPerLine));
  const auto selected = [&](int index) {
    const std::int64_t at = offset + index;
    return index < count && at >= selection.Start && at < selection.Start + selection.Length;
  };
  std::vector<THexStyle> styles(line.Text.size(), THexStyle::Plain);
  const auto style = [&](int column) -> THexStyle& { return styles[static_cast<std::size_t>(column)]; };
  for (int i = 0; i < count; ++i) {
    const int hex = columns.HexOf(i);
    const bool on = selected(i);
    style(hex) = style(hex + 1) = on ? THexStyle::Selected : THexStyle::Hex;
    // The column after a selected byte is highlighted only when the next byte is selected too, so
    // a selection shows as one band with no trailing highlight. Past count, selected is false.
    style(hex + 2) = on && selected(i + 1) ? THexStyle::Selected : THexStyle::Hex;
    if (on) style(columns.TextOf(i)) = THexStyle::Selected;
  }
  // Consecutive equal styles merge into one run, so Plain, Plain, Hex gives {0,2,Plain} and
  // {2,1,Hex}.
  for (int from = 0; from < static_cast<int>(styles.size());) {
    int to = from + 1;
    while (to < static_cast<int>(styles.size()) && style(to) == style(from)) ++to;
    line.Runs.push_back({from, to - from, style(from)});
    from = to;
  }
  return line;
}

// --------------------------------------------------------------------- layout

THexLayout THexLayout::FromMetrics(int charWidth, int lineHeight, THexColumns columns) {
  THexLayout layout;
  layout.CharWidth = std::max(1, charWidth);
  layout.LineHeight = std::max(1, lineHeight);
  layout.Margin = std::max(2, layout.CharWidth / 2);
  layout.Columns = columns;
  return layout;
}

int THexLayout::FullLines(int clientHeight) const { return std::max(1, clientHeight / LineHeight); }

int THexLayout::FullChars(int clientWidth) const { return std::max(1, (clientWidth - Margin) / CharWidth); }

// This rounds up to count a partly visible line, where FullLines rounds down: a height of 50 with
// 16-pixel lines gives 3 full lines and 4 shown.
int THexLayout::ShownLines(int clientHeight) const {
  return std::max(1, (clientHeight + LineHeight - 1) / LineHeight);
}

int THexLayout::MaxHorizontalOffset(int clientWidth) const {
  return std::max(0, Columns.LineChars() - FullChars(clientWidth));
}

int THexLayout::ColumnAt(int x, int horizontalOffset) const {
  const int from = x - Margin;
  return horizontalOffset + (from >= 0 ? from / CharWidth : -1);
}

// ----------------------------------------------------------------- arithmetic

namespace hexview {

std::int64_t LastLine(std::int64_t size) { return size > 0 ? (size - 1) / kHexBytesPerLine : 0; }

std::int64_t ClampTopLine(std::int64_t line, std::int64_t size) { return std::clamp<std::int64_t>(line, 0, LastLine(size)); }

std::int64_t TopLineFor(std::int64_t position, int indentLines, std::int64_t size) {
  const std::int64_t byte = std::clamp<std::int64_t>(position, 0, std::max<std::int64_t>(0, size - 1));
  return ClampTopLine(byte / kHexBytesPerLine - indentLines, size);
}

std::int64_t TopLineShowing(std::int64_t line, std::int64_t top, int visibleLines, std::int64_t size) {
  if (line < top) return ClampTopLine(line, size);
  if (line >= top + visibleLines) return ClampTopLine(line - visibleLines + 1, size);
  return top;
}

int SidewaysOffsetFor(int column, int current, int visibleChars, int indentChars, int maxOffset) {
  if (column >= current && column + 2 <= current + visibleChars) return current;
  return std::clamp(column - indentChars, 0, std::max(0, maxOffset));
}

std::optional<THexSelection> ClampSelection(std::int64_t start, std::int64_t length, std::int64_t size) {
  // A start outside the file or a negative length is rejected, and a length past the end is
  // trimmed: size 100, start 90, length 20 gives length 10.
  if (start < 0 || start >= size || length < 0) return std::nullopt;
  return THexSelection{start, std::min(length, size - start)};
}

}  // namespace hexview

}  // namespace palvero
