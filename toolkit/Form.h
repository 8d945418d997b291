#pragma once
// A top-level window that holds controls, a menu bar and painted pictures.
// It passes the native controls' notifications on to their objects.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/GuiHandles.h"
#include "toolkit/Window.h"

namespace palvero {

class TControl;
class TImage;
class TMainMenu;

class TForm : public TWindow {
 public:
  // client: the client area below the menu bar.
  TForm(const std::string& caption, int clientWidth, int clientHeight, COLORREF color);
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;
  // Destroys the window, if it is still open, with the form's own handling
  // of its last messages. A derived form with controls, menus or pictures of
  // its own destroys the window first in its destructor, while they live.
  ~TForm() override;

  COLORREF Color() const { return color_; }
  HBRUSH BackgroundBrush() const { return brush_.Get(); }
  std::string Caption() const;

  void SetMenu(TMainMenu& menu);
  // Shows the window, centred on the screen the first time, after OnShow.
  void Show();
  // Asks the window to close: OnClose runs and may stop it by raising.
  void Close();
  bool Closed() const { return !Handle(); }

  std::function<void()> OnShow;
  // Once, the first time the window is on screen and painted; an error goes
  // to the error box, over the window.
  std::function<void()> OnShown;
  std::function<void()> OnClose;

  // Lets files be dropped on the window from Explorer: each drop hands the
  // dropped files' paths to handler, in the shell's order.
  void AcceptDroppedFiles(std::function<void(const std::vector<std::string>& paths)> handler);

  // Pictures are not windows: the form paints them, in the order added.
  // A picture adds itself as it is made and leaves as it dies.
  void AddGraphic(TImage& image) { graphics_.push_back(&image); }
  void RemoveGraphic(TImage& image);
  // Paints what lies under a transparent child: the background and pictures.
  void PaintBackground(HDC dc, const RECT& area);

  HACCEL Accelerators() const;

  // Controls register themselves and get their command id (see CommandIds.h).
  int AddControl(TControl& control);
  void RemoveControl(TControl& control);
  // The window of the nearest control registered before this one that has a
  // window (nullptr for none): a window made later goes just after it, so
  // that the Tab order is the order of registration.
  HWND WindowBefore(const TControl& control) const;
  // The control of that name; nullptr for none.
  TControl* FindControl(std::string_view name) const;

 private:
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  TControl* ControlFromHandle(HWND child) const;
  void Paint();
  void FitClientArea();

  COLORREF color_;
  BrushHandle brush_;
  int clientWidth_, clientHeight_;
  bool shown_ = false;
  HWND lastFocus_ = nullptr;
  TMainMenu* menu_ = nullptr;
  std::function<void(const std::vector<std::string>&)> onDropFiles_;
  std::vector<TControl*> controls_;
  std::vector<TImage*> graphics_;
};

}  // namespace palvero
