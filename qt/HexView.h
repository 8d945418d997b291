#pragma once
// The hex view of the Linux window: a read-only dump of a stream lent to it,
// 16 bytes a line, over the shared model (viewmodel/HexModel.h), which reads
// the stream only through ReadAt and only around what is shown, and says how
// each character is painted. This view paints it in the palette's colours,
// keeps its scroll bars and takes the mouse.
#include <QAbstractScrollArea>

#include <cstdint>
#include <optional>
#include <string>

#include "viewmodel/HexModel.h"

namespace palvero {

class THexView : public QAbstractScrollArea {
 public:
  explicit THexView(QWidget* parent = nullptr);

  // Shows stream from its start (nullptr: nothing). The stream it already
  // shows is left as it is. A stream whose size cannot be read is not shown:
  // the view stays empty and raises an error that says so.
  void OpenStream(const TReadOnlyStream* stream);
  // Reads size and bytes again, keeping the top line where the file allows;
  // a size that cannot be read leaves the view empty, as OpenStream does.
  void Reload();
  // Scrolls to the area and selects it.
  void Show(const THexArea& area);
  // The line of position becomes the top line, less indentLines lines; if the
  // byte is out of sight sideways it comes to stand indentChars from the left.
  void Scroll(std::int64_t position, int indentLines, int indentChars);
  // Nothing for a start outside the file or a negative length; cut at the end.
  void SetSelection(std::int64_t start, std::int64_t length);

  const TReadOnlyStream* Stream() const { return model_.Stream(); }
  std::int64_t FileSize() const { return model_.Size(); }
  std::int64_t TopOffset() const { return model_.TopOffset(); }
  int HorizontalOffset() const { return model_.HorizontalOffset(); }
  const THexSelection& Selection() const { return model_.Selection(); }
  const THexLayout& Layout() const { return model_.Layout(); }
  // Whole lines that fit.
  int VisibleLines() const { return model_.VisibleLines(); }
  // The text of the row-th line shown; empty past the end.
  std::string ShownLineText(int row) { return model_.LineText(row); }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void UpdateMetrics();
  void ShowFrame(bool shown);
  // After the model changed: the bars and the picture follow.
  void Changed();
  void UpdateScrollBars();
  // The hex digits' colour on the palette's background.
  QColor HexColour() const;

  THexModel model_;
  bool settingBars_ = false;
  std::optional<std::int64_t> dragAnchor_;
};

}  // namespace palvero
