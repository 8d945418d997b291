#include "Window.h"

#include "Callback.h"
#include "base/Exceptions.h"
#include "base/Utf.h"

namespace palvero {

TWindow::~TWindow() { DestroyHandle(); }

void TWindow::RegisterWindowClass(WNDCLASSEXW windowClass) {
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &TWindow::WindowProc;
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(windowClass.hInstance, windowClass.lpszClassName, &existing)) return;
  if (!RegisterClassExW(&windowClass)) {
    const DWORD error = GetLastError();
    throw EWin32Error("Unable to register the window class " + Narrow(windowClass.lpszClassName), error);
  }
}

void TWindow::CreateHandle(DWORD exStyle, const wchar_t* className, const std::wstring& text,
                           DWORD style, int left, int top, int width, int height, HWND parent,
                           int id, const std::string& what) {
  DestroyHandle();
  // A window whose procedure refuses it fails with no code of the system's:
  // what was left from an earlier call must not pass for its cause.
  SetLastError(ERROR_SUCCESS);
  const HWND window = CreateWindowExW(exStyle, className, text.c_str(), style, left, top, width,
                                      height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                      GetModuleHandleW(nullptr), this);
  if (!window) {
    const DWORD error = GetLastError();
    throw EWin32Error("Unable to create " + what, error);
  }
  // A class of ours took the handle at WM_NCCREATE; a native control is adopted here.
  if (!handle_) handle_.Reset(window);
}

LRESULT TWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK TWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* created = static_cast<TWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    if (created) created->handle_.Reset(window);
  }
  auto* self = reinterpret_cast<TWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  const LRESULT result = Guarded([&] { return self->HandleMessage(window, message, wParam, lParam); });
  if (message == WM_NCDESTROY) {
    // Destroyed by us or with the parent: either way the handle is gone.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->ForgetHandle();
  }
  return result;
}

}  // namespace palvero
