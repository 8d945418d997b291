/*
 * Builds a modal error box from an in-memory dialog template holding an icon, a text and OK and
 * Abort buttons, each created at 1×1 and sized once the box starts. On WM_INITDIALOG, BoxProc sets
 * the text, LayOut measures it in the message font and places the controls and frame,
 * PlaceOverOwner moves the box, and then the shown hook runs. Only the Abort button answers
 * IDABORT; OK, Esc and the close box give IDOK. A template the system rejects falls back to
 * MessageBoxW.
 */
#include "ErrorBox.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "BoxPlacement.h"
#include "Callback.h"
#include "Control.h"

namespace palvero {
namespace {

constexpr int kIconId = 20, kTextId = 21;

// An in-memory dialog template: the box and its four controls, all placed
// and sized when the box starts (in pixels, after its text is measured).
class TTemplate {
 public:
  // The header and each item must start on a DWORD boundary, which Align keeps; the box's size
  // stays 0 because LayOut sizes it in pixels.
  explicit TTemplate(const std::wstring& caption) {
    Align();
    DLGTEMPLATE box{};
    box.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    box.dwExtendedStyle = WS_EX_DLGMODALFRAME;
    Put(box);
    Put(WORD{0});  // no menu
    Put(WORD{0});  // the standard dialog class
    PutText(caption);
  }
  void AddItem(WORD id, WORD classAtom, DWORD style, const wchar_t* text) {
    Align();
    DLGITEMTEMPLATE item{};
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.cx = 1;
    item.cy = 1;
    item.id = id;
    Put(item);
    // 0xFFFF followed by an atom names a predefined window class instead of a class-name string.
    Put(WORD{0xFFFF});
    Put(classAtom);
    PutText(text);
    Put(WORD{0});  // no creation data
    // The header is found again through bytes_ each time, since an insert may move the buffer;
    // cdit must equal the number of items added.
    auto* box = reinterpret_cast<DLGTEMPLATE*>(bytes_.data());
    ++box->cdit;
  }
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

 private:
  template <typename T>
  void Put(const T& value) {
    const auto* raw = reinterpret_cast<const BYTE*>(&value);
    bytes_.insert(bytes_.end(), raw, raw + sizeof value);
  }
  void PutText(const std::wstring& text) {
    for (wchar_t c : text) Put(static_cast<WORD>(c));
    Put(WORD{0});
  }
  void Align() {
    while (bytes_.size() % 4) bytes_.push_back(0);
  }
  std::vector<BYTE> bytes_;
};

// Given to BoxProc as the WM_INITDIALOG lParam; its pointers refer to ShowOwnErrorBox's arguments,
// which outlive the modal box.
struct TBoxData {
  HWND owner;
  const std::wstring* text;
  const std::function<void(HWND)>* shown;
};

// Measures the text on one line first, and only when that is wider than maxWidth measures it again
// wrapped at maxWidth, so short texts keep their own width.
SIZE MeasureText(HWND control, const std::wstring& text, int maxWidth) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, MessageFont());
  RECT r{0, 0, maxWidth, 0};
  DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
  if (r.right > maxWidth) {
    r = {0, 0, maxWidth, 0};
    DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  }
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return {r.right, r.bottom};
}

// Icon left, text beside it, the buttons under both at the right.
void LayOut(HWND box, const std::wstring& text) {
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);
  HWND icon = GetDlgItem(box, kIconId), label = GetDlgItem(box, kTextId);
  HWND ok = GetDlgItem(box, IDOK), abort = GetDlgItem(box, IDABORT);
  SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_ERROR)), 0);

  const int margin = 12, gap = 8;
  const int iconSize = GetSystemMetrics(SM_CXICON);
  const SIZE textSize = MeasureText(label, text, 440);
  // Both buttons take the size measured for the "Abort" caption, at least 75 by 23 pixels.
  const SIZE okText = MeasureText(ok, L"Abort", 400);
  const int buttonWidth = std::max(75, static_cast<int>(okText.cx) + 24);
  const int buttonHeight = std::max(23, static_cast<int>(okText.cy) + 10);
  const int textLeft = margin + iconSize + gap;
  // E.g. an icon 32 high and a text 16 high: textTop = 12 + 8 = 20 and contentBottom = max(44, 36)
  // = 44; a text 100 high starts at 12 and ends at 112.
  const int textTop = margin + std::max(0, (iconSize - static_cast<int>(textSize.cy)) / 2);
  const int contentBottom = std::max(margin + iconSize, textTop + static_cast<int>(textSize.cy));
  const int width = std::max(textLeft + static_cast<int>(textSize.cx) + margin,
                             2 * margin + 2 * buttonWidth + gap);
  const int buttonTop = contentBottom + 2 * gap;
  const int height = buttonTop + buttonHeight + margin;

  MoveWindow(icon, margin, margin, iconSize, iconSize, FALSE);
  MoveWindow(label, textLeft, textTop, textSize.cx, textSize.cy, FALSE);
  MoveWindow(abort, width - margin - buttonWidth, buttonTop, buttonWidth, buttonHeight, FALSE);
  MoveWindow(ok, width - margin - 2 * buttonWidth - gap, buttonTop, buttonWidth, buttonHeight, FALSE);

  // width and height are the client area; AdjustWindowRectEx adds the caption and frame that the
  // box's own styles give it.
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(box, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(box, GWL_EXSTYLE)));
  SetWindowPos(box, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    switch (message) {
      case WM_INITDIALOG: {
        const auto* data = reinterpret_cast<const TBoxData*>(lParam);
        SetWindowTextW(GetDlgItem(box, kTextId), data->text->c_str());
        LayOut(box, *data->text);
        PlaceOverOwner(box, data->owner);
        if (*data->shown) (*data->shown)(box);
        return TRUE;  // the focus goes to OK, the first button
      }
      case WM_COMMAND:
        switch (LOWORD(wParam)) {
          case IDABORT: EndDialog(box, IDABORT); return TRUE;
          case IDOK:
          case IDCANCEL:  // Esc goes on, as in the task dialog
            EndDialog(box, IDOK);
            return TRUE;
          default: break;
        }
        break;
      case WM_CLOSE:  // the close box goes on too
        EndDialog(box, IDOK);
        return TRUE;
      // Lets tests press a button by its id, as with the task dialog; BM_CLICK sends the same
      // WM_COMMAND as a real click.
      case TDM_CLICK_BUTTON:
        if (HWND button = GetDlgItem(box, static_cast<int>(wParam))) SendMessageW(button, BM_CLICK, 0, 0);
        return TRUE;
      default: break;
    }
  } catch (...) {
    // The box is the last resort for errors: nothing may unwind through it.
  }
  return FALSE;
}

}  // namespace

int ShowOwnErrorBox(HWND owner, const std::wstring& caption, const std::wstring& text,
                    const std::function<void(HWND box)>& shown) {
  TTemplate dialog(caption);
  constexpr WORD kButton = 0x0080, kStatic = 0x0082;
  dialog.AddItem(kIconId, kStatic, SS_ICON, L"");
  dialog.AddItem(kTextId, kStatic, SS_LEFT | SS_NOPREFIX, L"");
  // Items are created in template order, which is also the Tab order; only OK is the default
  // button, so Enter answers OK.
  dialog.AddItem(IDOK, kButton, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, L"OK");
  dialog.AddItem(IDABORT, kButton, BS_PUSHBUTTON | WS_TABSTOP, L"Abort");
  TBoxData data{owner, &text, &shown};
  // -1 means the box could not be made; any other value is what EndDialog was given.
  const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), owner, BoxProc,
                                                 reinterpret_cast<LPARAM>(&data));
  if (answer == -1) {
    // Not even a dialog of our own: the plain box keeps the error from going unseen.
    MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
    return IDOK;
  }
  return answer == IDABORT ? IDABORT : IDOK;
}

}  // namespace palvero
