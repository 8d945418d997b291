/*
 * Shows the open-file dialog, or asks TestAnswer instead when that is set, and a plain message box
 * that a CBT hook on this thread moves over its owner as it activates. comdlg32 is loaded on the
 * first Execute, and COM is initialised through the application before the dialog runs. The hook
 * removes itself on the first activation, and ShowMessage removes it afterwards if it is still
 * installed.
 */
#include "Dialogs.h"

#include <commdlg.h>

#include <vector>

#include "Application.h"
#include "BoxPlacement.h"
#include "Callback.h"
#include "base/Exceptions.h"
#include "base/Utf.h"

namespace palvero {

std::function<std::optional<std::string>(const TOpenDialog&)> TOpenDialog::TestAnswer;
std::function<void(HWND box)> OnMessageBoxShown;

bool TOpenDialog::Execute(HWND owner) {
  if (TestAnswer) {
    std::optional<std::string> answer = TestAnswer(*this);
    if (answer) FileName = *answer;
    return answer.has_value();
  }
  // "A|B|C|D" becomes "A\0B\0C\0D\0\0".
  std::wstring filter = Widen(Filter);
  for (wchar_t& c : filter)
    if (c == L'|') c = L'\0';
  // One null ends the last string and one ends the list, even when Filter is empty.
  filter.append(2, L'\0');

  // Room for the longest extended path; the preset is copied with space left for its null, and a
  // longer one is cut.
  std::vector<wchar_t> file(32768, L'\0');
  const std::wstring preset = Widen(FileName);
  preset.copy(file.data(), file.size() - 1);

  std::wstring extension = Widen(DefaultExt);
  if (!extension.empty() && extension.front() == L'.') extension.erase(0, 1);

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // The dialog's library is big and needed only here: load it on first use.
  static DWORD loadError = ERROR_SUCCESS;
  // A function-local static, so the lookup runs once and a failed load keeps throwing with the
  // first error code.
  static const auto getOpenFileName = [] {
    HMODULE comdlg = LoadLibraryW(L"comdlg32.dll");
    const auto found = comdlg ? reinterpret_cast<decltype(&GetOpenFileNameW)>(
                                    reinterpret_cast<void*>(GetProcAddress(comdlg, "GetOpenFileNameW")))
                              : nullptr;
    if (!found) loadError = GetLastError();
    return found;
  }();
  if (!getOpenFileName) throw EWin32Error("The open dialog is not available", loadError);
  if (HasApplication()) Application().UseCom();  // the dialog's shell parts need it
  // False for a cancel and also for a failure, and either way FileName keeps its old value.
  if (!getOpenFileName(&ofn)) return false;
  FileName = Narrow(file.data());
  return true;
}

namespace {

HHOOK g_hook = nullptr;
HWND g_owner = nullptr;

// Centres the box over its owner as it is activated, then lets tests see it.
LRESULT CALLBACK CenterOverOwner(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND box = reinterpret_cast<HWND>(wParam);
    PlaceOverOwner(box, g_owner);
    // Unhooked at once so that later windows on this thread are not moved; ShowMessage then finds
    // g_hook null and skips its own unhook.
    UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
    if (OnMessageBoxShown) {
      try {
        OnMessageBoxShown(box);
      } catch (...) {
        HandleCallbackException();
      }
    }
    return 0;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void ShowMessage(HWND owner, const std::string& text) {
  g_owner = owner;
  g_hook = SetWindowsHookExW(WH_CBT, CenterOverOwner, nullptr, GetCurrentThreadId());
  MessageBoxW(owner, Widen(text).c_str(), Widen(Application().Title()).c_str(), MB_OK);
  if (g_hook) {
    UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
  }
}

}  // namespace palvero
