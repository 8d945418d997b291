#pragma once
// The one owner of an HWND, and the one window procedure of every window
// class of ours.
//
// CreateHandle passes the object as lpCreateParams. The procedure stores it
// in GWLP_USERDATA at WM_NCCREATE, the first message a window gets, so the
// object sees every message from then on, those sent during creation too;
// it clears it at WM_NCDESTROY, the last one. Every message in between runs
// inside Guarded, which hands an exception to the application's error box.
// Native controls (BUTTON, COMBOBOX, STATIC) keep the system's procedure:
// their parent form passes their notifications on.
#include <windows.h>

#include <string>

#include "toolkit/GuiHandles.h"

namespace palvero {

class TWindow {
 public:
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  HWND Handle() const { return handle_.Get(); }

 protected:
  TWindow() = default;
  // Destroys the window if it is still there; a class with messages of its
  // own calls DestroyHandle in its destructor, while it is still whole.
  virtual ~TWindow();

  // A class of ours: its procedure is the one below. Registered once per name;
  // raises EWin32Error when the system refuses.
  static void RegisterWindowClass(WNDCLASSEXW windowClass);

  // Creates the window with this object behind it; raises EWin32Error.
  void CreateHandle(DWORD exStyle, const wchar_t* className, const std::wstring& text, DWORD style,
                    int left, int top, int width, int height, HWND parent, int id,
                    const std::string& what);
  void DestroyHandle() { handle_.Reset(); }
  // The window went with its parent: nothing is left to destroy.
  void ForgetHandle() { handle_.Release(); }

  // Every message of a window of our class; the default is the system's.
  virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  WindowHandle handle_;
};

}  // namespace palvero
