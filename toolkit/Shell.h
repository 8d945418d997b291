#pragma once
// The few functions of the shell (shell32.dll) that the program uses: the
// files dropped on a window and the command line's arguments. The library,
// and the libraries it brings, are loaded the first time one of them is
// called, so that a start with nothing to open does without them.
#include <windows.h>

#include <shellapi.h>

namespace palvero::shell {

// As the shell's own; raise EWin32Error when the shell cannot be loaded.
UINT DragQueryFile(HDROP drop, UINT index, LPWSTR file, UINT size);
LPWSTR* CommandLineToArgv(LPCWSTR commandLine, int* count);
// Frees a drop's list; with no shell there was no list to free.
void DragFinish(HDROP drop) noexcept;

// Whether a command line names anything after the program itself, by the
// rule CommandLineToArgvW reads the program's name with: up to the closing
// quote when it starts with one, else up to the first blank or tab.
bool HasArguments(LPCWSTR commandLine);

}  // namespace palvero::shell
