// How long PALVERO takes from process start to its main window being shown
// and painted, against two programs started the same way in the same run:
//   minimal_window.exe  one empty window of the same size;
//   floor_window.exe    the cheapest window with PALVERO's manifest, menu bar
//                       and the controls on screen at start, with their fonts
//                       and items (plain Win32): no window with these native
//                       controls starts faster, so this is the floor.
// Runs rotate through the three, so none always follows another. A round
// starts each of them once, one right after another: the ratio of each
// round (PALVERO's time over the floor's) sees the machine's load of that
// moment alike for both, so the ratios' median and quartiles are the figure
// and its spread, beside the ratio of the medians.
//
// Everything is seen from outside, the same way for every program: after
// CreateProcessW, poll for the process's top-level window with the expected
// title until it is visible, then SendMessageTimeout(WM_NULL), which returns
// once the window's thread is back in its message loop, and require that no
// visible window of it still waits for WM_PAINT. Then WM_CLOSE, and wait for
// the process to end (PALVERO writes its settings to HKCU then).
//   startup_bench.exe [PALVERO.EXE] [ROUNDS]   (default 30)
// Without a path, palvero.exe is looked for next to this program and in
// the build folder two levels up (its layout); the other two next to it.
// The number of wineserver requests per start, which does not move with the
// machine's load, is counted by scripts/bench.sh from the wineserver's trace.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwctype>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/Utf.h"
#include "bench/support/Figures.h"

namespace {

using Clock = std::chrono::steady_clock;
using palvero::bench::Median;
using palvero::bench::Quantile;

constexpr double kTarget = 1.05;  // against the floor
constexpr int kDefaultRuns = 30;
constexpr DWORD kTimeoutMs = 30000;

struct Target {
  const char* name;
  std::wstring exe;
  const wchar_t* title;
  bool signals;  // takes an event name and sets it after its first paint
  std::vector<double> visible;  // ms from CreateProcessW to the window visible
  std::vector<double> shown;    // ms from CreateProcessW to shown and painted
  std::vector<double> signal;   // ms from CreateProcessW to its own signal
};

std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) throw std::runtime_error("GetModuleFileNameW failed");
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring FullPath(const std::wstring& path) {
  const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  const DWORD m = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  full.resize(m);
  return full;
}

bool Exists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring Find(const std::wstring& folder, const std::vector<std::wstring>& candidates) {
  for (const std::wstring& candidate : candidates)
    if (Exists(folder + candidate)) return FullPath(folder + candidate);
  throw std::runtime_error("cannot find " + palvero::Narrow(candidates.front()) + " near " +
                           palvero::Narrow(folder));
}

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/") + 1); }

// The process's top-level window with this title; never a message box.
HWND FindMainWindow(DWORD processId, const wchar_t* title) {
  for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, nullptr, title));) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != processId) continue;
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (std::wstring_view(className) == L"#32770") continue;
    return window;
  }
  return nullptr;
}

BOOL CALLBACK FindUnpaintedChild(HWND child, LPARAM found) {
  if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
  }
  return TRUE;
}

bool WaitsForPaint(HWND window) {
  if (GetUpdateRect(window, nullptr, FALSE)) return true;
  bool found = false;
  EnumChildWindows(window, FindUnpaintedChild, reinterpret_cast<LPARAM>(&found));
  return found;
}

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Handle {
  HANDLE h = nullptr;
  ~Handle() {
    if (h) CloseHandle(h);
  }
};

// One start: time to shown and painted (and to the program's own signal, if
// it gives one), then close it and wait for it to end.
void Measure(Target& target, int run) {
  Handle painted;
  std::wstring commandLine = L"\"" + target.exe + L"\"";
  if (target.signals) {
    const std::wstring eventName = L"PALVERO.startup_bench." + std::to_wstring(GetCurrentProcessId()) +
                                   L"." + std::to_wstring(run);
    painted.h = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    if (!painted.h) throw std::runtime_error("CreateEventW failed");
    commandLine += L" " + eventName;
  }
  const std::wstring folder = FolderOf(target.exe);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};

  // A thread of its own waits for the program's signal, so its time does not
  // depend on the polling below.
  double signalMs = -1;
  Clock::time_point start;
  std::thread waiter;
  if (painted.h)
    waiter = std::thread([&] {
      if (WaitForSingleObject(painted.h, kTimeoutMs) == WAIT_OBJECT_0) signalMs = Ms(start, Clock::now());
    });
  struct Joiner {
    std::thread& t;
    HANDLE event;
    ~Joiner() {
      if (t.joinable()) {
        if (event) SetEvent(event);  // never leave it waiting out the timeout
        t.join();
      }
    }
  } joiner{waiter, painted.h};

  start = Clock::now();
  if (!CreateProcessW(target.exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &process))
    throw std::runtime_error("cannot start " + palvero::Narrow(target.exe) + " (error " +
                             std::to_string(GetLastError()) + ")");
  Handle processHandle{process.hProcess}, threadHandle{process.hThread};

  HWND window = nullptr;
  double visibleMs = -1;
  for (;;) {
    const auto now = Clock::now();
    if (!window) window = FindMainWindow(process.dwProcessId, target.title);
    if (window && IsWindowVisible(window)) {
      if (visibleMs < 0) visibleMs = Ms(start, now);
      DWORD_PTR ignored = 0;
      if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kTimeoutMs, &ignored) &&
          !WaitsForPaint(window))
        break;
    }
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0)
      throw std::runtime_error(std::string(target.name) + " ended before its window was painted");
    if (Ms(start, now) > kTimeoutMs) {
      TerminateProcess(process.hProcess, 1);
      throw std::runtime_error(std::string(target.name) + ": no painted window within 30 s");
    }
    Sleep(1);
  }
  const double shownMs = Ms(start, Clock::now());

  PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, kTimeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    throw std::runtime_error(std::string(target.name) + " did not end within 30 s of WM_CLOSE");
  }
  if (waiter.joinable()) {
    // A program that ended without its signal: wake the waiter, keep no time.
    const bool signalled = WaitForSingleObject(painted.h, 0) == WAIT_OBJECT_0;
    if (!signalled) SetEvent(painted.h);
    waiter.join();
    if (!signalled) signalMs = -1;
  }
  if (run >= 0) {  // run < 0: warm-up, not counted
    target.visible.push_back(visibleMs);
    target.shown.push_back(shownMs);
    if (signalMs >= 0) target.signal.push_back(signalMs);
  }
}

bool IsNumber(const wchar_t* text) {
  if (!*text) return false;
  for (; *text; ++text)
    if (!std::iswdigit(static_cast<wint_t>(*text))) return false;
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  try {
    int runs = kDefaultRuns;
    std::wstring palvero;
    for (int i = 1; i < argc; ++i) {
      if (IsNumber(argv[i]))
        runs = std::max(1, _wtoi(argv[i]));
      else
        palvero = FullPath(argv[i]);
    }
    const std::wstring here = ProgramFolder();
    if (palvero.empty()) palvero = Find(here, {L"palvero.exe", L"..\\..\\palvero.exe"});
    if (!Exists(palvero)) throw std::runtime_error("no such program: " + palvero::Narrow(palvero));

    Target targets[] = {
        {"palvero.exe", palvero, L"PALVERO 1.1", false, {}, {}, {}},
        {"floor_window.exe", Find(here, {L"floor_window.exe"}), L"PALVERO floor window", true, {}, {}, {}},
        {"minimal_window.exe", Find(here, {L"minimal_window.exe"}), L"PALVERO minimal window", true, {}, {}, {}},
    };
    constexpr int kTargets = 3;
    Target& program = targets[0];
    Target& floor = targets[1];
    Target& empty = targets[2];
    std::printf("startup: process start to main window shown and painted\n");
    for (const Target& t : targets) std::printf("  %-19s %s\n", t.name, palvero::Narrow(t.exe).c_str());
    std::fflush(stdout);

    // One unmeasured start each: the files in the cache, the settings key made.
    for (Target& t : targets) Measure(t, -1);
    for (int run = 0; run < runs; ++run)
      for (int i = 0; i < kTargets; ++i) Measure(targets[(run + i) % kTargets], run);

    std::printf("\n  %d rounds, rotating; shown and painted: median (min .. max); visible: median\n", runs);
    for (const Target& t : targets) {
      const auto [low, high] = std::minmax_element(t.shown.begin(), t.shown.end());
      std::printf("  %-19s %8.1f ms  (%.1f .. %.1f)   visible %.1f ms\n", t.name, Median(t.shown), *low,
                  *high, Median(t.visible));
    }
    // Each round's ratios; a round's three starts follow one another.
    auto ratios = [runs](const Target& over, const Target& under) {
      std::vector<double> each;
      for (int run = 0; run < runs; ++run) each.push_back(over.shown[run] / under.shown[run]);
      return each;
    };
    const std::vector<double> toFloor = ratios(program, floor), toEmpty = ratios(program, empty),
                              floorToEmpty = ratios(floor, empty);
    const double figure = Median(toFloor);
    const bool met = figure <= kTarget;
    std::printf("\n  ratios of the rounds: median (quartiles; min .. max), and the ratio of the medians\n");
    auto print = [](const char* what, const std::vector<double>& each, double ofMedians) {
      std::printf("  %-36s %.2fx  (%.2f .. %.2f; %.2f .. %.2f)   of medians %.2fx\n", what, Median(each),
                  Quantile(each, 0.25), Quantile(each, 0.75), Quantile(each, 0), Quantile(each, 1), ofMedians);
    };
    print("palvero against the floor window:", toFloor, Median(program.shown) / Median(floor.shown));
    print("palvero against the empty window:", toEmpty, Median(program.shown) / Median(empty.shown));
    print("the floor against the empty window:", floorToEmpty, Median(floor.shown) / Median(empty.shown));
    std::printf("  palvero against the floor window: %.2fx   target within %.2fx: %s\n", figure, kTarget,
                met ? "ok" : "MISSED");
    for (const Target* t : {&floor, &empty})
      if (!t->signal.empty())
        std::printf("  (%s's own signal after its first paint: median %.1f ms; seeing it from outside adds ~%.1f ms)\n",
                    t->name, Median(t->signal), Median(t->shown) - Median(t->signal));
    std::printf("\n%s\n", met ? "startup bench: target met" : "startup bench: TARGET MISSED");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "startup bench: %s\n", e.what());
    return 1;
  }
}
