/*
 * Wraps each Win32 handle kind used for windows and drawing in a UniqueHandle traits type, with a
 * null empty value and that kind's own closing call. It adds three guards that can be neither
 * copied nor moved: a GetDC device context, a BeginPaint/EndPaint pair and a temporary
 * SelectObject. Each guard undoes its step in its destructor, so a painting routine can return or
 * throw midway and still leave the DC as it found it.
 */
#pragma once
// The owners of the handles that windows and drawing need: GDI objects,
// windows, DCs, menus and accelerator tables.
#include <windows.h>

#include <shellapi.h>

#include "base/Handles.h"
#include "toolkit/Shell.h"

namespace palvero {

// All GDI object kinds share these traits: null means none, and DeleteObject frees fonts, brushes
// and bitmaps alike.
template <typename T>
struct GdiObjectTraits {
  using Handle = T;
  static Handle Empty() { return nullptr; }
  static bool Valid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { DeleteObject(h); }
};
using FontHandle = UniqueHandle<GdiObjectTraits<HFONT>>;
using BrushHandle = UniqueHandle<GdiObjectTraits<HBRUSH>>;
using BitmapHandle = UniqueHandle<GdiObjectTraits<HBITMAP>>;

struct WindowTraits {
  using Handle = HWND;
  static Handle Empty() { return nullptr; }
  static bool Valid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { DestroyWindow(h); }
};
using WindowHandle = UniqueHandle<WindowTraits>;

struct MemoryDcTraits {
  using Handle = HDC;
  static Handle Empty() { return nullptr; }
  static bool Valid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { DeleteDC(h); }
};
using MemoryDc = UniqueHandle<MemoryDcTraits>;

struct AcceleratorTraits {
  using Handle = HACCEL;
  static Handle Empty() { return nullptr; }
  static bool Valid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { DestroyAcceleratorTable(h); }
};
using AcceleratorTable = UniqueHandle<AcceleratorTraits>;

struct MenuTraits {
  using Handle = HMENU;
  static Handle Empty() { return nullptr; }
  static bool Valid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { DestroyMenu(h); }
};
using MenuHandle = UniqueHandle<MenuTraits>;

// What WM_DROPFILES hands over: the shell's list of dropped files.
struct DropTraits {
  using Handle = HDROP;
  static Handle Empty() { return nullptr; }
  static bool Valid(Handle h) { return h != nullptr; }
  // DragFinish frees the shell's list, so the paths must be read from the HDROP while this owner
  // still holds it.
  static void Close(Handle h) { shell::DragFinish(h); }
};
using DropHandle = UniqueHandle<DropTraits>;

// A DC from GetDC, released to its window.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    // GetDC returns null on failure, so only a DC actually obtained is released.
    if (dc_) ReleaseDC(window_, dc_);
  }
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// BeginPaint / EndPaint.
class PaintDc {
 public:
  // Area reads rcPaint, which BeginPaint fills in, and EndPaint in the destructor ends the paint
  // however the scope is left.
  explicit PaintDc(HWND window) : window_(window) { dc_ = BeginPaint(window, &ps_); }
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;
  ~PaintDc() { EndPaint(window_, &ps_); }
  HDC Get() const { return dc_; }
  const RECT& Area() const { return ps_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT ps_{};
  HDC dc_;
};

// An object selected into a DC for a scope; the previous one comes back.
class SelectedObject {
 public:
  // old_ is what SelectObject hands back. Selecting it again in the destructor puts the DC back as
  // it was, so the object selected here can be deleted afterwards.
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;
  ~SelectedObject() { SelectObject(dc_, old_); }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace palvero
