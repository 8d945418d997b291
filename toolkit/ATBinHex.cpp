#include "ATBinHex.h"

#include <windowsx.h>

#include <algorithm>
#include <exception>

#include "Callback.h"
#include "base/Exceptions.h"

namespace palvero {

using namespace hexview;

namespace {

constexpr wchar_t kClassName[] = L"PalveroATBinHex";
// Lines read beyond each side of the window, so that small scrolls find their
// bytes already held.
constexpr std::int64_t kMarginLines = 256;
// Scroll bar positions are ints; a larger file moves several lines a unit.
constexpr std::int64_t kMaxScrollUnits = std::int64_t{1} << 30;

// The window gives two alternating hex colours, both the same green.
constexpr COLORREF kHexColours[2] = {RGB(0, 128, 0), RGB(0, 128, 0)};

// How a character cell is painted: an index into the colour tables.
constexpr std::uint8_t kPlain = 0, kHexEven = 1, kHexOdd = 2, kSelected = 3;

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

}  // namespace

// ------------------------------------------------------------------- the view

// The window goes first, before everything it paints with.
TATBinHex::~TATBinHex() { DestroyHandle(); }

TATBinHex::TATBinHex(TForm& parent, std::string name, int left, int top, int width, int height)
    : TATBinHex(parent) {
  Create(std::move(name), left, top, width, height);
}

TATBinHex::TATBinHex(TForm& parent) : TControl(parent) {}

void TATBinHex::Create(std::string name, int left, int top, int width, int height) {
  Register(std::move(name));
  WNDCLASSEXW wc{};
  wc.hInstance = Instance();
  wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  wc.lpszClassName = kClassName;
  RegisterWindowClass(wc);

  LOGFONTW font{};
  font.lfHeight = -13;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  lstrcpynW(font.lfFaceName, L"Courier New", LF_FACESIZE);
  font_.Reset(CreateFontIndirectW(&font));
  if (!font_) throw Exception("Unable to create the hex view's font");  // GDI sets no error code
  {
    WindowDc screen(nullptr);
    SelectedObject selected(screen.Get(), font_.Get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen.Get(), &metrics);
    SIZE digit{};
    GetTextExtentPoint32W(screen.Get(), L"0", 1, &digit);
    layout_ = THexLayout::FromMetrics(digit.cx, metrics.tmHeight + metrics.tmExternalLeading,
                                      THexColumns::ForSize(size_));
  }

  // The layout is ready before the window: it is used from the first WM_SIZE.
  CreateHandle(kClassName, WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_CLIPSIBLINGS, 0,
               left, top, width, height, "");
  EnsureShown();
  UpdateScrollBars();
}

LRESULT TATBinHex::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PaintDc paint(window);
      Paint(paint.Get(), paint.Area());
      return 0;
    }
    case WM_PRINTCLIENT: {
      const RECT client = Client();
      Paint(reinterpret_cast<HDC>(wParam), client);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // painting covers every pixel
    case WM_SIZE:
      horizontalOffset_ = std::min(horizontalOffset_, layout_.MaxHorizontalOffset(Client().right));
      EnsureShown();
      UpdateScrollBars();
      Invalidate();
      return 0;
    case WM_VSCROLL:
      OnVScroll(LOWORD(wParam));
      return 0;
    case WM_HSCROLL:
      OnHScroll(LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(wParam);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
      SetFocus(window);
      if (const auto byte = ByteAtPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) {
        dragAnchor_ = *byte;
        SetCapture(window);
        SelectTo(*byte);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (dragAnchor_)
        if (const auto byte = ByteAtPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) SelectTo(*byte);
      return 0;
    case WM_LBUTTONUP:
      if (dragAnchor_) ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      dragAnchor_.reset();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_.Get());
    case WM_SYSCOLORCHANGE:
      Invalidate();
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

RECT TATBinHex::Client() const {
  RECT client{};
  if (Handle()) GetClientRect(Handle(), &client);
  return client;
}

void TATBinHex::Invalidate() {
  if (Handle()) InvalidateRect(Handle(), nullptr, FALSE);
}

int TATBinHex::VisibleLines() const { return layout_.FullLines(Client().bottom); }

// --------------------------------------------------------------- the stream

void TATBinHex::OpenStream(TStream* stream, bool redraw) {
  if (stream == stream_) return;
  stream_ = stream;
  size_ = stream_ ? stream_->Size() : 0;
  ResetView(0);
  if (redraw) Invalidate();
}

void TATBinHex::Reload() {
  size_ = stream_ ? stream_->Size() : 0;
  ResetView(ClampTopLine(topLine_, size_));
  Invalidate();
}

void TATBinHex::ResetView(std::int64_t topLine) {
  topLine_ = topLine;
  horizontalOffset_ = 0;
  selection_ = {};
  dragAnchor_.reset();
  block_ = {};
  layout_.Columns = THexColumns::ForSize(size_);
  EnsureShown();
  UpdateScrollBars();
}

// Reads the lines on screen, with a margin, unless they are held already.
void TATBinHex::EnsureShown() {
  if (!stream_ || size_ <= 0) return;
  const std::int64_t first = topLine_ * kHexBytesPerLine;
  const std::int64_t last =
      std::min(size_, (topLine_ + layout_.ShownLines(Client().bottom)) * kHexBytesPerLine);
  if (block_.Start <= first && last <= block_.End && block_.End > block_.Start) return;
  ReadBlock(std::max<std::int64_t>(0, first - kMarginLines * kHexBytesPerLine),
            std::min(size_, last + kMarginLines * kHexBytesPerLine));
}

void TATBinHex::ReadBlock(std::int64_t from, std::int64_t to) {
  block_.Start = from;
  block_.End = to;
  block_.Bytes.resize(static_cast<std::size_t>(to - from));
  std::size_t got = 0;
  try {
    // Where the position cannot be set, reading would show other bytes.
    const bool placed = stream_->SetPosition(from);
    while (placed && got < block_.Bytes.size()) {
      const std::size_t wanted = block_.Bytes.size() - got;
      const std::size_t read = stream_->Read(block_.Bytes.data() + got, wanted);
      if (read == 0) break;
      got += std::min(read, wanted);
    }
  } catch (const std::exception&) {
    // A stream that cannot be read here: its bytes are shown as nothing.
  }
  block_.Bytes.resize(got);
}

std::span<const std::uint8_t> TATBinHex::LineBytes(std::int64_t line) const {
  const std::int64_t from = line * kHexBytesPerLine;
  const std::int64_t held = block_.Start + static_cast<std::int64_t>(block_.Bytes.size());
  if (from < block_.Start || from >= held) return {};
  const std::int64_t to = std::min({from + kHexBytesPerLine, held, size_});
  return std::span<const std::uint8_t>(block_.Bytes).subspan(static_cast<std::size_t>(from - block_.Start),
                                                             static_cast<std::size_t>(to - from));
}

std::wstring TATBinHex::ShownLineText(int row) {
  const std::int64_t line = topLine_ + row;
  if (!stream_ || size_ <= 0 || row < 0 || line > LastLine(size_)) return {};
  EnsureShown();
  return FormatHexLine(line * kHexBytesPerLine, LineBytes(line), layout_.Columns);
}

// ---------------------------------------------------------- scroll, select

void TATBinHex::SetTopLine(std::int64_t line) {
  const std::int64_t top = ClampTopLine(line, size_);
  if (top == topLine_) return;
  topLine_ = top;
  EnsureShown();
  UpdateScrollBars();
  Invalidate();
}

void TATBinHex::SetHorizontalOffset(int offset, bool redraw) {
  const int clamped = std::clamp(offset, 0, layout_.MaxHorizontalOffset(Client().right));
  if (clamped == horizontalOffset_) return;
  horizontalOffset_ = clamped;
  UpdateScrollBars();
  if (redraw) Invalidate();
}

void TATBinHex::ShowByteSideways(std::int64_t position, int indentChars, bool redraw) {
  const int width = Client().right;
  const int column = layout_.Columns.HexOf(static_cast<int>(position % kHexBytesPerLine));
  SetHorizontalOffset(SidewaysOffsetFor(column, horizontalOffset_, layout_.FullChars(width), indentChars,
                                        layout_.MaxHorizontalOffset(width)),
                      redraw);
}

void TATBinHex::Scroll(std::int64_t position, int indentLines, int indentChars, bool redraw) {
  SetTopLine(TopLineFor(position, indentLines, size_));
  Invalidate();
  if (size_ > 0) ShowByteSideways(std::clamp<std::int64_t>(position, 0, size_ - 1), indentChars, redraw);
}

void TATBinHex::SetSelection(std::int64_t start, std::int64_t length, bool scroll, bool fireEvent) {
  const auto selection = ClampSelection(start, length, size_);
  if (!selection) return;
  const bool changed = *selection != selection_;
  selection_ = *selection;
  if (scroll) {
    SetTopLine(TopLineShowing(selection_.Start / kHexBytesPerLine, topLine_, VisibleLines(), size_));
    ShowByteSideways(selection_.Start, 0, true);
  }
  Invalidate();
  if (changed && fireEvent && OnSelectionChange) OnSelectionChange();
}

// Only a bar whose numbers changed is set: under Wine each redrawn bar costs
// a non-client paint that dwarfs the whole client paint.
void TATBinHex::SetScrollBar(int bar, const TScrollBar& wanted) {
  TScrollBar& shown = bar == SB_VERT ? vertical_ : horizontal_;
  if (wanted == shown) return;
  shown = wanted;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  info.nMax = wanted.Max;
  info.nPage = static_cast<UINT>(wanted.Page);
  info.nPos = wanted.Pos;
  SetScrollInfo(Handle(), bar, &info, TRUE);
}

void TATBinHex::UpdateScrollBars() {
  if (!Handle()) return;
  const RECT client = Client();
  linesPerScrollUnit_ = LastLine(size_) / kMaxScrollUnits + 1;
  const int page = std::max(1, static_cast<int>(layout_.FullLines(client.bottom) / linesPerScrollUnit_));
  // The top line may go down to the last line, so the range ends a page later.
  SetScrollBar(SB_VERT, {static_cast<int>(LastLine(size_) / linesPerScrollUnit_) + page - 1, page,
                         static_cast<int>(topLine_ / linesPerScrollUnit_)});
  SetScrollBar(SB_HORZ,
               {layout_.Columns.LineChars() - 1, layout_.FullChars(client.right), horizontalOffset_});
}

void TATBinHex::OnVScroll(int code) {
  const std::int64_t page = VisibleLines();
  switch (code) {
    case SB_LINEUP: SetTopLine(topLine_ - 1); break;
    case SB_LINEDOWN: SetTopLine(topLine_ + 1); break;
    case SB_PAGEUP: SetTopLine(topLine_ - page); break;
    case SB_PAGEDOWN: SetTopLine(topLine_ + page); break;
    case SB_TOP: SetTopLine(0); break;
    case SB_BOTTOM: SetTopLine(LastLine(size_)); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), SB_VERT, &info);  // 32-bit, unlike the message's 16
      SetTopLine(info.nTrackPos * linesPerScrollUnit_);
      break;
    }
    default: break;
  }
}

void TATBinHex::OnHScroll(int code) {
  const int page = layout_.FullChars(Client().right);
  switch (code) {
    case SB_LINELEFT: SetHorizontalOffset(horizontalOffset_ - 1, true); break;
    case SB_LINERIGHT: SetHorizontalOffset(horizontalOffset_ + 1, true); break;
    case SB_PAGELEFT: SetHorizontalOffset(horizontalOffset_ - page, true); break;
    case SB_PAGERIGHT: SetHorizontalOffset(horizontalOffset_ + page, true); break;
    case SB_LEFT: SetHorizontalOffset(0, true); break;
    case SB_RIGHT: SetHorizontalOffset(layout_.Columns.LineChars(), true); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), SB_HORZ, &info);
      SetHorizontalOffset(info.nTrackPos, true);
      break;
    }
    default: break;
  }
}

void TATBinHex::OnMouseWheel(int delta) {
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  wheelRemainder_ += delta;
  const int notches = wheelRemainder_ / WHEEL_DELTA;
  wheelRemainder_ %= WHEEL_DELTA;
  if (notches == 0) return;
  const std::int64_t step = lines == WHEEL_PAGESCROLL ? VisibleLines() : static_cast<std::int64_t>(lines);
  SetTopLine(topLine_ - notches * step);
}

void TATBinHex::OnKeyDown(WPARAM key) {
  const bool control = GetKeyState(VK_CONTROL) < 0;
  switch (key) {
    case VK_UP: OnVScroll(SB_LINEUP); break;
    case VK_DOWN: OnVScroll(SB_LINEDOWN); break;
    case VK_PRIOR: OnVScroll(SB_PAGEUP); break;
    case VK_NEXT: OnVScroll(SB_PAGEDOWN); break;
    case VK_LEFT: OnHScroll(SB_LINELEFT); break;
    case VK_RIGHT: OnHScroll(SB_LINERIGHT); break;
    case VK_HOME: control ? OnVScroll(SB_TOP) : OnHScroll(SB_LEFT); break;
    case VK_END: control ? OnVScroll(SB_BOTTOM) : OnHScroll(SB_RIGHT); break;
    default: break;
  }
}

std::optional<std::int64_t> TATBinHex::ByteAtPoint(int x, int y) const {
  if (!stream_ || y < 0) return std::nullopt;
  const auto index = layout_.Columns.ByteAt(layout_.ColumnAt(x, horizontalOffset_));
  if (!index) return std::nullopt;
  const std::int64_t position = (topLine_ + y / layout_.LineHeight) * kHexBytesPerLine + *index;
  if (position >= size_) return std::nullopt;
  return position;
}

void TATBinHex::SelectTo(std::int64_t position) {
  const std::int64_t from = std::min(*dragAnchor_, position);
  SetSelection(from, std::max(*dragAnchor_, position) - from + 1, false, true);
}

// ------------------------------------------------------------------- painting

// Drawn off screen first, then copied, so scrolling does not flicker.
void TATBinHex::Paint(HDC dc, const RECT& area) {
  const RECT client = Client();
  const int width = client.right, height = client.bottom;
  if (width <= 0 || height <= 0) return;
  MemoryDc memory(CreateCompatibleDC(dc));
  BitmapHandle bitmap(memory ? CreateCompatibleBitmap(dc, width, height) : nullptr);
  if (!bitmap) {
    DrawLines(dc, client);
    return;
  }
  {
    SelectedObject selected(memory.Get(), bitmap.Get());
    DrawLines(memory.Get(), client);
    BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory.Get(), area.left,
           area.top, SRCCOPY);
  }
}

void TATBinHex::DrawLines(HDC dc, const RECT& client) {
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  BrushHandle background(CreateSolidBrush(window));
  FillRect(dc, &client, background.Get());
  if (!stream_ || size_ <= 0) return;
  EnsureShown();

  SelectedObject font(dc, font_.Get());
  SetBkMode(dc, OPAQUE);
  const COLORREF foreground[] = {GetSysColor(COLOR_WINDOWTEXT), kHexColours[0], kHexColours[1],
                                 GetSysColor(COLOR_HIGHLIGHTTEXT)};
  const COLORREF back[] = {window, window, window, GetSysColor(COLOR_HIGHLIGHT)};
  const THexColumns& columns = layout_.Columns;
  const std::int64_t selectionEnd = selection_.Start + selection_.Length;
  std::vector<std::uint8_t> styles;
  // Every character takes one cell, even in a font that is not quite fixed.
  const std::vector<INT> advances(static_cast<std::size_t>(columns.LineChars()), layout_.CharWidth);

  const int rows = layout_.ShownLines(client.bottom);
  for (int row = 0; row < rows; ++row) {
    const std::int64_t line = topLine_ + row;
    if (line > LastLine(size_)) break;
    const std::int64_t offset = line * kHexBytesPerLine;
    const auto bytes = LineBytes(line);
    const std::wstring text = FormatHexLine(offset, bytes, columns);

    styles.assign(text.size(), kPlain);
    const auto selected = [&](int i) {
      const std::int64_t at = offset + i;
      return at >= selection_.Start && at < selectionEnd;
    };
    for (int i = 0; i < static_cast<int>(bytes.size()); ++i) {
      const auto hex = static_cast<std::size_t>(columns.HexOf(i));
      const bool on = selected(i);
      const std::uint8_t colour = (i / 2) % 2 ? kHexOdd : kHexEven;  // alternating byte pairs
      styles[hex] = styles[hex + 1] = on ? kSelected : colour;
      // The gap between two selected bytes is part of the selection.
      styles[hex + 2] = on && i + 1 < static_cast<int>(bytes.size()) && selected(i + 1) ? kSelected : colour;
      if (on) styles[static_cast<std::size_t>(columns.TextOf(i))] = kSelected;
    }

    const int y = layout_.Y(row);
    for (std::size_t from = 0; from < text.size();) {
      std::size_t to = from + 1;
      while (to < text.size() && styles[to] == styles[from]) ++to;
      const int x = layout_.X(static_cast<int>(from), horizontalOffset_);
      const RECT cell{x, y, x + static_cast<int>(to - from) * layout_.CharWidth, y + layout_.LineHeight};
      if (cell.right > 0 && cell.left < client.right) {
        SetTextColor(dc, foreground[styles[from]]);
        SetBkColor(dc, back[styles[from]]);
        ExtTextOutW(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &cell, text.data() + from, static_cast<UINT>(to - from),
                    advances.data());
      }
      from = to;
    }
  }
}

}  // namespace palvero
