/*
 * Draws a byte stream as hex lines in a scroll area; model_ keeps the layout, scroll position and
 * selection, and reads the viewport's size through the lambda given at construction. Each change
 * goes through Changed, which sets the scroll bars from the model and repaints. Bar moves by the
 * user come back through scrollContentsBy, while settingBars_ keeps UpdateScrollBars' own settings
 * from being fed back. A left press and drag select the bytes from the anchor to the byte under
 * the pointer.
 */
#include "HexView.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <optional>

#include "viewmodel/Contrast.h"

namespace palvero {

using namespace hexview;

namespace {

// The hex digits' green, on a light palette; a dark one lightens it.
constexpr TRgb kHexColour{0, 128, 0};

TRgb Rgb(const QColor& colour) {
  return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
          static_cast<std::uint8_t>(colour.blue())};
}

}  // namespace

THexView::THexView(QWidget* parent)
    : QAbstractScrollArea(parent),
      model_([this] { return THexClient{viewport()->width(), viewport()->height()}; }) {
  setFrameShape(QFrame::StyledPanel);
  setFocusPolicy(Qt::ClickFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  UpdateMetrics();
  // The view starts with no frame and no bars; resizeEvent shows them once the height leaves room
  // for a line.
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
  // The width of '0' serves as every character's cell, since paintEvent places each glyph at a
  // multiple of it.
  model_.SetMetrics(metrics.horizontalAdvance(QLatin1Char('0')), metrics.height());
  UpdateScrollBars();
}

void THexView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) UpdateMetrics();
  QAbstractScrollArea::changeEvent(event);
}

QSize THexView::sizeHint() const {
  const THexLayout& layout = model_.Layout();
  const int frame = 2 * frameWidth();
  // Wide enough for a full line after the margin, and tall enough for 16 lines, each plus the
  // frame and a scroll bar.
  return {layout.Margin + layout.Columns.LineChars() * layout.CharWidth + frame +
              verticalScrollBar()->sizeHint().width(),
          16 * layout.LineHeight + frame + horizontalScrollBar()->sizeHint().height()};
}

void THexView::Changed() {
  UpdateScrollBars();
  viewport()->update();
}

void THexView::OpenStream(const TReadOnlyStream* stream) {
  if (stream == model_.Stream()) return;
  dragAnchor_.reset();
  try {
    model_.Open(stream);
  } catch (...) {
    Changed();
    throw;
  }
  Changed();
}

void THexView::Reload() {
  dragAnchor_.reset();
  try {
    model_.Reload();
  } catch (...) {
    Changed();
    throw;
  }
  Changed();
}

QColor THexView::HexColour() const {
  const QPalette& colours = palette();
  const TRgb shown = ReadableOn(kHexColour, Rgb(colours.color(QPalette::Base)), Rgb(colours.color(QPalette::Text)));
  return {shown.R, shown.G, shown.B};
}

void THexView::Show(const THexArea& area) {
  model_.Show(area);
  Changed();
}

void THexView::Scroll(std::int64_t position, int indentLines, int indentChars) {
  model_.Scroll(position, indentLines, indentChars);
  Changed();
}

void THexView::SetSelection(std::int64_t start, std::int64_t length) {
  if (model_.SetSelection(start, length)) viewport()->update();
}

void THexView::UpdateScrollBars() {
  settingBars_ = true;
  const THexLayout& layout = model_.Layout();
  const int width = viewport()->width();
  const std::int64_t linesPerUnit = model_.LinesPerScrollUnit();
  const std::int64_t lastLine = LastLine(model_.Size());
  const int page = std::max(1, static_cast<int>(model_.VisibleLines() / linesPerUnit));
  QScrollBar* vertical = verticalScrollBar();
  vertical->setRange(0, model_.Stream() ? static_cast<int>(lastLine / linesPerUnit) : 0);
  vertical->setPageStep(page);
  vertical->setValue(static_cast<int>(model_.TopLine() / linesPerUnit));
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(0, layout.MaxHorizontalOffset(width));
  horizontal->setPageStep(layout.FullChars(width));
  horizontal->setValue(model_.HorizontalOffset());
  settingBars_ = false;
}

void THexView::scrollContentsBy(int, int) {
  if (settingBars_) return;
  // The bar's unit is turned back into a line; SetHorizontalOffset runs even when the vertical
  // move did nothing, and Changed follows when either moved.
  const bool moved = model_.SetTopLine(verticalScrollBar()->value() * model_.LinesPerScrollUnit());
  if (model_.SetHorizontalOffset(horizontalScrollBar()->value()) || moved) Changed();
}

void THexView::resizeEvent(QResizeEvent* event) {
  // Below the window's edge at start: until the user makes room for a line,
  // no frame or scroll bars peek out under the buttons.
  ShowFrame(event->size().height() >=
            model_.Layout().LineHeight + horizontalScrollBar()->sizeHint().height() + 4);
  QAbstractScrollArea::resizeEvent(event);
  model_.Resized();
  UpdateScrollBars();
}

void THexView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  const QPoint at = event->position().toPoint();
  // The pressed byte becomes the anchor and is selected alone; a press beside the bytes sets no
  // anchor, so later moves go to the base class.
  dragAnchor_ = model_.ByteAt(at.x(), at.y());
  if (dragAnchor_) SetSelection(*dragAnchor_, 1);
}

void THexView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragAnchor_) return QAbstractScrollArea::mouseMoveEvent(event);
  const QPoint point = event->position().toPoint();
  if (const auto at = model_.ByteAt(point.x(), point.y())) {
    // The selection runs from the lower to the higher byte, inclusive: anchor 10 and pointer 7
    // give start 7 and length 4. A move over no byte keeps the last selection.
    const std::int64_t from = std::min(*dragAnchor_, *at);
    SetSelection(from, std::max(*dragAnchor_, *at) - from + 1);
  }
}

void THexView::mouseReleaseEvent(QMouseEvent* event) {
  dragAnchor_.reset();
  QAbstractScrollArea::mouseReleaseEvent(event);
}

// Each line in its runs (viewmodel/HexGeometry.h), every character in a cell
// of its own so that the columns line up in any font.
void THexView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  if (!model_.Stream() || model_.Size() <= 0) return;
  model_.EnsureShown();
  const QPalette& colours = palette();
  // pens is indexed by the integer value of run.Style, so its three colours follow that
  // enumeration's order.
  const QColor pens[] = {colours.color(QPalette::Text), HexColour(), colours.color(QPalette::HighlightedText)};
  const THexLayout& layout = model_.Layout();
  const QFontMetrics metrics(font());
  const QRawFont raw = QRawFont::fromFont(font());
  QList<QPointF> positions;
  const int rows = model_.ShownLines();
  for (int row = 0; row < rows; ++row) {
    const std::optional<THexLine> line = model_.ShownLine(row);
    if (!line) break;
    const int y = layout.Y(row);
    for (const THexRun& run : line->Runs) {
      const int x = layout.X(run.First, model_.HorizontalOffset());
      const int width = run.Count * layout.CharWidth;
      if (x + width <= 0 || x >= viewport()->width()) continue;
      if (run.Style == THexStyle::Selected)
        painter.fillRect(QRect(x, y, width, layout.LineHeight), colours.color(QPalette::Highlight));
      painter.setPen(pens[static_cast<int>(run.Style)]);
      // Latin-1 maps each byte to one character, so run.First and run.Count index the line's text
      // and the glyphs alike.
      const QString text = QString::fromLatin1(line->Text.data() + run.First, run.Count);
      QGlyphRun glyphs;
      glyphs.setRawFont(raw);
      glyphs.setGlyphIndexes(raw.glyphIndexesForString(text));
      positions.clear();
      // Each glyph sits i * CharWidth from the run's start rather than at the font's advance, and
      // the baseline is the row's top plus the ascent.
      for (int i = 0; i < run.Count; ++i) positions.append(QPointF(static_cast<qreal>(i) * layout.CharWidth, 0));
      glyphs.setPositions(positions);
      painter.drawGlyphRun(QPointF(x, y + metrics.ascent()), glyphs);
    }
  }
}

}  // namespace palvero
