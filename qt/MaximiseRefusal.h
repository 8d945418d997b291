#pragma once
// On X11 a window manager can also maximise a window in one direction only
// (openbox's maximise button with the middle or right mouse button), which Qt
// does not count as maximised. Where the window runs on X11, the window
// manager's state of it (_NET_WM_STATE) is watched, and either half asked
// away at once. Elsewhere (native Wayland, offscreen) nothing is watched:
// there a window is never maximised in one direction only, and Qt's own
// state change reaches the window (TMainWindow::changeEvent).
#include <memory>

class QAbstractNativeEventFilter;
class QWidget;

namespace palvero {

// Installs the watch on the application for window; it ends with the result.
std::unique_ptr<QAbstractNativeEventFilter> RefuseMaximiseOnX11(const QWidget& window);

}  // namespace palvero
