/*
 * Exercises the hex view control TATBinHex in a form of its own, both through its public methods
 * and through window messages, and checks its state and its painted pixels. The fixture installs
 * an exception handler that collects anything thrown inside the window procedure and reports each
 * one as a failure at teardown. It also builds the host form, and MakeView places the view where
 * the main window has it and counts selection events. Tests give the view a TestStream, which
 * records reads, writes and position moves and can be made to fail. They compare ShownLineText
 * with Expected, which formats the stream's own bytes. Print renders the client area through
 * WM_PRINTCLIENT into a 32-bit DIB, so that colours can be counted per character cell with Cells
 * and the colour predicates.
 */
#include "toolkit/ATBinHex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "support/TestStream.h"
#include "support/TestFiles.h"
#include "toolkit/Callback.h"
#include "toolkit/Form.h"
#include "base/Exceptions.h"

namespace palvero {
namespace {

using test::TestStream;

// One mebibyte (2^20 bytes), used to size the large streams.
constexpr std::int64_t kMiB = std::int64_t{1} << 20;

std::string Expected(const TestStream& stream, std::int64_t line, THexColumns columns = {}) {
  const auto bytes = stream.Bytes(line * kHexBytesPerLine, kHexBytesPerLine);
  return FormatHexLine(line * kHexBytesPerLine, bytes, columns);
}

// ------------------------------------------------------------------ the view

class HexViewTest : public testing::Test {
 protected:
  void SetUp() override {
    // Errors that escape the window procedure arrive inside a window message, where a gtest
    // assertion cannot stop the test, so they are kept and reported in TearDown. The previous
    // handler is kept so it can be put back.
    previousHandler_ = SetExceptionHandler([this](std::exception_ptr error) {
      try {
        // Rethrowing the exception_ptr is the only way to reach the exception's message.
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        errors_.push_back(e.what());
      } catch (...) {
        // Exceptions not derived from std::exception have no text, so they are recorded as
        // "unknown".
        errors_.push_back("unknown");
      }
    });
    // A form of the view's own, room enough for it where the main window has it.
    form_ = std::make_unique<TForm>("hex view test", 680, 760, GetSysColor(COLOR_BTNFACE));
    // The form's window is the parent that the style and geometry checks compare against.
    parent_ = form_->Handle();
    ASSERT_NE(parent_, nullptr);
    // The form is shown so that the view gets real paints, without taking the focus from whatever
    // is active.
    ShowWindow(parent_, SW_SHOWNOACTIVATE);
  }
  void TearDown() override {
    // The view is destroyed before the form it was built on, so it never outlives its parent.
    view_.reset();
    form_.reset();
    // The handler is put back before the errors are reported, so a later test does not write into
    // this fixture's vector.
    SetExceptionHandler(std::move(previousHandler_));
    // Each collected error becomes a separate, non-fatal failure.
    for (const auto& error : errors_) ADD_FAILURE() << "exception in the window procedure: " << error;
  }

  // The hex view where the main window has it.
  TATBinHex& MakeView(int width = 647, int height = 360) {
    // Any earlier view is destroyed first, so the fixture holds at most one view at a time.
    view_.reset();
    view_ = std::make_unique<TATBinHex>(*form_, "ATBinHex1", 16, 392, width, height);
    // Every OnSelectionChange raises the counter. Tests that count from zero reset it themselves.
    view_->OnSelectionChange = [this] { ++selectionEvents_; };
    return *view_;
  }

  // The view as painted, 0x00RRGGBB per pixel, top-down.
  struct TPicture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    // Rows are stored top-down, so pixel (x, y) is at index y * width + x.
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    // The area is clamped to the picture, so cells partly outside the client area count only their
    // visible pixels. The result is the number of pixels for which match returns true.
    int Count(const RECT& area, bool (*match)(std::uint32_t)) const {
      int n = 0;
      for (int y = std::max<LONG>(0, area.top); y < std::min<LONG>(height, area.bottom); ++y)
        for (int x = std::max<LONG>(0, area.left); x < std::min<LONG>(width, area.right); ++x) n += match(At(x, y));
      return n;
    }
  };
  TPicture Print() {
    RECT client{};
    GetClientRect(view_->Handle(), &client);
    // The picture takes the size of the client area, since WM_PRINTCLIENT with PRF_CLIENT paints
    // only that area.
    TPicture picture{client.right, client.bottom, {}};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    // A negative height makes the DIB top-down, which matches the row order At assumes.
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits with BI_RGB, each pixel reads as a little-endian uint32 of the form 0x00RRGGBB.
    // Pixel converts COLORREFs to this form.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    MemoryDc dc(CreateCompatibleDC(nullptr));
    BitmapHandle bitmap(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // If the bitmap could not be made, the failure is recorded and the picture is empty.
    EXPECT_TRUE(bitmap && bits);
    {
      // The bitmap stays selected into the memory DC only for this block, while the view paints
      // into it and the bits are copied.
      SelectedObject selected(dc.Get(), bitmap.Get());
      // The view paints its client area into the memory DC, so the picture does not depend on what
      // is on the screen.
      SendMessageW(view_->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.Get()), PRF_CLIENT);
      // GDI may batch drawing, so it is flushed before the bits are read.
      GdiFlush();
      const auto* p = static_cast<const std::uint32_t*>(bits);
      picture.pixels.assign(p, p + picture.width * picture.height);
    }
    return picture;
  }
  // Pixels of a run of character cells on a row of the view.
  RECT Cells(int row, int column, int count = 2) const {
    const THexLayout& layout = view_->Layout();
    // X accounts for the horizontal scroll, so a cell is found where it is currently painted. A
    // count of 2 covers the two hex digits of one byte.
    const int x = layout.X(column, view_->HorizontalOffset());
    return {x, layout.Y(row), x + count * layout.CharWidth, layout.Y(row) + layout.LineHeight};
  }

  // Owns the host form. It is destroyed after the view in TearDown.
  std::unique_ptr<TForm> form_;
  HWND parent_ = nullptr;
  std::unique_ptr<TATBinHex> view_;
  // Raised by the view's OnSelectionChange.
  int selectionEvents_ = 0;
  // Filled by the exception handler installed in SetUp.
  std::vector<std::string> errors_;
  TExceptionHandler previousHandler_;
};

// A COLORREF holds 0x00BBGGRR, and the DIB holds 0x00RRGGBB. For example, RGB(0, 128, 0) becomes
// 0x008000.
std::uint32_t Pixel(COLORREF colour) {
  return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}
// A loose test for a green-dominated pixel, so that anti-aliased glyph edges count too. Green must
// be at least 96, and red and blue must each be at least 64 below it. For example, 0x208020 passes
// (32 + 64 = 96 <= 128), while any grey fails.
bool IsGreen(std::uint32_t p) {
  const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return g >= 96 && r + 64 <= g && b + 64 <= g;
}
// The hex digits' own colour, exactly: the pixels of a glyph's body.
bool IsHexGreen(std::uint32_t p) { return p == Pixel(RGB(0, 128, 0)); }
// An exact match, because the selection is filled with the system highlight colour itself.
bool IsHighlight(std::uint32_t p) { return p == Pixel(GetSysColor(COLOR_HIGHLIGHT)); }

TEST_F(HexViewTest, IsABorderedChildThatTabSkips) {
  TATBinHex& view = MakeView();
  const HWND window = view.Handle();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetParent(window), parent_);
  EXPECT_EQ(GetDlgCtrlID(window), view.Id());  // the id its form gave it
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  // All four of these style bits must be set.
  EXPECT_EQ(style & (WS_CHILD | WS_BORDER | WS_VSCROLL | WS_HSCROLL), DWORD{WS_CHILD | WS_BORDER | WS_VSCROLL | WS_HSCROLL});
  // Without WS_TABSTOP, Tab passes over the view.
  EXPECT_EQ(style & WS_TABSTOP, 0u);
  RECT frame{};
  GetWindowRect(window, &frame);
  // The screen rectangle is mapped into the parent's client coordinates so that it can be compared
  // with MakeView's 16, 392, 647 and 360.
  MapWindowPoints(HWND_DESKTOP, parent_, reinterpret_cast<POINT*>(&frame), 2);
  EXPECT_EQ(frame.left, 16);
  EXPECT_EQ(frame.top, 392);
  EXPECT_EQ(frame.right - frame.left, 647);
  EXPECT_EQ(frame.bottom - frame.top, 360);
  // The cursor is the class cursor, read from the window class rather than from a WM_SETCURSOR
  // reply.
  EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(window, GCLP_HCURSOR)), LoadCursorW(nullptr, IDC_IBEAM));

  LOGFONTW font{};
  // GetObjectW returns 0 if the handle from WM_GETFONT is not a font.
  ASSERT_NE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font, &font), 0);
  EXPECT_STREQ(font.lfFaceName, L"Courier New");
  // In LOGFONT, a negative height is a character height rather than a cell height.
  EXPECT_EQ(font.lfHeight, -13);

  // A second view shares the class registered by the first, and has an id of its own.
  TATBinHex second(*form_, "second", 0, 0, 100, 100);
  EXPECT_NE(second.Handle(), nullptr);
  EXPECT_EQ(GetDlgCtrlID(second.Handle()), second.Id());
  EXPECT_NE(second.Id(), view.Id());
}

TEST_F(HexViewTest, DestroyedWithItsParentLeavesNoHandleBehind) {
  TATBinHex& view = MakeView();
  const HWND window = view.Handle();
  // Destroying the parent destroys its child windows as well.
  DestroyWindow(parent_);
  EXPECT_FALSE(IsWindow(window));
  // The view must notice its window's destruction and drop the handle, rather than keep a stale
  // one.
  EXPECT_EQ(view.Handle(), nullptr);
}

TEST_F(HexViewTest, TheProgramsSequenceShowsTheKeyArea) {
  TestStream stream(test::SetupImage(3000));
  TATBinHex& view = MakeView();
  // The steps the program runs after loading a file: open, reload, scroll to byte 607 indented 3
  // characters, then select 4 bytes with an event.
  view.OpenStream(stream.Lent(), true);
  view.Reload();
  view.Scroll(607, 0, 3, true);
  view.SetSelection(607, 4, false, true);

  // 607 is 0x25F, so its line starts at 0x250, and with 0 indent lines that line is on top.
  EXPECT_EQ(view.TopOffset(), 0x250);
  EXPECT_EQ(view.HorizontalOffset(), 0);
  EXPECT_EQ(view.SelectionStart(), 607);
  EXPECT_EQ(view.SelectionLength(), 4);
  // Only the final SetSelection asked for the event.
  EXPECT_EQ(selectionEvents_, 1);
  EXPECT_EQ(view.ShownLineText(0), Expected(stream, 0x25));
  EXPECT_EQ(view.ShownLineText(0).substr(0, 9), "00000250:");
  EXPECT_EQ(view.ShownLineText(0).substr(55, 2), "DC");  // 607 = 0x25F, the last of the line
  EXPECT_EQ(view.ShownLineText(1).substr(10, 8), "17 DC DC");

  // Opening null clears the stream, the size, the position and the selection.
  view.OpenStream(nullptr, true);
  EXPECT_EQ(view.Stream(), nullptr);
  EXPECT_EQ(view.FileSize(), 0);
  EXPECT_EQ(view.TopOffset(), 0);
  EXPECT_EQ(view.SelectionLength(), 0);
  EXPECT_EQ(view.ShownLineText(0), "");
  // Showing the file never wrote to it.
  EXPECT_EQ(stream.writes, 0);
}

// One Scroll call: the stream size, the position asked for, the lines kept above it, and the top
// offset expected.
struct ScrollCase {
  const char* name;
  std::int64_t size;
  std::int64_t position;
  int indentLines;
  std::int64_t top;
};

TEST_F(HexViewTest, ScrollPutsTheLineOfThePositionOnTop) {
  const ScrollCase cases[] = {
      {"position 0", 3000, 0, 0, 0},
      {"the key area", 3000, 607, 0, 0x250},
      {"indent lines above", 3000, 607, 2, 0x230},
      {"indent stops at offset 0", 3000, 40, 5, 0},
      {"before the start", 3000, -1, 0, 0},
      {"the last byte", 3000, 2999, 0, 0xBB0},
      {"past the end stops at the last byte", 3000, 10000, 0, 0xBB0},
      {"past the end, indented", 3000, 10000, 3, 0xB80},
      {"shorter than a screen", 200, 150, 0, 0x90},
      {"shorter than a screen, past the end", 200, 500, 1, 0xB0},
      {"empty file", 0, 100, 0, 0},
      {"huge file", 256 * kMiB, 200 * kMiB + 5, 1, 200 * kMiB - 16},
  };
  // One view serves all cases. Each case opens a fresh stream and closes it with null, so the next
  // case starts from nothing.
  TATBinHex& view = MakeView();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestStream stream(c.size);
    view.OpenStream(stream.Lent(), true);
    view.Scroll(c.position, c.indentLines, 3, true);
    EXPECT_EQ(view.TopOffset(), c.top);
    // At the default width a whole line fits, so no sideways scroll is needed.
    EXPECT_EQ(view.HorizontalOffset(), 0);  // every byte fits across
    if (c.size > 0) {
      EXPECT_EQ(view.ShownLineText(0), Expected(stream, c.top / 16));
    }
    view.OpenStream(nullptr, false);
  }
}

TEST_F(HexViewTest, ScrollMovesSidewaysOnlyForAByteOutOfSight) {
  // kIndented means the byte's digits land indentChars columns from the left edge. kRightEnd means
  // the offset stopped at its maximum.
  enum TMove { kStays, kIndented, kRightEnd };
  struct {
    const char* name;
    std::int64_t from;  // where the view was scrolled before
    std::int64_t position;
    int indentChars;
    bool redraw;
    TMove move;
  } const cases[] = {
      {"visible byte", 0x250, 0x251, 3, true, kStays},
      {"byte right of the window", 0x250, 0x258, 3, true, kIndented},
      {"without redraw it still moves", 0x250, 0x258, 5, false, kIndented},
      {"cannot go past the line's end", 0x250, 607, 0, true, kRightEnd},
      {"byte left of the window", 607, 0x250, 3, true, kIndented},
  };
  TestStream stream(3000);
  // This view is narrower than a line, so sideways scrolling exists.
  TATBinHex& view = MakeView(240, 200);  // narrower than a line
  RECT client{};
  GetClientRect(view.Handle(), &client);
  const THexLayout& layout = view.Layout();
  // The number of whole characters that fit across, and the largest horizontal offset the layout
  // allows for this width.
  const int chars = layout.FullChars(client.right);
  const int maxOffset = layout.MaxHorizontalOffset(client.right);
  ASSERT_GT(maxOffset, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.OpenStream(nullptr, false);
    // The stream is closed and reopened so the horizontal offset restarts at 0. Reopening the same
    // stream alone would keep it.
    view.OpenStream(stream.Lent(), true);  // from the left edge
    view.Scroll(c.from, 0, 0, true);
    const int before = view.HorizontalOffset();
    view.Scroll(c.position, 0, c.indentChars, c.redraw);
    // The column of the byte's first hex digit within its line.
    const int column = layout.Columns.HexOf(static_cast<int>(c.position % 16));
    const int after = view.HorizontalOffset();
    // With 0 lines of indent, the position's own line goes on top.
    EXPECT_EQ(view.TopOffset(), c.position / 16 * 16);
    EXPECT_LE(after, column);
    // The first digit is at or right of the left edge, and the second digit is before the right
    // edge.
    EXPECT_GE(after + chars, column + 2);  // both digits in sight
    switch (c.move) {
      case kStays: EXPECT_EQ(after, before); break;
      case kIndented: EXPECT_EQ(column - after, c.indentChars); break;
      case kRightEnd: EXPECT_EQ(after, maxOffset); break;
    }
  }
}

TEST_F(HexViewTest, SetSelectionBounds) {
  // One SetSelection call on a stream of the given size. It starts from a selection of 10, 2 made
  // without an event, and wantStart and wantLength give the result.
  struct {
    const char* name;
    std::int64_t size;
    std::int64_t start, length;
    std::int64_t wantStart, wantLength;
    bool event;
  } const cases[] = {
      {"the key area", 3000, 607, 4, 607, 4, true},
      {"start before the file", 3000, -1, 4, 10, 2, false},
      {"start at the size", 3000, 3000, 1, 10, 2, false},
      {"negative length", 3000, 20, -1, 10, 2, false},
      {"length past the end is cut", 3000, 2990, 100, 2990, 10, true},
      {"the last byte", 3000, 2999, 1, 2999, 1, true},
      {"an empty selection", 3000, 5, 0, 5, 0, true},
      {"the same selection again", 3000, 10, 2, 10, 2, false},
      {"start 0 of a file shorter than a screen", 200, 0, 1000, 0, 200, true},
  };
  TATBinHex& view = MakeView();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestStream stream(c.size);
    view.OpenStream(stream.Lent(), true);
    // The baseline selection is set without firing, and the counter is then reset, so only the
    // call under test is counted.
    view.SetSelection(10, 2, false, false);
    ASSERT_EQ(view.SelectionStart(), 10);
    selectionEvents_ = 0;
    view.SetSelection(c.start, c.length, false, true);
    EXPECT_EQ(view.SelectionStart(), c.wantStart);
    EXPECT_EQ(view.SelectionLength(), c.wantLength);
    EXPECT_EQ(selectionEvents_, c.event ? 1 : 0);
    // The fourth argument was false, so the view must not move.
    EXPECT_EQ(view.TopOffset(), 0);  // no scroll asked for
    view.OpenStream(nullptr, false);
  }
}

TEST_F(HexViewTest, SetSelectionScrollsOnlyWhenAskedAndFiresOnlyWhenAsked) {
  TestStream stream(3000);
  TATBinHex& view = MakeView();
  view.OpenStream(stream.Lent(), true);
  // The bytes the view shows at once.
  const std::int64_t visibleBytes = std::int64_t{view.VisibleLines()} * 16;

  // Asked to scroll into view but not to fire.
  view.SetSelection(2000, 3, true, false);
  EXPECT_EQ(selectionEvents_, 0);
  EXPECT_LE(view.TopOffset(), 2000);
  EXPECT_GT(view.TopOffset() + visibleBytes, 2000);
  // Byte 2000 is past the first screen, so the view must have moved.
  EXPECT_GT(view.TopOffset(), 0);

  // Already in sight: the view stays where it is.
  const std::int64_t top = view.TopOffset();
  // The line at top + 16 is already in sight, so no scroll happens, but the event fires.
  view.SetSelection(top + 16, 1, true, true);
  EXPECT_EQ(view.TopOffset(), top);
  EXPECT_EQ(selectionEvents_, 1);

  view.SetSelection(100, 1, true, true);
  // Byte 100 (0x64) is above the screen. Its line, 0x60 = 96, goes on top.
  EXPECT_EQ(view.TopOffset(), 96);
}

TEST_F(HexViewTest, OpenStreamWithTheSameStreamChangesNothing) {
  TestStream stream(3000);
  TATBinHex& view = MakeView();
  view.OpenStream(stream.Lent(), true);
  view.Scroll(1000, 0, 0, true);
  view.SetSelection(1000, 5, false, false);
  // Reads are counted so the second open can be shown to read nothing.
  const std::size_t reads = stream.reads.size();

  view.OpenStream(stream.Lent(), true);
  // 1000 / 16 * 16 = 992, the line the earlier Scroll put on top.
  EXPECT_EQ(view.TopOffset(), 1000 / 16 * 16);
  EXPECT_EQ(view.SelectionStart(), 1000);
  EXPECT_EQ(view.SelectionLength(), 5);
  EXPECT_EQ(stream.reads.size(), reads);
}

TEST_F(HexViewTest, OpenStreamWithAnotherStreamStartsAfresh) {
  TestStream first(3000), second(100000);
  TATBinHex& view = MakeView(240, 200);
  view.OpenStream(first.Lent(), true);
  view.Scroll(607, 0, 0, true);
  view.SetSelection(607, 4, false, false);
  // The first stream is left scrolled sideways, so the reset to 0 is observable.
  ASSERT_GT(view.HorizontalOffset(), 0);

  view.OpenStream(second.Lent(), true);
  EXPECT_EQ(view.Stream(), second.Lent());
  EXPECT_EQ(view.FileSize(), 100000);
  EXPECT_EQ(view.TopOffset(), 0);
  EXPECT_EQ(view.HorizontalOffset(), 0);
  EXPECT_EQ(view.SelectionLength(), 0);
  ASSERT_FALSE(second.reads.empty());
  // The new stream is read from its start, not from the old stream's position.
  EXPECT_EQ(second.reads.front().Offset, 0);
  EXPECT_EQ(view.ShownLineText(0), Expected(second, 0));
}

TEST_F(HexViewTest, ReloadReadsAgainKeepingTheTopLine) {
  struct {
    const char* name;
    std::int64_t newSize;
    std::int64_t top;
  } const cases[] = {
      {"same size", 3000, 0x400},
      {"grown", 5000, 0x400},
      {"shrunk below the top line", 600, 0x250},
      {"emptied", 0, 0},
  };
  TATBinHex& view = MakeView(240, 200);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestStream stream(3000);
    view.OpenStream(stream.Lent(), true);
    view.Scroll(0x400 + 15, 0, 0, true);
    view.SetSelection(0x400, 8, false, false);
    ASSERT_GT(view.HorizontalOffset(), 0);

    // The stream now holds newSize bytes, and Reload must take up the change.
    stream.Change(c.newSize);
    view.Reload();
    EXPECT_EQ(view.FileSize(), c.newSize);
    EXPECT_EQ(view.TopOffset(), c.top);
    EXPECT_EQ(view.HorizontalOffset(), 0);
    EXPECT_EQ(view.SelectionLength(), 0);
    EXPECT_EQ(view.ShownLineText(0), c.newSize ? Expected(stream, c.top / 16) : "");  // the new bytes
    view.OpenStream(nullptr, false);
  }
}

TEST_F(HexViewTest, ReadsOnlyTheBlockItShowsThroughTheStream) {
  TestStream stream(256 * kMiB);
  TATBinHex& view = MakeView();
  // 64 KiB.
  const std::int64_t limit = 64 << 10;  // far more than a screen and its margin
  // Where the stream's owner left the position; the view never moves it.
  ASSERT_TRUE(stream.SetPosition(1234));
  stream.positionMoves = 0;

  view.OpenStream(stream.Lent(), true);
  ASSERT_FALSE(stream.reads.empty());
  EXPECT_EQ(stream.reads.front().Offset, 0);
  // Opening a 256 MiB stream reads only a block near the start, under the limit.
  EXPECT_LT(stream.bytesRead, limit);

  // A paint of what is held reads nothing more.
  const std::int64_t afterOpen = stream.bytesRead;
  // Paints of lines already held must be served without a read.
  UpdateWindow(view.Handle());
  RedrawWindow(view.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(stream.bytesRead, afterOpen);

  // Jumps to the middle, to the last byte, back down to 3 MiB, and to the start. Each jump reads,
  // starting at or before the new top, and reads less than the limit.
  for (const std::int64_t to : {128 * kMiB + 7, 256 * kMiB - 1, 3 * kMiB, std::int64_t{0}}) {
    SCOPED_TRACE(to);
    const std::int64_t before = stream.bytesRead;
    const std::size_t readsBefore = stream.reads.size();
    view.Scroll(to, 2, 0, true);
    RedrawWindow(view.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_GT(stream.reads.size(), readsBefore);
    EXPECT_LT(stream.bytesRead - before, limit);
    const auto& read = stream.reads[readsBefore];
    EXPECT_LE(read.Offset, view.TopOffset());
    for (int row = 0; row < view.VisibleLines(); ++row) {
      const std::int64_t line = view.TopOffset() / 16 + row;
      // Rows past the stream's end show as empty text.
      EXPECT_EQ(view.ShownLineText(row), line * 16 < stream.Size() ? Expected(stream, line) : "") << row;
    }
  }
  // One line down is already held.
  const std::size_t reads = stream.reads.size();
  // The next line lies inside the block already read, so no read is made.
  SendMessageW(view.Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(view.TopOffset(), 16);
  EXPECT_EQ(stream.reads.size(), reads);
  EXPECT_EQ(view.ShownLineText(0), Expected(stream, 1));
  EXPECT_EQ(stream.writes, 0);
  EXPECT_EQ(stream.positionMoves, 0);
  // The view reads without moving the stream's position: it is still where the owner left it.
  EXPECT_EQ(stream.Position(), 1234);
}

TEST_F(HexViewTest, UnreadableBytesShowAsNothing) {
  for (const bool throws : {false, true}) {
    SCOPED_TRACE(throws ? "read throws" : "read stops");
    TestStream stream(4096);
    // Reads from 0x108 on fail, either by returning short or by throwing.
    stream.FailFrom(0x108, throws);
    TATBinHex& view = MakeView();
    view.OpenStream(stream.Lent(), true);
    view.Scroll(0xF0, 0, 0, true);
    RedrawWindow(view.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const TPicture picture = Print();

    const std::string half = view.ShownLineText(1);
    if (throws) {
      // Nothing of the block came through.
      EXPECT_EQ(view.ShownLineText(0), FormatHexLine(0xF0, {}, {}));
    } else {
      EXPECT_EQ(view.ShownLineText(0), Expected(stream, 0xF));
      EXPECT_EQ(half, FormatHexLine(0x100, stream.Bytes(0x100, 8), {}));
      // 23 characters cover bytes 0..7: 8 digit pairs plus 7 spaces.
      EXPECT_GT(picture.Count(Cells(1, view.Layout().Columns.HexOf(0), 23), IsGreen), 0);
    }
    EXPECT_EQ(view.ShownLineText(2), FormatHexLine(0x110, {}, {}));
    // From byte 8 on, row 1 has no green digits.
    EXPECT_EQ(picture.Count(Cells(1, view.Layout().Columns.HexOf(8), 24), IsGreen), 0);
    // 48 characters cover the whole hex column of row 2.
    EXPECT_EQ(picture.Count(Cells(2, view.Layout().Columns.Hex(), 48), IsGreen), 0);
  }
}

// A read that failed once (the card out for a moment) is not the file's last
// word: the next paint or scroll reads those bytes again.
TEST_F(HexViewTest, BytesThatCouldNotBeReadAreReadAgainByTheNextPaintOrScroll) {
  for (const bool throws : {false, true})
    for (const bool scroll : {false, true}) {
      SCOPED_TRACE(testing::Message() << (throws ? "read throws" : "read stops") << ", then "
                                      << (scroll ? "a scroll" : "a paint"));
      TestStream stream(4096);
      stream.FailFrom(0x108, throws);
      TATBinHex& view = MakeView();
      view.OpenStream(stream.Lent(), true);
      view.Scroll(0xF0, 0, 0, true);
      RedrawWindow(view.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      const int row = scroll ? 1 : 2;  // of the line at 0x110, afterwards
      // Checks that the failure happened before the stream heals.
      ASSERT_EQ(view.ShownLineText(2), FormatHexLine(0x110, {}, {}));

      // From here on, reads succeed.
      stream.Heal();
      const std::size_t readsBefore = stream.reads.size();
      if (scroll)
        SendMessageW(view.Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
      else
        RedrawWindow(view.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      // Failed bytes are not kept as final: the paint or scroll must read them again.
      EXPECT_GT(stream.reads.size(), readsBefore);
      const TPicture picture = Print();
      // 47 characters span all 16 byte pairs and the 15 spaces between them.
      EXPECT_GT(picture.Count(Cells(row, view.Layout().Columns.HexOf(0), 47), IsGreen), 0);
      EXPECT_EQ(view.ShownLineText(row), Expected(stream, 0x11));
      EXPECT_EQ(view.ShownLineText(row - 1), Expected(stream, 0x10));
      EXPECT_EQ(stream.positionMoves, 0);
    }
}

// The card gone for a moment after a complete load: the view shows nothing
// of a stream it cannot size, and says that it could not show the file.
TEST_F(HexViewTest, AStreamWhoseSizeCannotBeReadLeavesTheViewEmpty) {
  struct {
    const char* name;
    void (*fail)();
    std::string text;
    // Errors that are not Win32 errors carry no code, so 0 is expected.
    DWORD code;  // 0: not a Win32 error
  } const cases[] = {
      {"the file's size", [] { throw EFOpenError("E:\\SYSFTM300D.dat", ERROR_NOT_READY); },
       "The hex view could not show the file: " + SystemErrorText(ERROR_NOT_READY), ERROR_NOT_READY},
      {"a stream error", [] { throw EReadError(); }, "The hex view could not show the file: Stream read error", 0},
  };
  TATBinHex& view = MakeView();
  for (const auto& c : cases)
    for (const bool reload : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (reload ? ", on reload" : ", on open"));
      TestStream shown(3000), next(5000);
      view.OpenStream(shown.Lent(), true);
      view.Scroll(607, 0, 3, true);
      view.SetSelection(607, 4, false, false);
      // On reload, the stream being shown fails to size. On open, the new stream fails to size.
      TestStream& failing = reload ? shown : next;
      failing.FailSize(c.fail);
      try {
        if (reload)
          view.Reload();
        else
          view.OpenStream(next.Lent(), true);
        ADD_FAILURE() << "no error";
      } catch (const Exception& error) {
        EXPECT_EQ(error.what(), c.text);
        // Only Win32 errors have a code, and anything else compares as 0.
        const auto* win32 = dynamic_cast<const EWin32Error*>(&error);
        EXPECT_EQ(win32 ? win32->ErrorCode() : 0, c.code);
      }
      // After the failure the view holds no stream and shows nothing: no state, and no green pixel
      // anywhere.
      EXPECT_EQ(view.Stream(), nullptr);
      EXPECT_EQ(view.FileSize(), 0);
      EXPECT_EQ(view.TopOffset(), 0);
      EXPECT_EQ(view.SelectionLength(), 0);
      EXPECT_EQ(view.ShownLineText(0), "");
      const TPicture picture = Print();
      EXPECT_EQ(picture.Count({0, 0, picture.width, picture.height}, IsGreen), 0);

      // Once the size reads again, the stream shows as any other.
      failing.FailSize(nullptr);
      // The same stream, once its size reads again, opens like any other.
      view.OpenStream(failing.Lent(), true);
      EXPECT_EQ(view.Stream(), failing.Lent());
      EXPECT_EQ(view.ShownLineText(0), Expected(failing, 0));
      view.OpenStream(nullptr, false);
    }
}

TEST_F(HexViewTest, PaintsGreenHexAndTheSelectionHighlighted) {
  TestStream stream(test::SetupImage(3000));
  TATBinHex& view = MakeView();
  view.OpenStream(stream.Lent(), true);
  view.Reload();
  view.Scroll(607, 0, 3, true);
  view.SetSelection(607, 4, false, true);
  const TPicture picture = Print();
  const THexColumns& columns = view.Layout().Columns;
  // The background colour, expected below the last painted line.
  const auto window = Pixel(GetSysColor(COLOR_WINDOW));

  EXPECT_EQ(picture.At(picture.width - 1, picture.height - 1), window);
  // 44 characters cover the unselected hex digits of bytes 0..14.
  EXPECT_GT(picture.Count(Cells(0, columns.HexOf(0), 44), IsGreen), 0);
  // Every byte pair in the same green: no second green anywhere in the hex column.
  for (int pair = 0; pair < 7; ++pair) {
    SCOPED_TRACE(testing::Message() << "byte pair " << pair);
    const RECT area = Cells(0, columns.HexOf(2 * pair), 5);
    EXPECT_GT(picture.Count(area, IsHexGreen), 0);
    // Unblended glyph pixels (no red, no blue) in any other green.
    EXPECT_EQ(picture.Count(area, [](std::uint32_t p) { return (p & 0xFF00FF) == 0 && p != 0 && !IsHexGreen(p); }), 0);
  }
  // Nine characters cover "00000250:".
  EXPECT_EQ(picture.Count(Cells(0, 0, 9), IsGreen), 0);  // the offset is in text colour
  EXPECT_EQ(picture.Count(Cells(0, columns.Text(), 16), IsGreen), 0);

  // 607 ends row 0; 608..610 open row 1, in both columns.
  struct {
    int row, column, count;
    bool selected;
  } const cells[] = {
      {0, columns.HexOf(15), 2, true},  {0, columns.TextOf(15), 1, true},
      {1, columns.HexOf(0), 8, true},   {1, columns.TextOf(0), 3, true},
      {0, columns.HexOf(14), 2, false}, {0, columns.TextOf(14), 1, false},
      {1, columns.HexOf(3), 2, false},  {1, columns.TextOf(3), 1, false},
      {1, columns.HexOf(2) + 2, 1, false},  // the space after the last selected byte
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
    const RECT area = Cells(c.row, c.column, c.count);
    const int area_pixels = (area.right - area.left) * (area.bottom - area.top);
    const int highlighted = picture.Count(area, IsHighlight);
    // A selected cell is mostly highlight colour, while its glyph pixels are drawn in another
    // colour. An unselected cell has none.
    if (c.selected)
      EXPECT_GT(highlighted, area_pixels / 2);
    else
      EXPECT_EQ(highlighted, 0);
  }
}

TEST_F(HexViewTest, MouseDragSelectsAndKeysAndWheelScroll) {
  TestStream stream(3000);
  TATBinHex& view = MakeView();
  view.OpenStream(stream.Lent(), true);
  view.Scroll(0x250, 0, 0, true);
  const THexLayout& layout = view.Layout();
  // A point 1 pixel inside the cell's left edge, at mid-row. The horizontal offset is 0, since at
  // this width nothing is scrolled sideways.
  const auto at = [&](int row, int column) {
    return MAKELPARAM(layout.X(column, 0) + 1, layout.Y(row) + layout.LineHeight / 2);
  };
  // The press falls on the second digit of byte 2 in row 0 (0x252), and the release on the text of
  // byte 5 in row 1 (0x265).
  SendMessageW(view.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at(0, layout.Columns.HexOf(2) + 1));
  SendMessageW(view.Handle(), WM_MOUSEMOVE, MK_LBUTTON, at(1, layout.Columns.TextOf(5)));
  SendMessageW(view.Handle(), WM_LBUTTONUP, 0, at(1, layout.Columns.TextOf(5)));
  EXPECT_EQ(view.SelectionStart(), 0x252);
  // The selection is inclusive of both ends: 0x265 - 0x252 + 1 = 20 bytes.
  EXPECT_EQ(view.SelectionLength(), 0x265 - 0x252 + 1);
  // A drag may fire on each move, so at least one event is required.
  EXPECT_GE(selectionEvents_, 1);

  UINT wheelLines = 3;
  // The system's wheel setting replaces the default of 3 lines.
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &wheelLines, 0);
  const std::int64_t page = view.VisibleLines();
  struct {
    UINT message;
    WPARAM wParam;
    std::int64_t lines;
  } const moves[] = {
      {WM_KEYDOWN, VK_DOWN, 1},
      {WM_KEYDOWN, VK_NEXT, page},
      {WM_KEYDOWN, VK_UP, -1},
      {WM_KEYDOWN, VK_PRIOR, -page},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), static_cast<std::int64_t>(wheelLines)},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), -static_cast<std::int64_t>(wheelLines)},
  };
  // Each move is measured from the top the previous move left. From 0x250 in 3000 bytes there is
  // room both ways.
  for (const auto& m : moves) {
    SCOPED_TRACE(testing::Message() << m.message << " " << m.wParam);
    const std::int64_t top = view.TopOffset();
    SendMessageW(view.Handle(), m.message, m.wParam, 0);
    EXPECT_EQ(view.TopOffset(), top + m.lines * 16);
  }
}

}  // namespace
}  // namespace palvero
