/*
 * Keeps a hex view's state with no window of its own. Open and Reload both go through Reset, which
 * reads the stream's size, clamps the top line, clears the selection and the held bytes, sizes the
 * offset columns and then reads around the view. SetTopLine, SetHorizontalOffset and SetSelection
 * report whether anything changed. Each move of the top line calls EnsureShown, which reads a
 * block with 256 lines of margin on each side only when the shown bytes are not already held.
 * ShownLine and LineText build painted lines from that block, and the client callback gives the
 * current pixel size at each query.
 */
#include "HexModel.h"

#include <algorithm>
#include <exception>

#include "base/Exceptions.h"

namespace palvero {

using namespace hexview;

namespace {

// Lines read beyond each side of the view, so that small scrolls find their
// bytes already held.
constexpr std::int64_t kMarginLines = 256;
// Scroll bar positions are ints.
constexpr std::int64_t kMaxScrollUnits = std::int64_t{1} << 30;

// The stream's own error would name what the stream was doing when it failed
// (for a file, an open that went well long ago): the view says in words of
// its own that it could not show the file, with the system's reason.
std::int64_t SizeOf(const TReadOnlyStream& stream) {
  constexpr const char* kCannotShow = "The hex view could not show the file";
  try {
    return stream.Size();
  } catch (const ESystemError& error) {
    // The message is replaced, but the system's error code is kept so the reason still reaches the
    // user.
    throw ESystemError(kCannotShow, error.ErrorCode());
  } catch (const std::exception& error) {
    // Other failures keep only their text, put after a colon.
    throw Exception(std::string(kCannotShow) + ": " + error.what());
  }
}

}  // namespace

THexModel::THexModel(std::function<THexClient()> client) : client_(std::move(client)) {}

bool THexModel::Open(const TReadOnlyStream* stream) {
  // Compares pointers, so reopening the same stream keeps the top line, selection and held bytes;
  // Reload is the way to read it again.
  if (stream == stream_) return false;
  Reset(stream, 0);
  return true;
}

void THexModel::Reload() { Reset(stream_, topLine_); }

void THexModel::Reset(const TReadOnlyStream* stream, std::int64_t topLine) {
  std::int64_t size = 0;
  std::exception_ptr failed;
  try {
    // A failed size is treated as no stream, but every field below is still reset before the
    // rethrow, so the model is whole and empty when the caller catches the error.
    size = stream ? SizeOf(*stream) : 0;
  } catch (...) {
    failed = std::current_exception();
    stream = nullptr;
  }
  stream_ = stream;
  size_ = size;
  topLine_ = ClampTopLine(topLine, size_);
  horizontalOffset_ = 0;
  selection_ = {};
  block_.clear();
  blockStart_ = 0;
  // The offset digits follow the size, so a new file can widen or narrow every line.
  layout_.Columns = THexColumns::ForSize(size_);
  EnsureShown();
  if (failed) std::rethrow_exception(failed);
}

void THexModel::Show(const THexArea& area) {
  Scroll(area.Start, area.IndentLines, area.IndentChars);
  SetSelection(area.Start, area.Length);
}

void THexModel::SetMetrics(int charWidth, int lineHeight) {
  layout_ = THexLayout::FromMetrics(charWidth, lineHeight, THexColumns::ForSize(size_));
}

int THexModel::VisibleLines() const { return layout_.FullLines(client_().Height); }

int THexModel::ShownLines() const { return layout_.ShownLines(client_().Height); }

// Floor of the last line over 2^30, plus one: any last line below 2^30 gives 1, and a last line of
// exactly 2^30 gives 2, so scroll positions stay within int.
std::int64_t THexModel::LinesPerScrollUnit() const { return LastLine(size_) / kMaxScrollUnits + 1; }

// Bytes a read could not give are not held, and a block that holds none is
// read again: the next paint or scroll asks for them once more.
void THexModel::EnsureShown() {
  if (!stream_ || size_ <= 0) return;
  const std::int64_t first = topLine_ * kHexBytesPerLine;
  // Capped at size_ because the last line touched may run past the file.
  const std::int64_t last = std::min(size_, (topLine_ + ShownLines()) * kHexBytesPerLine);
  const std::int64_t held = blockStart_ + static_cast<std::int64_t>(block_.size());
  if (blockStart_ <= first && last <= held && held > blockStart_) return;
  ReadBlock(std::max<std::int64_t>(0, first - kMarginLines * kHexBytesPerLine),
            std::min(size_, last + kMarginLines * kHexBytesPerLine));
}

// Through ReadAt only: the position belongs to the stream's owner.
void THexModel::ReadBlock(std::int64_t from, std::int64_t to) {
  // Set before reading so that LineBytes keys from the new start even when the read fails.
  blockStart_ = from;
  block_.resize(static_cast<std::size_t>(to - from));
  std::size_t got = 0;
  try {
    while (got < block_.size()) {
      const std::size_t wanted = block_.size() - got;
      const std::size_t read = stream_->ReadAt(from + static_cast<std::int64_t>(got), block_.data() + got, wanted);
      // A read of 0 means the end or a failure: stop and keep what came.
      if (read == 0) break;
      // The min keeps a stream that reports more than it was asked for from pushing got past the
      // buffer.
      got += std::min(read, wanted);
    }
  } catch (const std::exception&) {
    // A stream that cannot be read here: its bytes are shown as nothing.
  }
  // Trimmed to what was actually read, so a short read leaves the held end before to and
  // EnsureShown will ask again.
  block_.resize(got);
}

std::span<const std::uint8_t> THexModel::LineBytes(std::int64_t line) const {
  const std::int64_t from = line * kHexBytesPerLine;
  const std::int64_t held = blockStart_ + static_cast<std::int64_t>(block_.size());
  if (from < blockStart_ || from >= held) return {};
  const std::int64_t to = std::min({from + kHexBytesPerLine, held, size_});
  return std::span<const std::uint8_t>(block_).subspan(static_cast<std::size_t>(from - blockStart_),
                                                      static_cast<std::size_t>(to - from));
}

std::optional<THexLine> THexModel::ShownLine(int row) const {
  const std::int64_t line = topLine_ + row;
  if (!stream_ || size_ <= 0 || row < 0 || line > LastLine(size_)) return std::nullopt;
  // Reads nothing itself: a line whose bytes are not held shows as a line with no bytes.
  return HexLine(line * kHexBytesPerLine, LineBytes(line), layout_.Columns, selection_);
}

std::string THexModel::LineText(int row) {
  EnsureShown();
  const std::optional<THexLine> line = ShownLine(row);
  return line ? line->Text : std::string();
}

bool THexModel::SetTopLine(std::int64_t line) {
  // Clamped before comparing, so a request past the end that lands on the current top reports no
  // change and reads nothing.
  const std::int64_t top = ClampTopLine(line, size_);
  if (top == topLine_) return false;
  topLine_ = top;
  EnsureShown();
  return true;
}

bool THexModel::SetHorizontalOffset(int offset) {
  const int clamped = std::clamp(offset, 0, layout_.MaxHorizontalOffset(client_().Width));
  if (clamped == horizontalOffset_) return false;
  horizontalOffset_ = clamped;
  return true;
}

void THexModel::ShowByteSideways(std::int64_t position, int indentChars) {
  const int width = client_().Width;
  // Byte 37 has index 5 in its line; with 8 offset digits its cell starts at column 10 + 15 = 25.
  const int column = layout_.Columns.HexOf(static_cast<int>(position % kHexBytesPerLine));
  SetHorizontalOffset(SidewaysOffsetFor(column, horizontalOffset_, layout_.FullChars(width), indentChars,
                                        layout_.MaxHorizontalOffset(width)));
}

void THexModel::Scroll(std::int64_t position, int indentLines, int indentChars) {
  SetTopLine(TopLineFor(position, indentLines, size_));
  // The position is clamped into the file so a start past the end still brings the last byte into
  // sight; an empty file has no byte to bring.
  if (size_ > 0) ShowByteSideways(std::clamp<std::int64_t>(position, 0, size_ - 1), indentChars);
}

std::optional<bool> THexModel::SetSelection(std::int64_t start, std::int64_t length) {
  const auto selection = ClampSelection(start, length, size_);
  if (!selection) return std::nullopt;
  // Compared before it is assigned so that the result tells whether the selection changed.
  const bool changed = *selection != selection_;
  selection_ = *selection;
  return changed;
}

void THexModel::ScrollToSelection() {
  SetTopLine(TopLineShowing(selection_.Start / kHexBytesPerLine, topLine_, VisibleLines(), size_));
  ShowByteSideways(selection_.Start, 0);
}

void THexModel::Resized() {
  // Only lowered, when the new width allows less scrolling; more lines may now show, so they are
  // read.
  horizontalOffset_ = std::min(horizontalOffset_, layout_.MaxHorizontalOffset(client_().Width));
  EnsureShown();
}

std::optional<std::int64_t> THexModel::ByteAt(int x, int y) const {
  if (!stream_ || y < 0) return std::nullopt;
  // A column left of the text or between the cells gives no byte.
  const auto index = layout_.Columns.ByteAt(layout_.ColumnAt(x, horizontalOffset_));
  if (!index) return std::nullopt;
  // A partly shown last row still counts as a row.
  const std::int64_t position = (topLine_ + y / layout_.LineHeight) * kHexBytesPerLine + *index;
  // This rules out cells beyond the end on the file's short last line.
  if (position >= size_) return std::nullopt;
  return position;
}

}  // namespace palvero
