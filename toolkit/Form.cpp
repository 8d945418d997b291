#include "Form.h"

#include <algorithm>
#include <stdexcept>

#include "Application.h"
#include "Callback.h"
#include "Control.h"
#include "Image.h"
#include "Menu.h"
#include "base/Utf.h"

namespace palvero {
namespace {

constexpr wchar_t kClassName[] = L"PALVERO.TForm";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX;
constexpr int kFirstControlId = 100;

void RegisterFormClass() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    wc.lpszClassName = kClassName;
    return RegisterClassExW(&wc) != 0;
  }();
  if (!registered) throw std::runtime_error("Cannot register the window class");
}

}  // namespace

TForm::TForm(const std::string& caption, int clientWidth, int clientHeight, COLORREF color)
    : color_(color), brush_(CreateSolidBrush(color)), clientWidth_(clientWidth),
      clientHeight_(clientHeight) {
  RegisterFormClass();
  RECT r{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&r, kStyle, FALSE, 0);
  HWND window = CreateWindowExW(0, kClassName, Widen(caption).c_str(), kStyle, CW_USEDEFAULT,
                                CW_USEDEFAULT, r.right - r.left, r.bottom - r.top, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) throw std::runtime_error("Cannot create the main window");
  handle_.Reset(window);
  rawHandle_ = window;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TForm::WindowProc));
  if (HasApplication()) Application().FormCreated(*this);
}

TForm::~TForm() {
  if (HasApplication()) Application().FormDestroyed(*this);
  if (handle_) SetWindowLongPtrW(handle_.Get(), GWLP_USERDATA, 0);
}

std::string TForm::Caption() const {
  wchar_t text[256];
  GetWindowTextW(Handle(), text, 256);
  return Narrow(text);
}

void TForm::SetMenu(TMainMenu& menu) {
  menu_ = &menu;
  ::SetMenu(Handle(), menu.Handle());
  menu.SetOwner(Handle());
  FitClientArea();
}

// The menu bar takes its height out of the window; keep the client area as asked.
void TForm::FitClientArea() {
  RECT client{}, window{};
  GetClientRect(Handle(), &client);
  GetWindowRect(Handle(), &window);
  const int width = window.right - window.left + clientWidth_ - client.right;
  const int height = window.bottom - window.top + clientHeight_ - client.bottom;
  SetWindowPos(Handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::Show() {
  if (!shown_) {
    shown_ = true;
    // An error while showing goes to the error box; the window shows all the same.
    try {
      if (OnShow) OnShow();
    } catch (...) {
      HandleCallbackException();
    }
    FitClientArea();
    RECT window{}, work{};
    GetWindowRect(Handle(), &window);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = window.right - window.left, height = window.bottom - window.top;
    SetWindowPos(Handle(), nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(Handle(), SW_SHOW);
  UpdateWindow(Handle());
}

void TForm::Close() {
  if (handle_) SendMessageW(Handle(), WM_CLOSE, 0, 0);
}

void TForm::PaintBackground(HDC dc, const RECT& area) {
  FillRect(dc, &area, brush_.Get());
  for (TImage* image : graphics_) image->Paint(dc, area);
}

void TForm::Paint() {
  PaintDc paint(Handle());
  for (TImage* image : graphics_) image->Paint(paint.Get(), paint.Area());
}

HACCEL TForm::Accelerators() const { return menu_ ? menu_->Accelerators() : nullptr; }

int TForm::AddControl(TControl& control) {
  controls_.push_back(&control);
  return kFirstControlId + static_cast<int>(controls_.size()) - 1;
}

void TForm::RemoveControl(TControl& control) {
  std::replace(controls_.begin(), controls_.end(), &control, static_cast<TControl*>(nullptr));
}

TControl* TForm::ControlFromHandle(HWND child) const {
  for (TControl* control : controls_)
    if (control && control->Handle() == child) return control;
  return nullptr;
}

LRESULT CALLBACK TForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!form) return DefWindowProcW(window, message, wParam, lParam);
  return Guarded([&] { return form->HandleMessage(message, wParam, lParam); });
}

LRESULT TForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = rawHandle_;
  switch (message) {
    case WM_COMMAND: {
      if (lParam) {
        if (TControl* control = ControlFromHandle(reinterpret_cast<HWND>(lParam)))
          control->Command(HIWORD(wParam));
      } else if (menu_) {
        menu_->Dispatch(LOWORD(wParam));
      }
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      TControl* control = ControlFromHandle(reinterpret_cast<HWND>(lParam));
      if (HBRUSH brush = control ? control->ControlColor(reinterpret_cast<HDC>(wParam)) : nullptr)
        return reinterpret_cast<LRESULT>(brush);
      break;
    }
    case WM_ERASEBKGND: {
      RECT r{};
      GetClientRect(window, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush_.Get());
      return 1;
    }
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ACTIVATE:
      // Keep the focus on the control that had it, or on the first one.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(window, focus)) lastFocus_ = focus;
      } else {
        HWND target = lastFocus_ && IsWindow(lastFocus_) && IsWindowVisible(lastFocus_) &&
                              IsWindowEnabled(lastFocus_)
                          ? lastFocus_
                          : GetNextDlgTabItem(window, nullptr, FALSE);
        if (target) SetFocus(target);
      }
      return 0;
    case WM_SYSCOMMAND:
      // The window has a fixed layout: no maximising, by the title bar or from outside.
      if ((wParam & 0xFFF0) == SC_MAXIMIZE) return 0;
      break;
    case WM_CLOSE:
      if (OnClose) OnClose();  // an error here keeps the window open
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      // The menu bar belongs to its TMainMenu: the window must not destroy it too.
      if (GetMenu(window)) ::SetMenu(window, nullptr);
      break;
    case WM_NCDESTROY:
      for (TControl* control : controls_)
        if (control) control->HandleDestroyed();
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      handle_.Release();
      return DefWindowProcW(window, message, wParam, lParam);
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace palvero
