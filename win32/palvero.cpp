// PALVERO: shows and changes what the programmable keys P1 to P4 of the
// FTM-300 / FTM-200 hand microphone do, in the radio's setup file.
#include <windows.h>

#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "base/Handles.h"
#include "toolkit/Application.h"
#include "toolkit/Shell.h"
#include "base/Utf.h"
#include "resources/Version.h"
#include "win32/Unit1.h"

namespace {

// The files named on the command line ("palvero.exe FILE", as Explorer's
// "Open with" starts it), each as a full path, which the file line shows.
// A plain start names none, and needs no shell to say so.
std::vector<std::string> CommandLineFiles() {
  const LPCWSTR commandLine = GetCommandLineW();
  if (!palvero::shell::HasArguments(commandLine)) return {};
  int count = 0;
  const palvero::LocalMemory<LPWSTR*> arguments(palvero::shell::CommandLineToArgv(commandLine, &count));
  if (!arguments) {
    const DWORD error = GetLastError();
    throw palvero::EWin32Error("Unable to read the command line", error);
  }
  std::vector<std::string> files;
  for (int i = 1; i < count; ++i) {
    const wchar_t* given = arguments.Get()[i];
    std::wstring full(GetFullPathNameW(given, 0, nullptr, nullptr), L'\0');
    const DWORD length = full.empty() ? 0 : GetFullPathNameW(given, static_cast<DWORD>(full.size()), full.data(), nullptr);
    full.resize(length < full.size() ? length : 0);
    files.push_back(palvero::Narrow(full.empty() ? std::wstring(given) : full));
  }
  return files;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  try {
    palvero::TApplication application;
    application.SetTitle(palvero::ProgramTitle);
    palvero::TForm1 form;
    form.OpenOnShow(CommandLineFiles());
    application.Run(form);
  } catch (const std::exception& e) {
    MessageBoxW(nullptr, palvero::Widen(e.what()).c_str(), palvero::ProgramTitleW, MB_OK | MB_ICONERROR);
    return 1;
  }
  return 0;
}
