#include "Control.h"

#include <stdexcept>

#include "Form.h"
#include "base/Utf.h"

namespace palvero {

namespace {
// The system's message font, asked for once.
const LOGFONTW& DefaultLogFont() {
  static const LOGFONTW log = [] {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return metrics.lfMessageFont;
  }();
  return log;
}
}  // namespace

HFONT DefaultFont() {
  static FontHandle font(CreateFontIndirectW(&DefaultLogFont()));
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
  if (handle_) DestroyWindow(handle_);
}

void TControl::CreateHandle(const wchar_t* windowClass, DWORD style, DWORD exStyle, int left,
                            int top, int width, int height, const std::string& text,
                            const TFont& font) {
  handle_ = CreateWindowExW(exStyle, windowClass, Widen(text).c_str(), style | WS_CHILD, left, top,
                            width, height, parent_.Handle(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)),
                            GetModuleHandleW(nullptr), nullptr);
  if (!handle_) throw std::runtime_error("Cannot create control " + name_);
  font_ = font;
  if (!IsDefaultFont(font)) ownFont_ = CreateDerivedFont(font);
  SendMessageW(handle_, WM_SETFONT,
               reinterpret_cast<WPARAM>(ownFont_ ? ownFont_.Get() : DefaultFont()), FALSE);
}

std::string TControl::Text() const {
  const int length = GetWindowTextLengthW(handle_);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(handle_, text.data(), length + 1);
  text.resize(static_cast<size_t>(got));
  return Narrow(text);
}

void TControl::SetText(const std::string& text) {
  if (!handle_) Realise();
  if (!handle_ || Text() == text) return;
  SetWindowTextW(handle_, Widen(text).c_str());
  TextChanged();
}

// A control with no window yet is hidden, and enabled as it will be made.
bool TControl::Visible() const {
  return handle_ && (GetWindowLongW(handle_, GWL_STYLE) & WS_VISIBLE) != 0;
}
// A control that is hidden or disabled while it has the focus hands it on to
// the next one in Tab order, so the keyboard keeps working.
void TControl::MoveFocusAway() {
  HWND focus = GetFocus();
  if (!focus || (focus != handle_ && !IsChild(handle_, focus))) return;
  HWND next = GetNextDlgTabItem(parent_.Handle(), handle_, FALSE);
  SetFocus(next && next != handle_ ? next : parent_.Handle());
}

void TControl::SetVisible(bool visible) {
  if (!handle_ && visible) Realise();
  if (!handle_ || Visible() == visible) return;
  if (!visible) MoveFocusAway();
  ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE);
}

bool TControl::Enabled() const { return !handle_ || IsWindowEnabled(handle_) != 0; }

void TControl::SetEnabled(bool enabled) {
  if (!handle_) Realise();
  if (!handle_ || Enabled() == enabled) return;
  if (!enabled) MoveFocusAway();
  EnableWindow(handle_, enabled);
}

RECT TControl::Bounds() const {
  RECT r{};
  GetWindowRect(handle_, &r);
  MapWindowPoints(HWND_DESKTOP, parent_.Handle(), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (!handle_) Realise();
  SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControl::Repaint() {
  if (!handle_) return;  // nothing on screen yet
  InvalidateRect(handle_, nullptr, TRUE);
  UpdateWindow(handle_);
}

void TControl::SetFont(const TFont& font) {
  if (!handle_) Realise();
  font_ = font;
  ownFont_ = CreateDerivedFont(font);
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(ownFont_.Get()), TRUE);
  TextChanged();
}

HBRUSH TControl::ControlColor(HDC dc) {
  if (font_.Color != CLR_INVALID) SetTextColor(dc, font_.Color);
  SetBkColor(dc, parent_.Color());
  return parent_.BackgroundBrush();
}

}  // namespace palvero
