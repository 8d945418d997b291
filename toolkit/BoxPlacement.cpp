/*
 * Computes the top-left corner for a box of a given size, centred over its owner and clamped to
 * the work area of the owner's monitor, and moves an existing window there.
 */
#include "BoxPlacement.h"

#include <algorithm>

namespace palvero {

POINT BoxPosition(HWND owner, int width, int height) {
  RECT work{};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  HMONITOR nearest = owner ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                           : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (nearest && GetMonitorInfoW(nearest, &monitor))
    work = monitor.rcWork;
  else
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT over = work;
  if (owner) GetWindowRect(owner, &over);
  LONG left = over.left + (over.right - over.left - width) / 2;
  LONG top = over.top + (over.bottom - over.top - height) / 2;
  // Inside the work area; a box larger than it keeps its top-left corner on it.
  left = std::max(work.left, std::min(left, work.right - width));
  top = std::max(work.top, std::min(top, work.bottom - height));
  return {left, top};
}

void PlaceOverOwner(HWND box, HWND owner) {
  RECT self{};
  if (!GetWindowRect(box, &self)) return;
  const POINT at = BoxPosition(owner, self.right - self.left, self.bottom - self.top);
  SetWindowPos(box, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace palvero
