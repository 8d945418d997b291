#include "Form.h"

#include <algorithm>
#include <utility>

#include "Application.h"
#include "Callback.h"
#include "CommandIds.h"
#include "Control.h"
#include "Image.h"
#include "Menu.h"
#include "Shell.h"
#include "base/Exceptions.h"
#include "base/Utf.h"

namespace palvero {
namespace {

constexpr wchar_t kClassName[] = L"PALVERO.TForm";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX;

}  // namespace

TForm::TForm(const std::string& caption, int clientWidth, int clientHeight, COLORREF color)
    : color_(color), brush_(CreateSolidBrush(color)), clientWidth_(clientWidth),
      clientHeight_(clientHeight) {
  WNDCLASSEXW wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  wc.lpszClassName = kClassName;
  RegisterWindowClass(wc);
  RECT r{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&r, kStyle, FALSE, 0);
  CreateHandle(0, kClassName, Widen(caption), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
               r.right - r.left, r.bottom - r.top, nullptr, 0, "the main window");
  if (HasApplication()) Application().FormCreated(*this);
}

// While the form is still whole, so that its own WM_DESTROY and WM_NCDESTROY
// handling runs: the menu bar is taken off, the controls let their windows go.
TForm::~TForm() {
  DestroyHandle();
  if (HasApplication()) Application().FormDestroyed(*this);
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
  if (shown_) FitClientArea();  // before that, Show fits the window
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
  const bool first = !shown_;
  if (first) {
    shown_ = true;
    // An error while showing goes to the error box; the window shows all the same.
    try {
      if (OnShow) OnShow();
    } catch (...) {
      HandleCallbackException();
    }
    // Fitted to the client area asked for (the menu bar takes its height out
    // of the window) and centred on the work area, in one move.
    RECT client{}, window{}, work{};
    GetClientRect(Handle(), &client);
    GetWindowRect(Handle(), &window);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = window.right - window.left + clientWidth_ - client.right;
    const int height = window.bottom - window.top + clientHeight_ - client.bottom;
    SetWindowPos(Handle(), nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(Handle(), SW_SHOW);
  UpdateWindow(Handle());
  if (first && OnShown) {
    try {
      OnShown();
    } catch (...) {
      HandleCallbackException();
    }
  }
}

// What DragAcceptFiles does, without loading the shell at start: the style
// that tells Explorer the window takes drops.
void TForm::AcceptDroppedFiles(std::function<void(const std::vector<std::string>& paths)> handler) {
  onDropFiles_ = std::move(handler);
  const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_EXSTYLE);
  SetWindowLongPtrW(Handle(), GWL_EXSTYLE,
                    onDropFiles_ ? style | WS_EX_ACCEPTFILES : style & ~static_cast<LONG_PTR>(WS_EX_ACCEPTFILES));
}

namespace {

std::vector<std::string> DroppedPaths(HDROP drop) {
  std::vector<std::string> paths;
  const UINT count = shell::DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring path(shell::DragQueryFile(drop, i, nullptr, 0), L'\0');
    const UINT copied = path.empty() ? 0 : shell::DragQueryFile(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
    if (copied == 0) continue;
    path.resize(copied);
    paths.push_back(Narrow(path));
  }
  return paths;
}

}  // namespace

void TForm::Close() {
  if (Handle()) SendMessageW(Handle(), WM_CLOSE, 0, 0);
}

void TForm::RemoveGraphic(TImage& image) { std::erase(graphics_, &image); }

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
  const int id = kFirstControlId + static_cast<int>(controls_.size());
  if (id > kLastControlId) throw Exception("Too many controls on the form");
  controls_.push_back(&control);
  return id;
}

void TForm::RemoveControl(TControl& control) {
  std::replace(controls_.begin(), controls_.end(), &control, static_cast<TControl*>(nullptr));
}

HWND TForm::WindowBefore(const TControl& control) const {
  auto at = std::find(controls_.begin(), controls_.end(), &control);
  while (at != controls_.begin()) {
    --at;
    if (*at && (*at)->Handle()) return (*at)->Handle();
  }
  return nullptr;
}

TControl* TForm::FindControl(std::string_view name) const {
  for (TControl* control : controls_)
    if (control && control->Name() == name) return control;
  return nullptr;
}

TControl* TForm::ControlFromHandle(HWND child) const {
  for (TControl* control : controls_)
    if (control && control->Handle() == child) return control;
  return nullptr;
}

LRESULT TForm::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
    case WM_SIZE:
      // ShowWindow and SetWindowPlacement maximise without a system command:
      // the window goes straight back to its place and size.
      if (wParam == SIZE_MAXIMIZED) {
        ShowWindow(window, SW_RESTORE);
        return 0;
      }
      break;
    case WM_DROPFILES: {
      // The shell's list is freed however the handler ends.
      const DropHandle drop(reinterpret_cast<HDROP>(wParam));
      if (onDropFiles_) onDropFiles_(DroppedPaths(drop.Get()));
      return 0;
    }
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
      return DefWindowProcW(window, message, wParam, lParam);
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace palvero
