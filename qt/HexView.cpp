#include "HexView.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace palvero {

using namespace hexview;

namespace {

// Every hex digit is green.
const QColor kHexColour(0, 128, 0);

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
  return {layout.Margin + layout.Columns.LineChars() * layout.CharWidth + frame +
              verticalScrollBar()->sizeHint().width(),
          16 * layout.LineHeight + frame + horizontalScrollBar()->sizeHint().height()};
}

void THexView::Changed() {
  UpdateScrollBars();
  viewport()->update();
}

void THexView::OpenStream(TStream* stream) {
  if (stream == model_.Stream()) return;
  dragAnchor_.reset();
  try {
    model_.Open(stream);
  } catch (const std::exception&) {
    // A stream that cannot tell its size shows nothing.
  }
  Changed();
}

void THexView::Reload() {
  dragAnchor_.reset();
  try {
    model_.Reload();
  } catch (const std::exception&) {
    // As OpenStream: nothing shown.
  }
  Changed();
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
  dragAnchor_ = model_.ByteAt(at.x(), at.y());
  if (dragAnchor_) SetSelection(*dragAnchor_, 1);
}

void THexView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragAnchor_) return QAbstractScrollArea::mouseMoveEvent(event);
  const QPoint point = event->position().toPoint();
  if (const auto at = model_.ByteAt(point.x(), point.y())) {
    const std::int64_t from = std::min(*dragAnchor_, *at);
    SetSelection(from, std::max(*dragAnchor_, *at) - from + 1);
  }
}

void THexView::mouseReleaseEvent(QMouseEvent* event) {
  dragAnchor_.reset();
  QAbstractScrollArea::mouseReleaseEvent(event);
}

// Each line in runs of one style (plain, hex, selected), every character in a
// cell of its own so that the columns line up in any font.
void THexView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  if (!model_.Stream() || model_.Size() <= 0) return;
  model_.EnsureShown();
  const QPalette& colours = palette();
  const THexLayout& layout = model_.Layout();
  const THexColumns& columns = layout.Columns;
  const QFontMetrics metrics(font());
  const QRawFont raw = QRawFont::fromFont(font());
  const THexSelection& selection = model_.Selection();
  const std::int64_t selectionEnd = selection.Start + selection.Length;
  enum TStyle : std::uint8_t { kPlain, kHex, kSelected };
  std::vector<TStyle> styles;
  QList<QPointF> positions;
  const int rows = model_.ShownLines();
  for (int row = 0; row < rows; ++row) {
    const std::int64_t line = model_.TopLine() + row;
    if (line > LastLine(model_.Size())) break;
    const std::int64_t offset = line * kHexBytesPerLine;
    const auto bytes = model_.LineBytes(line);
    const std::string text = FormatHexLine(offset, bytes, columns);
    const int y = layout.Y(row);
    const auto selected = [&](int i) {
      const std::int64_t at = offset + i;
      return i < static_cast<int>(bytes.size()) && at >= selection.Start && at < selectionEnd;
    };
    styles.assign(text.size(), kPlain);
    for (int column = 0; column < static_cast<int>(text.size()); ++column) {
      const auto byte = columns.ByteAt(column);
      const bool inHex = byte && column < columns.HexOf(kHexBytesPerLine);
      bool on = byte && selected(*byte);
      // The blank after a selected hex cell is selected when the next byte is.
      if (inHex && on && column == columns.HexOf(*byte) + 2) on = selected(*byte + 1);
      styles[static_cast<std::size_t>(column)] =
          on ? kSelected : inHex && column < columns.HexOf(static_cast<int>(bytes.size())) ? kHex : kPlain;
    }
    for (std::size_t from = 0; from < text.size();) {
      std::size_t to = from + 1;
      while (to < text.size() && styles[to] == styles[from]) ++to;
      const int x = layout.X(static_cast<int>(from), model_.HorizontalOffset());
      const int width = static_cast<int>(to - from) * layout.CharWidth;
      if (x + width > 0 && x < viewport()->width()) {
        if (styles[from] == kSelected)
          painter.fillRect(QRect(x, y, width, layout.LineHeight), colours.color(QPalette::Highlight));
        painter.setPen(styles[from] == kSelected ? colours.color(QPalette::HighlightedText)
                       : styles[from] == kHex    ? kHexColour
                                                 : colours.color(QPalette::Text));
        const QString run = QString::fromLatin1(text.data() + from, static_cast<qsizetype>(to - from));
        QGlyphRun glyphs;
        glyphs.setRawFont(raw);
        glyphs.setGlyphIndexes(raw.glyphIndexesForString(run));
        positions.clear();
        for (std::size_t i = from; i < to; ++i)
          positions.append(QPointF(static_cast<qreal>(i - from) * layout.CharWidth, 0));
        glyphs.setPositions(positions);
        painter.drawGlyphRun(QPointF(x, y + metrics.ascent()), glyphs);
      }
      from = to;
    }
  }
}

}  // namespace palvero
