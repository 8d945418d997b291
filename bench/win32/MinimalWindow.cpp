// The least a windowed program can do: register a class, show one empty window
// with the main window's client size (379 x 368) and style, paint it, and wait
// for WM_CLOSE. startup_bench times PALVERO's start against this one's.
//   minimal_window.exe [EVENT_NAME]
// With EVENT_NAME, the named event is set after the first WM_PAINT, so the
// bench can see how late its outside polling notices the paint.
#include <windows.h>

namespace {

constexpr wchar_t kClassName[] = L"PALVERO.MinimalWindow";
constexpr wchar_t kTitle[] = L"PALVERO minimal window";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX;
constexpr int kClientWidth = 379;
constexpr int kClientHeight = 368;

HANDLE g_painted = nullptr;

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
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  if (commandLine && *commandLine) g_painted = OpenEventW(EVENT_MODIFY_STATE, FALSE, commandLine);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  if (!RegisterClassExW(&wc)) return 1;

  RECT r{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&r, kStyle, FALSE, 0);
  const HWND window = CreateWindowExW(0, kClassName, kTitle, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                      r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance,
                                      nullptr);
  if (!window) return 1;
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
