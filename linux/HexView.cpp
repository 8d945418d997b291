/*
 * Draws a read-only hex dump of a borrowed stream in a scroll area, holding only a block of lines
 * around those shown. ResetView takes the stream's size and drops the block. EnsureShown refills
 * block_ through ReadAt whenever the shown lines leave it, and painting and ShownLineText cut
 * their lines from it through LineBytes. Each scroll bar unit stands for linesPerUnit_ lines so
 * huge files fit an int range, and settingBars_ keeps the bars' own updates from feeding back
 * through scrollContentsBy. Presses and drags turn the byte under the pointer into the selection,
 * which painting highlights cell by cell.
 */
#include "HexView.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace palvero {

using namespace hexview;

namespace {

// Lines read beyond each side of the view, so that small scrolls find their
// bytes already held.
constexpr std::int64_t kMarginLines = 256;
// Scroll bar values are ints; a larger file moves several lines a unit.
constexpr std::int64_t kMaxScrollUnits = std::int64_t{1} << 30;
// Every hex digit is green.
const QColor kHexColour(0, 128, 0);

}  // namespace

// Starts framed and measures the fixed font, then hides frame and bars until a resize finds room
// for a line.
THexView::THexView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameShape(QFrame::StyledPanel);
  setFocusPolicy(Qt::ClickFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  UpdateMetrics();
  ShowFrame(false);
}

void THexView::ShowFrame(bool shown) {
  setFrameShape(shown ? QFrame::StyledPanel : QFrame::NoFrame);
  const Qt::ScrollBarPolicy bars = shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  setHorizontalScrollBarPolicy(bars);
  setVerticalScrollBarPolicy(bars);
}

void THexView::UpdateMetrics() {
  const QFontMetrics metrics(font());
  layout_ = THexLayout::FromMetrics(metrics.horizontalAdvance(QLatin1Char('0')), metrics.height(),
                                    THexColumns::ForSize(size_));
  UpdateScrollBars();
}

// A frame and bars need one line, a horizontal bar and 4 pixels: with 16-pixel lines and a
// 17-pixel bar, 37 pixels or more.
bool THexView::event(QEvent* event) {
  // Below the window's edge at start: until the user makes room for a line,
  // no frame or scroll bars peek out under the buttons.
  if (event->type() == QEvent::Resize)
    ShowFrame(static_cast<QResizeEvent*>(event)->size().height() >=
              layout_.LineHeight + horizontalScrollBar()->sizeHint().height() + 4);
  return QAbstractScrollArea::event(event);
}

void THexView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) UpdateMetrics();
  QAbstractScrollArea::changeEvent(event);
}

QSize THexView::sizeHint() const {
  const int frame = 2 * frameWidth();
  return {layout_.Margin + layout_.Columns.LineChars() * layout_.CharWidth + frame +
              verticalScrollBar()->sizeHint().width(),
          16 * layout_.LineHeight + frame + horizontalScrollBar()->sizeHint().height()};
}

int THexView::VisibleLines() const { return layout_.FullLines(viewport()->height()); }

void THexView::ResetView(std::int64_t topLine) {
  size_ = 0;
  if (stream_) {
    try {
      // A negative size counts as 0, and a size that throws leaves 0, so the view shows nothing.
      size_ = std::max<std::int64_t>(0, stream_->Size());
    } catch (const std::exception&) {
      // A stream that cannot tell its size shows nothing.
    }
  }
  // The columns are chosen again for the new size, as ForSize takes it.
  layout_.Columns = THexColumns::ForSize(size_);
  topLine_ = ClampTopLine(topLine, size_);
  horizontalOffset_ = 0;
  selection_ = {};
  // Dropping the block makes EnsureShown read the new stream afresh rather than show old bytes.
  block_.clear();
  blockStart_ = 0;
  EnsureShown();
  UpdateScrollBars();
  viewport()->update();
}

void THexView::OpenStream(TStream* stream) {
  // The same stream keeps its place and selection; Reload is what reads it again.
  if (stream == stream_) return;
  stream_ = stream;
  ResetView(0);
}

void THexView::Reload() { ResetView(topLine_); }

// Reads, around the lines shown, what the block does not hold yet. Bytes a
// read could not give are not held: the next paint or scroll asks for them
// again, so a file that reads again shows again.
void THexView::EnsureShown() {
  if (!stream_ || size_ <= 0) return;
  const std::int64_t first = topLine_ * kHexBytesPerLine;
  const std::int64_t last = std::min(size_, (topLine_ + layout_.ShownLines(viewport()->height())) * kHexBytesPerLine);
  const std::int64_t held = blockStart_ + static_cast<std::int64_t>(block_.size());
  // An empty block never counts as covering, so a read that failed is tried again on the next
  // call.
  if (first >= blockStart_ && last <= held && held > blockStart_) return;
  blockStart_ = std::max<std::int64_t>(0, topLine_ - kMarginLines) * kHexBytesPerLine;
  block_.resize(static_cast<std::size_t>(std::min(size_, last + kMarginLines * kHexBytesPerLine) - blockStart_));
  std::size_t got = 0;
  while (got < block_.size()) {
    const std::size_t read =
        stream_->ReadAt(blockStart_ + static_cast<std::int64_t>(got), block_.data() + got, block_.size() - got);
    if (read == 0) break;  // the rest shows as nothing
    got += std::min(read, block_.size() - got);
  }
  // Bytes after the first failed read are dropped, so LineBytes reports their lines as not held.
  block_.resize(got);
}

std::span<const std::uint8_t> THexView::LineBytes(std::int64_t line) const {
  const std::int64_t from = line * kHexBytesPerLine;
  const std::int64_t held = blockStart_ + static_cast<std::int64_t>(block_.size());
  if (from < blockStart_ || from >= held) return {};
  const std::int64_t to = std::min({from + kHexBytesPerLine, held, size_});
  return std::span<const std::uint8_t>(block_).subspan(static_cast<std::size_t>(from - blockStart_),
                                                      static_cast<std::size_t>(to - from));
}

std::string THexView::ShownLineText(int row) {
  const std::int64_t line = topLine_ + row;
  // Rows before the start or past the last line give empty text without touching the stream.
  if (!stream_ || size_ <= 0 || row < 0 || line > LastLine(size_)) return {};
  EnsureShown();
  return QString::fromStdWString(FormatHexLine(line * kHexBytesPerLine, LineBytes(line), layout_.Columns))
      .toStdString();
}

void THexView::SetTopLine(std::int64_t line) {
  const std::int64_t top = ClampTopLine(line, size_);
  if (top == topLine_) return;
  topLine_ = top;
  EnsureShown();
  UpdateScrollBars();
  viewport()->update();
}

void THexView::SetHorizontalOffset(int offset) {
  const int clamped = std::clamp(offset, 0, layout_.MaxHorizontalOffset(viewport()->width()));
  if (clamped == horizontalOffset_) return;
  horizontalOffset_ = clamped;
  UpdateScrollBars();
  viewport()->update();
}

void THexView::Scroll(std::int64_t position, int indentLines, int indentChars) {
  SetTopLine(TopLineFor(position, indentLines, size_));
  if (size_ <= 0) return;
  const int width = viewport()->width();
  const int column = layout_.Columns.HexOf(static_cast<int>(std::clamp<std::int64_t>(position, 0, size_ - 1) %
                                                            kHexBytesPerLine));
  SetHorizontalOffset(SidewaysOffsetFor(column, horizontalOffset_, layout_.FullChars(width), indentChars,
                                        layout_.MaxHorizontalOffset(width)));
}

void THexView::SetSelection(std::int64_t start, std::int64_t length) {
  const auto selection = ClampSelection(start, length, size_);
  if (!selection) return;
  selection_ = *selection;
  viewport()->update();
}

void THexView::UpdateScrollBars() {
  // Setting the bars' values calls scrollContentsBy; the flag keeps that call from moving the view
  // back to the old values.
  settingBars_ = true;
  const int height = viewport()->height(), width = viewport()->width();
  // Each unit covers enough lines to keep the range within 2^30: a last line of 3·2^30 gives 4
  // lines a unit and a range of 805306368.
  linesPerUnit_ = LastLine(size_) / kMaxScrollUnits + 1;
  const int page = std::max(1, static_cast<int>(layout_.FullLines(height) / linesPerUnit_));
  QScrollBar* vertical = verticalScrollBar();
  vertical->setRange(0, stream_ ? static_cast<int>(LastLine(size_) / linesPerUnit_) : 0);
  vertical->setPageStep(page);
  vertical->setValue(static_cast<int>(topLine_ / linesPerUnit_));
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(0, layout_.MaxHorizontalOffset(width));
  horizontal->setPageStep(layout_.FullChars(width));
  horizontal->setValue(horizontalOffset_);
  settingBars_ = false;
}

void THexView::scrollContentsBy(int, int) {
  if (settingBars_) return;
  // The deltas are ignored and the bars' values are read back, so in large files the top line
  // lands on a multiple of linesPerUnit_.
  SetTopLine(verticalScrollBar()->value() * linesPerUnit_);
  SetHorizontalOffset(horizontalScrollBar()->value());
}

void THexView::resizeEvent(QResizeEvent* event) {
  // Below the window's edge at start: until the user makes room for a line,
  // no frame or scroll bars peek out under the buttons.
  QAbstractScrollArea::resizeEvent(event);
  // A wider viewport may leave less to scroll, so the offset is cut back before the bars are set.
  horizontalOffset_ = std::min(horizontalOffset_, layout_.MaxHorizontalOffset(viewport()->width()));
  // A taller viewport shows more lines, and these may lie outside the block.
  EnsureShown();
  UpdateScrollBars();
}

std::optional<std::int64_t> THexView::ByteAt(QPoint point) const {
  if (!stream_ || point.y() < 0) return std::nullopt;
  // A point outside any byte's columns, or below the file's end, maps to no byte.
  const auto index = layout_.Columns.ByteAt(layout_.ColumnAt(point.x(), horizontalOffset_));
  if (!index) return std::nullopt;
  const std::int64_t position = (topLine_ + point.y() / layout_.LineHeight) * kHexBytesPerLine + *index;
  if (position >= size_) return std::nullopt;
  return position;
}

void THexView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  // A press off any byte clears the anchor, so later moves go to the base class.
  dragAnchor_ = ByteAt(event->position().toPoint());
  if (dragAnchor_) SetSelection(*dragAnchor_, 1);
}

void THexView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragAnchor_) return QAbstractScrollArea::mouseMoveEvent(event);
  if (const auto at = ByteAt(event->position().toPoint())) {
    // The selection runs from the lower of the anchor and the pointer's byte to the higher, both
    // included: anchor 20 and pointer 17 select 17 to 20.
    const std::int64_t from = std::min(*dragAnchor_, *at);
    SetSelection(from, std::max(*dragAnchor_, *at) - from + 1);
  }
}

void THexView::mouseReleaseEvent(QMouseEvent* event) {
  dragAnchor_.reset();
  QAbstractScrollArea::mouseReleaseEvent(event);
}

void THexView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  if (!stream_ || size_ <= 0) return;
  EnsureShown();
  const QPalette& colours = palette();
  const THexColumns& columns = layout_.Columns;
  const QFontMetrics metrics(font());
  const std::int64_t selectionEnd = selection_.Start + selection_.Length;
  const int rows = layout_.ShownLines(viewport()->height());
  for (int row = 0; row < rows; ++row) {
    const std::int64_t line = topLine_ + row;
    if (line > LastLine(size_)) break;
    const std::int64_t offset = line * kHexBytesPerLine;
    const auto bytes = LineBytes(line);
    const QString text = QString::fromStdWString(FormatHexLine(offset, bytes, columns));
    const int y = layout_.Y(row);
    const auto selected = [&](int i) {
      const std::int64_t at = offset + i;
      return i < static_cast<int>(bytes.size()) && at >= selection_.Start && at < selectionEnd;
    };
    // Each character in its own cell, so the columns line up in any font.
    for (int column = 0; column < text.size(); ++column) {
      const int x = layout_.X(column, horizontalOffset_);
      // Cells wholly left or right of the viewport are skipped.
      if (x + layout_.CharWidth <= 0 || x >= viewport()->width()) continue;
      const auto byte = columns.ByteAt(column);
      // Columns before the hex column of byte 16 belong to the hex part; later columns with a byte
      // do not.
      const bool inHex = byte && column < columns.HexOf(kHexBytesPerLine);
      bool on = byte && selected(*byte);
      // The blank after a selected hex cell is selected when the next byte is.
      if (inHex && on && column == columns.HexOf(*byte) + 2) on = selected(*byte + 1);
      const QRect cell(x, y, layout_.CharWidth, layout_.LineHeight);
      if (on) painter.fillRect(cell, colours.color(QPalette::Highlight));
      // Hex digits of bytes present are green; blanks past a short line's last byte and all other
      // cells take the palette's text colour.
      painter.setPen(on ? colours.color(QPalette::HighlightedText)
                        : inHex && column < columns.HexOf(static_cast<int>(bytes.size()))
                              ? kHexColour
                              : colours.color(QPalette::Text));
      painter.drawText(cell.x(), y + metrics.ascent(), QString(text[column]));
    }
  }
}

}  // namespace palvero
