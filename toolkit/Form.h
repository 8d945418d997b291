#pragma once
// A top-level window that holds controls, a menu bar and painted pictures.
// Its window procedure is the one place where native messages meet the
// control objects, and where exceptions from handlers are caught.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/GuiHandles.h"

namespace palvero {

class TControl;
class TImage;
class TMainMenu;

class TForm {
 public:
  // client: the client area below the menu bar.
  TForm(const std::string& caption, int clientWidth, int clientHeight, COLORREF color);
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;
  virtual ~TForm();

  HWND Handle() const { return handle_.Get(); }
  COLORREF Color() const { return color_; }
  HBRUSH BackgroundBrush() const { return brush_.Get(); }
  std::string Caption() const;

  void SetMenu(TMainMenu& menu);
  // Shows the window, centred on the screen the first time, after OnShow.
  void Show();
  // Asks the window to close: OnClose runs and may stop it by raising.
  void Close();
  bool Closed() const { return !handle_; }

  std::function<void()> OnShow;
  std::function<void()> OnClose;

  // Pictures are not windows: the form paints them, in the order added.
  void AddGraphic(TImage& image) { graphics_.push_back(&image); }
  // Paints what lies under a transparent child: the background and pictures.
  void PaintBackground(HDC dc, const RECT& area);

  HACCEL Accelerators() const;

  // Controls register themselves and get their command id.
  int AddControl(TControl& control);
  void RemoveControl(TControl& control);
  // The window of the nearest control registered before this one that has a
  // window (nullptr for none): a window made later goes just after it, so
  // that the Tab order is the order of registration.
  HWND WindowBefore(const TControl& control) const;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  TControl* ControlFromHandle(HWND child) const;
  void Paint();
  void FitClientArea();

  WindowHandle handle_;
  HWND rawHandle_ = nullptr;  // kept for messages after WM_NCDESTROY
  COLORREF color_;
  BrushHandle brush_;
  int clientWidth_, clientHeight_;
  bool shown_ = false;
  HWND lastFocus_ = nullptr;
  TMainMenu* menu_ = nullptr;
  std::vector<TControl*> controls_;
  std::vector<TImage*> graphics_;
};

}  // namespace palvero
