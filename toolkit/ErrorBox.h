#pragma once
// The error box of our own, for a system where the task dialog cannot be
// shown (common controls 6 not active): it looks and answers as the task
// dialog does, so the user meets the same box on every system.
#include <windows.h>

#include <functional>
#include <string>

namespace palvero {

// A modal box over owner: caption, the system's error icon, text, and the
// buttons "OK" (default) and "Abort". Answers IDABORT for Abort and IDOK for
// everything else: OK, Esc and the close box. shown sees the box once it is
// laid out. Like the task dialog, the box takes TDM_CLICK_BUTTON to press a
// button by its id.
int ShowOwnErrorBox(HWND owner, const std::wstring& caption, const std::wstring& text,
                    const std::function<void(HWND box)>& shown);

}  // namespace palvero
