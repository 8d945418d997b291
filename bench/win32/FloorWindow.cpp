// The cheapest program that shows what PALVERO's window shows at start: plain
// Win32 with the same manifest (common controls 6), the same menu bar, and
// the 16 controls that are on screen at start (three buttons, the four key
// labels and the four FTM-300 selectors with their items and rows, the model
// name over where the picture is, the three status lines, the hex view),
// with their fonts and colours. No picture, no preferences, no toolkit.
// startup_bench times PALVERO's start against this one's: no window with
// these native controls can start faster.
//   floor_window.exe [EVENT_NAME]
// With EVENT_NAME, the named event is set after the first WM_PAINT.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <string_view>

#include "keys/KeyFunctionTable.h"

namespace {

// Both class names are registered in wWinMain before any window is made; CreateControls uses the
// hex one for its last child.
constexpr wchar_t kClassName[] = L"PALVERO.FloorWindow";
constexpr wchar_t kHexClassName[] = L"PALVERO.FloorHexView";
constexpr wchar_t kTitle[] = L"PALVERO floor window";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX;
constexpr int kClientWidth = 379;
constexpr int kClientHeight = 368;
// One colour serves the main class's brush and each static control's background in
// WM_CTLCOLORSTATIC, so the labels show no box of another shade.
constexpr COLORREF kBackground = RGB(239, 239, 239);

// Set at most once: the first WM_PAINT signals it, closes it and clears it, so later paints skip
// the branch.
HANDLE g_painted = nullptr;
HBRUSH g_background = nullptr;
// Kept so WindowProc can pick out these two statics and give them their own text colours.
HWND g_modelName = nullptr, g_status = nullptr;

// Starts from the system's message font; a height of 0 keeps the system height, and only the
// weight is always overridden.
HFONT Font(int height, bool bold) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  LOGFONTW log = metrics.lfMessageFont;
  if (height) log.lfHeight = height;
  log.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  return CreateFontIndirectW(&log);
}

// Adds WS_CHILD and WS_VISIBLE to every control; for a child window the HMENU slot carries the
// control id. The font is set with FALSE, so it causes no redraw before the first paint.
HWND Child(HWND parent, const wchar_t* windowClass, const wchar_t* text, DWORD style, DWORD exStyle,
           int left, int top, int width, int height, int id, HFONT font) {
  HWND child = CreateWindowExW(exStyle, windowClass, text, style | WS_CHILD | WS_VISIBLE, left, top, width,
                               height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleW(nullptr), nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

// Ids 200 and 201 are the ones the accelerator table in wWinMain sends for Ctrl+O and Ctrl+S; Save
// starts grayed, like the Save button.
HMENU MenuBar() {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu(), radio = CreatePopupMenu(), language = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, 200, L"Open setup file\tCtrl+O");
  AppendMenuW(file, MF_STRING | MF_GRAYED, 201, L"Save setup file\tCtrl+S");
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(file, MF_STRING, 202, L"Close program");
  AppendMenuW(radio, MF_STRING, 203, L"FTM 200");
  AppendMenuW(radio, MF_STRING | MF_CHECKED, 204, L"FTM 300");
  AppendMenuW(language, MF_STRING | MF_CHECKED, 205, L"English");
  AppendMenuW(language, MF_STRING, 206, L"Polski");
  AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(file), L"&File");
  AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(radio), L"&Radio");
  AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(language), L"Language");
  AppendMenuW(bar, MF_STRING | MF_RIGHTJUSTIFY, 207, L"&About");
  return bar;
}

void CreateControls(HWND window) {
  HFONT normal = Font(0, false), bold = Font(0, true), key = Font(18, true), model = Font(19, true);
  // Arguments after the style run exStyle, left, top, width, height, id, font: this button is 96 x
  // 33 at (16, 320), id 100.
  Child(window, L"BUTTON", L"Open file", WS_TABSTOP | BS_PUSHBUTTON, 0, 16, 320, 96, 33, 100, normal);
  HWND save = Child(window, L"BUTTON", L"Save file", WS_TABSTOP | BS_PUSHBUTTON, 0, 128, 320, 96, 33, 101, normal);
  EnableWindow(save, FALSE);
  Child(window, L"BUTTON", L"Close program", WS_TABSTOP | BS_PUSHBUTTON, 0, 240, 320, 112, 33, 102, normal);

  const palvero::TKeyFunctionTable& table = palvero::TKeyFunctionTable::ForModel(palvero::TRadioModel::FTM300);
  const wchar_t* keys[] = {L"P1", L"P2", L"P3", L"P4"};
  // Labels sit a pixel or two below their selectors, row by row.
  const int labelTops[] = {34, 67, 104, 138}, selectorTops[] = {32, 66, 101, 136};
  for (int k = 0; k < 4; ++k) {
    // Ids alternate label and selector: 103, 104 for P1 up to 109, 110 for P4, so the model name
    // takes 111.
    Child(window, L"STATIC", keys[k], SS_NOPREFIX | SS_LEFTNOWORDWRAP, 0, 14, labelTops[k], 18, 22, 103 + 2 * k, key);
    // A combo box's height includes its dropped list: 23 + 15 * 8 + 2 = 145 pixels.
    HWND selector = Child(window, L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0,
                          32, selectorTops[k], 144, 23 + 15 * 8 + 2, 104 + 2 * k, normal);
    for (int row = 0; row < table.Count(); ++row) {
      const std::string_view name = table.Name(row);
      // Each char is widened on its own, which maps only ASCII names right; the temporary wstring
      // lives until the call returns, so c_str stays valid.
      SendMessageW(selector, CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(std::wstring(name.begin(), name.end()).c_str()));
    }
    // Each key starts on its own default row of the table.
    SendMessageW(selector, CB_SETCURSEL, static_cast<WPARAM>(palvero::TKeyFunctionTable::DefaultRows[k]), 0);
  }
  g_modelName = Child(window, L"STATIC", L"FTM 300", SS_NOPREFIX | SS_CENTER, WS_EX_TRANSPARENT, 233, 214, 88,
                      26, 111, model);
  g_status = Child(window, L"STATIC", L"   ", SS_NOPREFIX | SS_LEFTNOWORDWRAP, 0, 14, 232, 12, 16, 112, bold);
  Child(window, L"STATIC", L"File size: ", SS_NOPREFIX | SS_LEFTNOWORDWRAP, 0, 14, 256, 70, 16, 113, bold);
  Child(window, L"STATIC", L"File", SS_NOPREFIX | SS_LEFT, 0, 14, 280, 344, 32, 114, bold);

  // A negative height asks for a character height of 13 rather than a cell height.
  LOGFONTW mono{};
  mono.lfHeight = -13;
  mono.lfCharSet = DEFAULT_CHARSET;
  mono.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  lstrcpynW(mono.lfFaceName, L"Courier New", LF_FACESIZE);
  Child(window, kHexClassName, L"", WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_CLIPSIBLINGS, 0, 16, 392, 647, 360,
        115, CreateFontIndirectW(&mono));
}

// BeginPaint and EndPaint validate the update region; without them Windows would keep sending
// WM_PAINT.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      if (g_painted) {
        SetEvent(g_painted);
        CloseHandle(g_painted);
        g_painted = nullptr;
      }
      return 0;
    }
    case WM_CTLCOLORSTATIC: {
      const HWND child = reinterpret_cast<HWND>(lParam);
      const HDC dc = reinterpret_cast<HDC>(wParam);
      if (child == g_modelName) SetTextColor(dc, RGB(255, 255, 255));
      if (child == g_status) SetTextColor(dc, RGB(0, 128, 0));
      SetBkColor(dc, kBackground);
      // The returned brush fills the static's background, and SetBkColor matches the fill behind
      // its text.
      return reinterpret_cast<LRESULT>(g_background);
    }
    case WM_DESTROY:
      // Posts WM_QUIT, which makes GetMessageW return 0 and ends the loop in wWinMain.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  // The whole command line is taken as the event name; EVENT_MODIFY_STATE is the right SetEvent
  // needs. If the open fails, g_painted stays null and nothing is signalled.
  if (commandLine && *commandLine) g_painted = OpenEventW(EVENT_MODIFY_STATE, FALSE, commandLine);
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  g_background = CreateSolidBrush(kBackground);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = g_background;
  wc.lpszClassName = kClassName;
  if (!RegisterClassExW(&wc)) return 1;
  WNDCLASSEXW hex{};
  hex.cbSize = sizeof hex;
  hex.lpfnWndProc = DefWindowProcW;
  hex.hInstance = instance;
  hex.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
  // A system colour index plus one stands in for a brush.
  hex.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  hex.lpszClassName = kHexClassName;
  if (!RegisterClassExW(&hex)) return 1;

  RECT r{0, 0, kClientWidth, kClientHeight};
  // TRUE because the window has a menu bar, so the outer size leaves the full 379 x 368 client
  // area below it.
  AdjustWindowRectEx(&r, kStyle, TRUE, 0);
  const HWND window = CreateWindowExW(0, kClassName, kTitle, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                      r.right - r.left, r.bottom - r.top, nullptr, MenuBar(), instance,
                                      nullptr);
  if (!window) return 1;
  // Controls are made before ShowWindow, so the first paint already includes them.
  CreateControls(window);
  const ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'O', 200}, {FVIRTKEY | FCONTROL, 'S', 201}};
  const HACCEL accelerators = CreateAcceleratorTableW(const_cast<ACCEL*>(keys), 2);
  ShowWindow(window, SW_SHOW);
  // Sends the first WM_PAINT at once, before the message loop, which is when the event gets set.
  UpdateWindow(window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Accelerators are checked first; IsDialogMessageW then moves focus between the WS_TABSTOP
    // controls with Tab. A message either call handles is not dispatched again.
    if (TranslateAcceleratorW(window, accelerators, &message) || IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
