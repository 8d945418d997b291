#pragma once
// The hex view of the Linux window: a read-only dump of a stream lent to it,
// 16 bytes a line, drawn with the shared geometry (toolkit/HexGeometry.h).
// It never owns or writes the stream, and reads it only through ReadAt, so
// the stream's position stays whatever the setup file left it at. It reads
// only around what it shows, so a huge file paints as fast as a small one.
#include <QAbstractScrollArea>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/Stream.h"
#include "toolkit/HexGeometry.h"

namespace palvero {

class THexView : public QAbstractScrollArea {
 public:
  explicit THexView(QWidget* parent = nullptr);

  // Shows stream from its start (nullptr: nothing). The stream it already
  // shows is left as it is.
  void OpenStream(TStream* stream);
  // Reads size and bytes again, keeping the top line where the file allows.
  void Reload();
  // The line of position becomes the top line, less indentLines lines; if the
  // byte is out of sight sideways it comes to stand indentChars from the left.
  void Scroll(std::int64_t position, int indentLines, int indentChars);
  // Nothing for a start outside the file or a negative length; cut at the end.
  void SetSelection(std::int64_t start, std::int64_t length);

  TStream* Stream() const { return stream_; }
  std::int64_t FileSize() const { return size_; }
  std::int64_t TopOffset() const { return topLine_ * kHexBytesPerLine; }
  int HorizontalOffset() const { return horizontalOffset_; }
  const THexSelection& Selection() const { return selection_; }
  const THexLayout& Layout() const { return layout_; }
  // Whole lines that fit.
  int VisibleLines() const;
  // The text of the row-th line shown; empty past the end.
  std::string ShownLineText(int row);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void UpdateMetrics();
  void ShowFrame(bool shown);
  void ResetView(std::int64_t topLine);
  void EnsureShown();
  std::span<const std::uint8_t> LineBytes(std::int64_t line) const;
  void SetTopLine(std::int64_t line);
  void SetHorizontalOffset(int offset);
  void UpdateScrollBars();
  std::optional<std::int64_t> ByteAt(QPoint point) const;

  TStream* stream_ = nullptr;
  std::int64_t size_ = 0;
  std::int64_t topLine_ = 0;
  int horizontalOffset_ = 0;
  THexSelection selection_;
  // What was read: the bytes from blockStart_ on.
  std::int64_t blockStart_ = 0;
  std::vector<std::uint8_t> block_;
  THexLayout layout_;
  std::int64_t linesPerUnit_ = 1;
  bool settingBars_ = false;
  std::optional<std::int64_t> dragAnchor_;
};

}  // namespace palvero
