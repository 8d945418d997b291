#include "Control.h"

#include "Form.h"
#include "base/Utf.h"

namespace palvero {

namespace {
// The layout is in pixels at 96 dots per inch, and its texts are 8-point
// ones: the system's dialog face at that size, whatever size the system's
// message font has (9 points on Windows since Vista, more with larger text),
// so that every text fits the box the layout gives it.
const LOGFONTW& DefaultLogFont() {
  static const LOGFONTW log = [] {
    LOGFONTW font{};
    font.lfHeight = -MulDiv(8, 96, 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(font.lfFaceName, L"MS Shell Dlg 2", LF_FACESIZE);
    return font;
  }();
  return log;
}
}  // namespace

HFONT DefaultFont() {
  static FontHandle font(CreateFontIndirectW(&DefaultLogFont()));
  return font.Get();
}

HFONT MessageFont() {
  static FontHandle font([] {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return CreateFontIndirectW(&metrics.lfMessageFont);
  }());
  return font.Get();
}

FontHandle CreateDerivedFont(const TFont& font) {
  LOGFONTW log = DefaultLogFont();
  if (font.Height != 0) log.lfHeight = font.Height;  // positive: cell height
  log.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
  return FontHandle(CreateFontIndirectW(&log));
}

bool IsDefaultFont(const TFont& font) { return font.Height == 0 && !font.Bold; }

TControl::TControl(TForm& parent) : parent_(parent), id_(0) {}

void TControl::Register(std::string name) {
  name_ = std::move(name);
  id_ = parent_.AddControl(*this);
}

TControl::~TControl() {
  parent_.RemoveControl(*this);
  DestroyHandle();
}

void TControl::CreateHandle(const wchar_t* windowClass, DWORD style, DWORD exStyle, int left,
                            int top, int width, int height, const std::string& text,
                            const TFont& font) {
  TWindow::CreateHandle(exStyle, windowClass, Widen(text), style | WS_CHILD, left, top, width, height,
                        parent_.Handle(), id_, "control " + name_);
  font_ = font;
  if (!IsDefaultFont(font)) ownFont_ = CreateDerivedFont(font);
  SendMessageW(Handle(), WM_SETFONT,
               reinterpret_cast<WPARAM>(ownFont_ ? ownFont_.Get() : DefaultFont()), FALSE);
}

std::string TControl::Text() const {
  const int length = GetWindowTextLengthW(Handle());
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(Handle(), text.data(), length + 1);
  text.resize(static_cast<size_t>(got));
  return Narrow(text);
}

void TControl::SetText(const std::string& text) {
  if (!Handle()) Realise();
  if (!Handle() || Text() == text) return;
  SetWindowTextW(Handle(), Widen(text).c_str());
  TextChanged();
}

// A control with no window yet is hidden, and enabled as it will be made.
bool TControl::Visible() const {
  return Handle() && (GetWindowLongW(Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
}
// A control that is hidden or disabled while it has the focus hands it on to
// the next one in Tab order, so the keyboard keeps working.
void TControl::MoveFocusAway() {
  HWND focus = GetFocus();
  if (!focus || (focus != Handle() && !IsChild(Handle(), focus))) return;
  HWND next = GetNextDlgTabItem(parent_.Handle(), Handle(), FALSE);
  SetFocus(next && next != Handle() ? next : parent_.Handle());
}

void TControl::SetVisible(bool visible) {
  if (!Handle() && visible) Realise();
  if (!Handle() || Visible() == visible) return;
  if (!visible) MoveFocusAway();
  ShowWindow(Handle(), visible ? SW_SHOWNA : SW_HIDE);
}

bool TControl::Enabled() const { return !Handle() || IsWindowEnabled(Handle()) != 0; }

void TControl::SetEnabled(bool enabled) {
  if (!Handle()) Realise();
  if (!Handle() || Enabled() == enabled) return;
  if (!enabled) MoveFocusAway();
  EnableWindow(Handle(), enabled);
}

RECT TControl::Bounds() const {
  RECT r{};
  GetWindowRect(Handle(), &r);
  MapWindowPoints(HWND_DESKTOP, parent_.Handle(), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (!Handle()) Realise();
  SetWindowPos(Handle(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControl::PlaceAfter(const TControl& other) {
  if (GetWindow(Handle(), GW_HWNDPREV) == other.Handle()) return;
  SetWindowPos(Handle(), other.Handle(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TControl::Repaint() {
  if (!Handle()) return;  // nothing on screen yet
  InvalidateRect(Handle(), nullptr, TRUE);
  UpdateWindow(Handle());
}

void TControl::SetFont(const TFont& font) {
  if (!Handle()) Realise();
  font_ = font;
  ownFont_ = CreateDerivedFont(font);
  SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(ownFont_.Get()), TRUE);
  TextChanged();
}

HBRUSH TControl::ControlColor(HDC dc) {
  if (font_.Color != CLR_INVALID) SetTextColor(dc, font_.Color);
  SetBkColor(dc, parent_.Color());
  return parent_.BackgroundBrush();
}

}  // namespace palvero
