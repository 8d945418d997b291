#include "ATBinHex.h"

#include <windowsx.h>

#include <algorithm>
#include <exception>

#include "Callback.h"
#include "base/Exceptions.h"
#include "viewmodel/Contrast.h"

namespace palvero {

using namespace hexview;

namespace {

constexpr wchar_t kClassName[] = L"PalveroATBinHex";

// The hex digits' green, on a light window colour; a dark one lightens it.
constexpr TRgb kHexColour{0, 128, 0};

TRgb Rgb(COLORREF colour) {
  return {static_cast<std::uint8_t>(GetRValue(colour)), static_cast<std::uint8_t>(GetGValue(colour)),
          static_cast<std::uint8_t>(GetBValue(colour))};
}

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

}  // namespace

// ------------------------------------------------------------------- the view

// The window goes first, before everything it paints with.
TATBinHex::~TATBinHex() { DestroyHandle(); }

TATBinHex::TATBinHex(TForm& parent, std::string name, int left, int top, int width, int height)
    : TATBinHex(parent) {
  Create(std::move(name), left, top, width, height);
}

TATBinHex::TATBinHex(TForm& parent)
    : TControl(parent), model_([this] {
        const RECT client = Client();
        return THexClient{client.right, client.bottom};
      }) {}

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
    model_.SetMetrics(digit.cx, metrics.tmHeight + metrics.tmExternalLeading);
  }

  // The layout is ready before the window: it is used from the first WM_SIZE.
  CreateHandle(kClassName, WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_CLIPSIBLINGS, 0,
               left, top, width, height, "");
  model_.EnsureShown();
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
      model_.Resized();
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
      if (const auto byte = model_.ByteAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) {
        dragAnchor_ = *byte;
        SetCapture(window);
        SelectTo(*byte);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (dragAnchor_)
        if (const auto byte = model_.ByteAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) SelectTo(*byte);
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

void TATBinHex::Moved() {
  UpdateScrollBars();
  Invalidate();
}

// --------------------------------------------------------------- the stream

void TATBinHex::OpenStream(const TReadOnlyStream* stream, bool redraw) {
  if (stream == model_.Stream()) return;
  if (redraw) Invalidate();
  dragAnchor_.reset();
  try {
    model_.Open(stream);
  } catch (...) {
    UpdateScrollBars();
    throw;
  }
  UpdateScrollBars();
}

void TATBinHex::Reload() {
  Invalidate();
  dragAnchor_.reset();
  try {
    model_.Reload();
  } catch (...) {
    UpdateScrollBars();
    throw;
  }
  UpdateScrollBars();
}

// ---------------------------------------------------------- scroll, select

void TATBinHex::SetTopLine(std::int64_t line) {
  if (model_.SetTopLine(line)) Moved();
}

void TATBinHex::SetHorizontalOffset(int offset) {
  if (model_.SetHorizontalOffset(offset)) Moved();
}

void TATBinHex::Scroll(std::int64_t position, int indentLines, int indentChars, bool) {
  model_.Scroll(position, indentLines, indentChars);
  Moved();
}

void TATBinHex::SetSelection(std::int64_t start, std::int64_t length, bool scroll, bool fireEvent) {
  const std::optional<bool> changed = model_.SetSelection(start, length);
  if (!changed) return;
  if (scroll) model_.ScrollToSelection();
  Moved();
  if (*changed && fireEvent && OnSelectionChange) OnSelectionChange();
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
  const THexLayout& layout = model_.Layout();
  const std::int64_t linesPerUnit = model_.LinesPerScrollUnit();
  const std::int64_t lastLine = LastLine(model_.Size());
  const int page = std::max(1, static_cast<int>(layout.FullLines(client.bottom) / linesPerUnit));
  // The top line may go down to the last line, so the range ends a page later.
  SetScrollBar(SB_VERT, {static_cast<int>(lastLine / linesPerUnit) + page - 1, page,
                         static_cast<int>(model_.TopLine() / linesPerUnit)});
  SetScrollBar(SB_HORZ, {layout.Columns.LineChars() - 1, layout.FullChars(client.right), model_.HorizontalOffset()});
}

void TATBinHex::OnVScroll(int code) {
  const std::int64_t page = VisibleLines();
  switch (code) {
    case SB_LINEUP: SetTopLine(model_.TopLine() - 1); break;
    case SB_LINEDOWN: SetTopLine(model_.TopLine() + 1); break;
    case SB_PAGEUP: SetTopLine(model_.TopLine() - page); break;
    case SB_PAGEDOWN: SetTopLine(model_.TopLine() + page); break;
    case SB_TOP: SetTopLine(0); break;
    case SB_BOTTOM: SetTopLine(LastLine(model_.Size())); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), SB_VERT, &info);  // 32-bit, unlike the message's 16
      SetTopLine(info.nTrackPos * model_.LinesPerScrollUnit());
      break;
    }
    default: break;
  }
}

void TATBinHex::OnHScroll(int code) {
  const THexLayout& layout = model_.Layout();
  const int page = layout.FullChars(Client().right);
  switch (code) {
    case SB_LINELEFT: SetHorizontalOffset(model_.HorizontalOffset() - 1); break;
    case SB_LINERIGHT: SetHorizontalOffset(model_.HorizontalOffset() + 1); break;
    case SB_PAGELEFT: SetHorizontalOffset(model_.HorizontalOffset() - page); break;
    case SB_PAGERIGHT: SetHorizontalOffset(model_.HorizontalOffset() + page); break;
    case SB_LEFT: SetHorizontalOffset(0); break;
    case SB_RIGHT: SetHorizontalOffset(layout.Columns.LineChars()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), SB_HORZ, &info);
      SetHorizontalOffset(info.nTrackPos);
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
  SetTopLine(model_.TopLine() - notches * step);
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
  if (!model_.Stream() || model_.Size() <= 0) return;
  model_.EnsureShown();
  const THexLayout& layout = model_.Layout();

  SelectedObject font(dc, font_.Get());
  SetBkMode(dc, OPAQUE);
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  const TRgb hex = ReadableOn(kHexColour, Rgb(window), Rgb(text));
  // By THexStyle: plain, hex, selected.
  const COLORREF foreground[] = {text, RGB(hex.R, hex.G, hex.B), GetSysColor(COLOR_HIGHLIGHTTEXT)};
  const COLORREF back[] = {window, window, GetSysColor(COLOR_HIGHLIGHT)};
  // Every character takes one cell, even in a font that is not quite fixed.
  const std::vector<INT> advances(static_cast<std::size_t>(layout.Columns.LineChars()), layout.CharWidth);

  const int rows = model_.ShownLines();
  for (int row = 0; row < rows; ++row) {
    const std::optional<THexLine> line = model_.ShownLine(row);
    if (!line) break;
    const std::wstring shown(line->Text.begin(), line->Text.end());  // ASCII only
    const int y = layout.Y(row);
    for (const THexRun& run : line->Runs) {
      const int x = layout.X(run.First, model_.HorizontalOffset());
      const RECT cell{x, y, x + run.Count * layout.CharWidth, y + layout.LineHeight};
      if (cell.right <= 0 || cell.left >= client.right) continue;
      const auto style = static_cast<std::size_t>(run.Style);
      SetTextColor(dc, foreground[style]);
      SetBkColor(dc, back[style]);
      ExtTextOutW(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &cell, shown.data() + run.First, static_cast<UINT>(run.Count),
                  advances.data());
    }
  }
}

}  // namespace palvero
