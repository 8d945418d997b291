#include <windows.h>

#include <algorithm>
#include <string>

#include "base/Utf.h"
#include "cli/Console.h"

namespace palvero::cli {
namespace {

// A console gets UTF-16 through WriteConsoleW, which it shows right (Polish
// letters included) whatever its code page; a pipe or a file gets the UTF-8
// bytes themselves, which is what scripts and other programs read.
void Write(DWORD which, std::string_view text) {
  const HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || text.empty()) return;
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = Widen(text);
    for (std::size_t done = 0; done < wide.size();) {
      DWORD put = 0;
      const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 16384));
      if (!WriteConsoleW(handle, wide.data() + done, ask, &put, nullptr) || put == 0) return;
      done += put;
    }
    return;
  }
  for (std::size_t done = 0; done < text.size();) {
    DWORD put = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 20));
    if (!WriteFile(handle, text.data() + done, ask, &put, nullptr) || put == 0) return;
    done += put;
  }
}

}  // namespace

void TStandardConsole::Out(std::string_view text) { Write(STD_OUTPUT_HANDLE, text); }
void TStandardConsole::Err(std::string_view text) { Write(STD_ERROR_HANDLE, text); }

// The language the user chose for Windows' own texts.
TUiLanguage UserLanguage() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_POLISH ? TUiLanguage::Polish : TUiLanguage::English;
}

}  // namespace palvero::cli
