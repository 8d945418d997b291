// The hex views' shared model without a window: what it reads of the stream
// lent to it (through ReadAt only, around what is shown, again where a read
// failed), where it scrolls, what it selects.
#include "viewmodel/HexModel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "support/TestStream.h"

namespace palvero {
namespace {

using test::TestStream;

// A card that is not ready.
#ifdef _WIN32
constexpr TSystemError kFaultCode = 21;  // ERROR_NOT_READY
#else
constexpr TSystemError kFaultCode = EIO;
#endif

// A model in a client of 647 x 360 pixels with cells of 8 x 16: 22 lines,
// 80 characters.
class HexModelTest : public testing::Test {
 protected:
  // The metrics are set before any test opens a stream, so every layout the tests read is built
  // from cells of 8 x 16.
  HexModelTest() { model_.SetMetrics(8, 16); }
  std::string Expected(const TestStream& stream, std::int64_t line) {
    return FormatHexLine(line * kHexBytesPerLine, stream.Bytes(line * kHexBytesPerLine, kHexBytesPerLine),
                         model_.Layout().Columns);
  }
  THexClient client_{647, 360};
  // The model asks this callback for the client on each query and gets client_ by value. A test
  // that assigns client_ changes the size only from the next query, such as Resized.
  THexModel model_{[this] { return client_; }};
};

TEST_F(HexModelTest, ShowsTheKeyAreaReadingOnlyWithReadAt) {
  TestStream stream(4096);
  EXPECT_TRUE(model_.Open(stream.Lent()));
  EXPECT_FALSE(model_.Open(stream.Lent())) << "the stream it shows already";
  model_.Reload();
  model_.Show({607, 4, 0, 3});
  EXPECT_EQ(model_.TopOffset(), 0x250);
  EXPECT_EQ(model_.Selection(), (THexSelection{607, 4}));
  EXPECT_EQ(model_.HorizontalOffset(), 0) << "in sight: no sideways move";
  EXPECT_EQ(model_.LineText(0), Expected(stream, 0x25));
  EXPECT_EQ(model_.LineText(0).substr(0, 10), "00000250: ");
  EXPECT_EQ(model_.LineText(255), "") << "past the end";
  // No position moves means every byte came through ReadAt, never through a seek followed by a
  // read.
  EXPECT_EQ(stream.positionMoves, 0);
  EXPECT_EQ(stream.writes, 0);
  // Null differs from the stream shown, so this open counts as a change and leaves the model with
  // nothing to show.
  EXPECT_TRUE(model_.Open(nullptr));
  EXPECT_EQ(model_.Stream(), nullptr);
  EXPECT_EQ(model_.LineText(0), "");
}

// A huge file costs what a small one does: the lines shown and a margin.
TEST_F(HexModelTest, ReadsOnlyTheBlockAroundWhatIsShown) {
  // The stream is 256 MiB, so the middle is at 128 MiB and its line is middle / 16.
  TestStream stream(std::int64_t{256} << 20);
  model_.Open(stream.Lent());
  const std::int64_t middle = stream.Size() / 2;
  model_.Scroll(middle, 0, 0);
  // The counters are cleared after the scroll, so only the reads made from here on are counted.
  stream.reads.clear();
  stream.bytesRead = 0;
  for (int row = 0; row < model_.VisibleLines(); ++row)
    EXPECT_EQ(model_.LineText(row), Expected(stream, middle / 16 + row));
  EXPECT_EQ(stream.bytesRead, 0) << "the scroll read the block already";
  model_.SetTopLine(model_.TopLine() + 100);  // within the margin
  EXPECT_EQ(stream.bytesRead, 0);
  model_.SetTopLine(model_.TopLine() + 1000);
  EXPECT_GT(stream.bytesRead, 0);
  // The bound allows one block of 512 lines of margin plus the lines shown, at 16 bytes each.
  EXPECT_LE(stream.bytesRead, (512 + model_.ShownLines()) * 16);
  EXPECT_EQ(stream.positionMoves, 0);
}

// The card gone for a moment: the bytes it could not give show as nothing,
// and the next look (a paint, a scroll) reads them again.
TEST_F(HexModelTest, ReadsAgainWhatAReadCouldNotGive) {
  for (const bool throws : {false, true})
    for (const bool scroll : {false, true}) {
      SCOPED_TRACE(testing::Message() << (throws ? "read throws" : "read stops") << ", then "
                                      << (scroll ? "a scroll" : "a paint"));
      TestStream stream(4096);
      stream.FailFrom(0x108, throws);
      model_.Open(stream.Lent());
      model_.Scroll(0xF0, 0, 0);
      EXPECT_EQ(model_.LineText(2), FormatHexLine(0x110, {}, {}));
      stream.Heal();
      if (scroll) model_.SetTopLine(model_.TopLine() + 1);
      model_.EnsureShown();  // as a paint does
      const int row = scroll ? 1 : 2;
      EXPECT_EQ(model_.LineText(row), Expected(stream, 0x11));
      EXPECT_EQ(model_.LineText(row - 1), Expected(stream, 0x10));
      EXPECT_EQ(stream.positionMoves, 0);
      model_.Open(nullptr);  // the next stream may lie where this one did
    }
}

// A stream that cannot tell its size is not shown, in words of the view's own.
TEST_F(HexModelTest, AStreamWhoseSizeCannotBeReadLeavesItEmpty) {
  struct {
    const char* name;
    void (*fail)();
    std::string text;
  } const cases[] = {
      {"the system's error", [] { throw ESystemError("Unable to open file \"x\"", kFaultCode); },
       "The hex view could not show the file: " + SystemErrorText(kFaultCode)},
      {"a stream error", [] { throw EReadError(); }, "The hex view could not show the file: Stream read error"},
  };
  for (const auto& c : cases)
    for (const bool reload : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (reload ? ", on reload" : ", on open"));
      TestStream shown(3000), next(5000);
      model_.Open(shown.Lent());
      model_.Show({607, 4, 0, 3});
      // A reload fails on the stream already shown, while an open fails on the next one.
      TestStream& failing = reload ? shown : next;
      failing.FailSize(c.fail);
      try {
        // Open returns bool, so the cast gives both branches of the conditional the type void.
        reload ? model_.Reload() : static_cast<void>(model_.Open(next.Lent()));
        ADD_FAILURE() << "no error";
      } catch (const std::exception& error) {
        EXPECT_EQ(error.what(), c.text);
      }
      EXPECT_EQ(model_.Stream(), nullptr);
      EXPECT_EQ(model_.Size(), 0);
      EXPECT_EQ(model_.TopOffset(), 0);
      EXPECT_EQ(model_.Selection(), THexSelection{});
      // Once the size fault is cleared, the same stream opens and shows normally, so a failure
      // leaves no lasting state in the model.
      failing.FailSize(nullptr);
      model_.Open(failing.Lent());
      EXPECT_EQ(model_.LineText(0), Expected(failing, 0));
      model_.Open(nullptr);
    }
}

TEST_F(HexModelTest, ReloadKeepsTheTopLineWhereTheFileAllows) {
  TestStream stream(100000);
  model_.Open(stream.Lent());
  model_.Scroll(50000, 0, 0);
  model_.SetSelection(50000, 4);
  const std::int64_t top = model_.TopOffset();
  stream.Change(60000);
  model_.Reload();
  EXPECT_EQ(model_.TopOffset(), top);
  EXPECT_EQ(model_.Selection(), THexSelection{});
  EXPECT_EQ(model_.LineText(0), Expected(stream, top / 16));
  // With 1000 bytes the last line starts at 62 * 16 = 992, below the old top, so the top is moved
  // back to that line.
  stream.Change(1000);
  model_.Reload();
  EXPECT_EQ(model_.TopOffset(), 992) << "the last line";
}

TEST_F(HexModelTest, SelectionIsCutToTheFileAndRefusedOutsideIt) {
  struct {
    const char* name;
    std::int64_t start, length;
    std::optional<bool> changed;
    THexSelection after;
  } const cases[] = {
      {"the key area", 607, 4, true, {607, 4}},
      {"start before the file", -1, 4, std::nullopt, {10, 2}},
      {"start at the size", 3000, 1, std::nullopt, {10, 2}},
      {"negative length", 20, -1, std::nullopt, {10, 2}},
      {"length past the end is cut", 2990, 100, true, {2990, 10}},
      {"an empty selection", 5, 0, true, {5, 0}},
      {"the same selection again", 10, 2, false, {10, 2}},
  };
  TestStream stream(3000);
  model_.Open(stream.Lent());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from {10, 2}. A refused case (nullopt) and a repeat (false) both leave it
    // as it was, and a length running past 3000 is cut, so 2990 + 100 becomes 10.
    model_.SetSelection(10, 2);
    EXPECT_EQ(model_.SetSelection(c.start, c.length), c.changed);
    EXPECT_EQ(model_.Selection(), c.after);
    EXPECT_EQ(model_.TopOffset(), 0) << "a selection alone does not scroll";
  }
  model_.SetSelection(2000, 3);
  model_.ScrollToSelection();
  EXPECT_EQ(model_.TopLine(), 2000 / 16 - model_.VisibleLines() + 1) << "the least scroll that shows it";
  const std::int64_t top = model_.TopLine();
  // TopOffset + 16 is on the second visible line, so no scroll is needed.
  model_.SetSelection(model_.TopOffset() + 16, 1);
  model_.ScrollToSelection();
  EXPECT_EQ(model_.TopLine(), top) << "in sight already";
}

// Sideways the view moves only for a byte out of sight, and never past the
// line's end.
TEST_F(HexModelTest, ScrollMovesSidewaysOnlyForAByteOutOfSight) {
  client_ = {200, 360};  // 24 characters
  TestStream stream(4096);
  model_.Open(stream.Lent());
  const THexColumns& columns = model_.Layout().Columns;
  // The third argument keeps 3 columns to the left of byte 12's hex cell when the view moves
  // sideways.
  model_.Scroll(0x250 + 12, 0, 3);
  EXPECT_EQ(model_.HorizontalOffset(), columns.HexOf(12) - 3);
  model_.Scroll(0x250 + 13, 0, 3);
  EXPECT_EQ(model_.HorizontalOffset(), columns.HexOf(12) - 3) << "in sight: stays";
  model_.Scroll(0x250, 0, 3);
  EXPECT_EQ(model_.HorizontalOffset(), columns.HexOf(0) - 3);
  model_.Scroll(0x250 + 15, 0, 0);
  // Byte 15 with no margin would need an offset past the line's end, so the offset is cut to the
  // maximum for a client 200 pixels wide.
  EXPECT_EQ(model_.HorizontalOffset(), model_.Layout().MaxHorizontalOffset(200)) << "no further than the line's end";
  EXPECT_TRUE(model_.SetHorizontalOffset(0));
  // The offset is already 0, and -5 is cut to 0, so nothing changes.
  EXPECT_FALSE(model_.SetHorizontalOffset(-5)) << "cut at the left edge: unchanged";
  EXPECT_TRUE(model_.SetHorizontalOffset(1000));
  EXPECT_EQ(model_.HorizontalOffset(), model_.Layout().MaxHorizontalOffset(200));
  client_ = {647, 360};
  model_.Resized();
  EXPECT_EQ(model_.HorizontalOffset(), 0) << "the whole line fits now";
}

TEST_F(HexModelTest, ByteAtFindsTheByteUnderAPoint) {
  TestStream stream(100);
  model_.Open(stream.Lent());
  const THexLayout& layout = model_.Layout();
  // The point is one pixel right of the column's left edge and half a line down, so it lands
  // inside the cell rather than on its border.
  const auto at = [&](int row, int column) {
    return model_.ByteAt(layout.X(column, 0) + 1, layout.Y(row) + layout.LineHeight / 2);
  };
  EXPECT_EQ(at(0, layout.Columns.HexOf(2)), 2);
  EXPECT_EQ(at(0, layout.Columns.HexOf(2) + 2), 2) << "the blank after a cell is its byte's";
  // Row 1 starts at byte 16, so the text cell at column 5 is byte 21.
  EXPECT_EQ(at(1, layout.Columns.TextOf(5)), 21);
  EXPECT_EQ(at(0, 3), std::nullopt) << "the offset column";
  // Of 100 bytes, row 6 holds bytes 96 to 99. Hex column 4 would be byte 100, which is past the
  // end, while column 3 is byte 99.
  EXPECT_EQ(at(6, layout.Columns.HexOf(4)), std::nullopt) << "past the last byte";
  EXPECT_EQ(at(6, layout.Columns.HexOf(3)), 99);
  // A y of -1 lies above the first line, so no byte is found there.
  EXPECT_EQ(model_.ByteAt(layout.X(layout.Columns.HexOf(0), 0), -1), std::nullopt);
}

}  // namespace
}  // namespace palvero
