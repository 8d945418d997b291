#pragma once
// What a hex view holds, with no window: the stream lent to it (read-only),
// its size, the top line, the sideways offset, the selection and the bytes
// read around what is shown, and each line shown as it is painted. Both views (toolkit/ATBinHex, qt/HexView) paint, scroll and
// take input over it. It never owns or writes the stream, nor moves its
// position: it reads with ReadAt only, in blocks, and only around what is
// shown, so a huge file paints as fast as a small one. Bytes a read could not
// give are not held: the next paint or scroll asks for them again, so a file
// that reads again shows again.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "viewmodel/HexGeometry.h"
#include "viewmodel/ReadOnlyStream.h"

namespace palvero {

// What a view shows of a file lent to it: the line of Start on top, less
// IndentLines lines, and if Start is out of sight sideways its cell
// IndentChars from the left; Length bytes from Start selected.
struct THexArea {
  std::int64_t Start = 0;
  std::int64_t Length = 0;
  int IndentLines = 0;
  int IndentChars = 0;
  bool operator==(const THexArea&) const = default;
};

// The view's drawing area in pixels, as it is at the moment asked.
struct THexClient {
  int Width = 0;
  int Height = 0;
};

class THexModel {
 public:
  explicit THexModel(std::function<THexClient()> client);

  // Shows stream from its start (nullptr: nothing); false, changing nothing,
  // for the stream it shows already. A stream whose size cannot be read is
  // not shown: the model stays empty and raises an error that says so, which
  // both views let through to the error box.
  bool Open(const TReadOnlyStream* stream);
  // Reads size and bytes again, keeping the top line where the file allows;
  // a size that cannot be read leaves it empty, as Open does.
  void Reload();
  // Scrolls to the area and selects it.
  void Show(const THexArea& area);

  // Each says whether anything changed.
  bool SetTopLine(std::int64_t line);
  bool SetHorizontalOffset(int offset);
  // The line of position becomes the top line, less indentLines lines; if the
  // byte is out of sight sideways it comes to stand indentChars from the left.
  void Scroll(std::int64_t position, int indentLines, int indentChars);
  // Nothing (none) for a start outside the file or a negative length; a
  // length past the end is cut there. Else whether the selection changed.
  std::optional<bool> SetSelection(std::int64_t start, std::int64_t length);
  // Scrolls the least that shows the selection's first byte.
  void ScrollToSelection();
  // After the client changed size: the sideways offset within what now fits.
  void Resized();
  void SetMetrics(int charWidth, int lineHeight);

  const TReadOnlyStream* Stream() const { return stream_; }
  std::int64_t Size() const { return size_; }
  std::int64_t TopLine() const { return topLine_; }
  std::int64_t TopOffset() const { return topLine_ * kHexBytesPerLine; }
  int HorizontalOffset() const { return horizontalOffset_; }
  const THexSelection& Selection() const { return selection_; }
  const THexLayout& Layout() const { return layout_; }
  // Whole lines that fit (at least one); lines touched at all.
  int VisibleLines() const;
  int ShownLines() const;
  // Scroll bar positions are ints: a larger file moves several lines a unit.
  std::int64_t LinesPerScrollUnit() const;
  // The byte under a point of the client, if any.
  std::optional<std::int64_t> ByteAt(int x, int y) const;

  // Reads the lines shown, with a margin, unless their bytes are held already.
  void EnsureShown();
  // The bytes of a file line that are held (none where a read failed).
  std::span<const std::uint8_t> LineBytes(std::int64_t line) const;
  // The row-th line shown as it is painted, from the bytes held (EnsureShown
  // reads them); none past the end.
  std::optional<THexLine> ShownLine(int row) const;
  // The text of the row-th line shown, read first where needed; empty past the end.
  std::string LineText(int row);

 private:
  void Reset(const TReadOnlyStream* stream, std::int64_t topLine);
  void ReadBlock(std::int64_t from, std::int64_t to);
  void ShowByteSideways(std::int64_t position, int indentChars);

  std::function<THexClient()> client_;
  const TReadOnlyStream* stream_ = nullptr;
  std::int64_t size_ = 0;
  std::int64_t topLine_ = 0;
  int horizontalOffset_ = 0;
  THexSelection selection_;
  // What was read: bytes from blockStart_.
  std::int64_t blockStart_ = 0;
  std::vector<std::uint8_t> block_;
  THexLayout layout_;
};

}  // namespace palvero
