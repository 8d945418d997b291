#pragma once
// Where the program's boxes (messages, the error box) open: centred over
// their owner, and always whole on the work area of the owner's monitor, so
// that a window dragged almost off the screen never hides its own box.
#include <windows.h>

namespace palvero {

// The top-left corner for a box of this size: centred over owner (over the
// work area when there is no owner), then moved inside the work area.
POINT BoxPosition(HWND owner, int width, int height);
// Moves box there.
void PlaceOverOwner(HWND box, HWND owner);

}  // namespace palvero
