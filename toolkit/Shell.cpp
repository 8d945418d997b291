/*
 * Calls three shell32.dll functions through addresses looked up by name, loading the library on
 * the first call that needs one instead of at start. Shell keeps the single load attempt and its
 * error for the whole process. Function turns a failed load or a missing export into EWin32Error,
 * while DragFinish, which cannot throw, does nothing in those cases.
 */
#include "Shell.h"

#include "base/Exceptions.h"

namespace palvero::shell {
namespace {

struct TShell {
  HMODULE Module = nullptr;
  DWORD LoadError = ERROR_SUCCESS;
};

// Loaded once, for the rest of the process.
const TShell& Shell() {
  // A function-local static is initialised once, so a failed load is never retried: every later
  // call sees the same null Module and saved error.
  static const TShell shell = [] {
    TShell loaded;
    loaded.Module = LoadLibraryW(L"shell32.dll");
    if (!loaded.Module) loaded.LoadError = GetLastError();
    return loaded;
  }();
  return shell;
}

template <typename F>
F Function(const char* name) {
  const TShell& shell = Shell();
  if (!shell.Module) throw EWin32Error("Unable to load the shell (shell32.dll)", shell.LoadError);
  const auto found = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(shell.Module, name)));
  if (!found) {
    const DWORD error = GetLastError();
    throw EWin32Error(std::string("The shell has no ") + name, error);
  }
  return found;
}

}  // namespace

UINT DragQueryFile(HDROP drop, UINT index, LPWSTR file, UINT size) {
  static const auto query = Function<decltype(&::DragQueryFileW)>("DragQueryFileW");
  return query(drop, index, file, size);
}

LPWSTR* CommandLineToArgv(LPCWSTR commandLine, int* count) {
  static const auto split = Function<decltype(&::CommandLineToArgvW)>("CommandLineToArgvW");
  return split(commandLine, count);
}

void DragFinish(HDROP drop) noexcept {
  const TShell& shell = Shell();
  if (!shell.Module) return;
  if (const auto finish = reinterpret_cast<decltype(&::DragFinish)>(
          reinterpret_cast<void*>(GetProcAddress(shell.Module, "DragFinish"))))
    finish(drop);
}

bool HasArguments(LPCWSTR commandLine) {
  if (!commandLine) return false;
  const wchar_t* at = commandLine;
  if (*at == L'"') {
    ++at;
    while (*at && *at != L'"') ++at;
    // An unclosed quote leaves at on the terminator, so the whole line counts as the program's
    // name and the result is false.
    if (*at) ++at;
  } else {
    while (*at && *at != L' ' && *at != L'\t') ++at;
  }
  while (*at == L' ' || *at == L'\t') ++at;
  return *at != L'\0';
}

}  // namespace palvero::shell
