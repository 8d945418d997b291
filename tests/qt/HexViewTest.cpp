// The Linux window's hex view over a real file whose reads fail for a while,
// as a card that drops out for a moment: what could not be read is not the
// file's last word.
#include "qt/HexView.h"

#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "base/PosixFileStream.h"
#include "support/FaultyStream.h"
#include "support/TestFiles.h"

namespace palvero {
namespace {

using test::Faults;

// The line at offset as it shows the first count of its bytes.
std::string LineText(std::int64_t offset, const std::vector<std::uint8_t>& file, THexColumns columns,
                     std::size_t count = kHexBytesPerLine) {
  const auto bytes = std::span<const std::uint8_t>(file).subspan(static_cast<std::size_t>(offset), count);
  return FormatHexLine(offset, bytes, columns);
}

// Pixels of the hex digits' green in the row-th line shown.
int GreenIn(THexView& view, int row) {
  const QImage picture = view.viewport()->grab().toImage();
  const THexLayout& layout = view.Layout();
  int green = 0;
  for (int y = layout.Y(row); y < layout.Y(row + 1) && y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixelColor(x, y) == QColor(0, 128, 0)) ++green;
  return green;
}

TEST(LinuxHexView, BytesThatCouldNotBeReadAreReadAgainByTheNextPaintOrScroll) {
  for (const bool scroll : {false, true}) {
    SCOPED_TRACE(scroll ? "then a scroll" : "then a paint");
    test::TempDir dir;
    const std::string path = test::MakeSetupFile(dir, "SYSFTM300D.dat", 4096);
    const std::vector<std::uint8_t> file = test::ReadFileBytes(path);
    const auto lifted = std::make_shared<bool>(false);
    test::FaultyStream stream(std::make_unique<TPosixFileStream>(path), Faults::ReadAt(0x108).LiftedWhile(lifted), path);
    THexView view;
    view.resize(700, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const TReadOnlyStream lent(stream);
    view.OpenStream(&lent);
    view.Scroll(0xF0, 0, 0);
    view.viewport()->repaint();
    const THexColumns columns = view.Layout().Columns;
    // Line 0x100 is cut at the fault, line 0x110 has nothing.
    ASSERT_EQ(view.ShownLineText(1), LineText(0x100, file, columns, 8));
    ASSERT_EQ(view.ShownLineText(2), LineText(0x110, file, columns, 0));
    ASSERT_EQ(GreenIn(view, 2), 0);

    *lifted = true;  // the card is back
    int row = 2;     // of the line at 0x110, afterwards
    if (scroll) {
      view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + 1);
      row = 1;
    }
    view.viewport()->repaint();
    EXPECT_GT(GreenIn(view, row), 0) << "the line at 0x110 is painted";
    EXPECT_EQ(view.ShownLineText(row), LineText(0x110, file, columns));
    EXPECT_EQ(view.ShownLineText(row - 1), LineText(0x100, file, columns));
    EXPECT_EQ(stream.Position(), 0) << "the view reads only with ReadAt";
  }
}

}  // namespace
}  // namespace palvero
