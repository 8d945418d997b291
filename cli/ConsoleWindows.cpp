#include <windows.h>

#include <algorithm>
#include <string>

#include "base/Exceptions.h"
#include "base/Utf.h"
#include "cli/Console.h"

namespace palvero::cli {
namespace {

// A console gets UTF-16 through WriteConsoleW, which it shows right (Polish
// letters included) whatever its code page; a pipe or a file gets the UTF-8
// bytes themselves, which is what scripts and other programs read. Every
// write is checked; the error code of the one that failed, 0 when all went.
DWORD Write(DWORD which, std::string_view text) {
  const HANDLE handle = GetStdHandle(which);
  if (text.empty()) return 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = Widen(text);
    for (std::size_t done = 0; done < wide.size();) {
      DWORD put = 0;
      const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 16384));
      if (!WriteConsoleW(handle, wide.data() + done, ask, &put, nullptr)) return GetLastError();
      if (put == 0) return ERROR_WRITE_FAULT;
      done += put;
    }
    return 0;
  }
  for (std::size_t done = 0; done < text.size();) {
    DWORD put = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 20));
    if (!WriteFile(handle, text.data() + done, ask, &put, nullptr)) return GetLastError();
    if (put == 0) return ERROR_WRITE_FAULT;
    done += put;
  }
  return 0;
}

}  // namespace

void TStandardConsole::Out(std::string_view text) {
  if (const DWORD error = Write(STD_OUTPUT_HANDLE, text)) throw EOutputError(SystemErrorText(error));
}

void TStandardConsole::Err(std::string_view text) { Write(STD_ERROR_HANDLE, text); }

// The language the user chose for Windows' own texts.
TUiLanguage UserLanguage() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_POLISH ? TUiLanguage::Polish : TUiLanguage::English;
}

std::optional<int> UtcOffsetMinutes(const TLocalTime& time) {
  SYSTEMTIME local{};
  local.wYear = static_cast<WORD>(time.Year);
  local.wMonth = static_cast<WORD>(time.Month);
  local.wDay = static_cast<WORD>(time.Day);
  local.wHour = static_cast<WORD>(time.Hour);
  local.wMinute = static_cast<WORD>(time.Minute);
  local.wSecond = static_cast<WORD>(std::min(time.Second, 59));
  SYSTEMTIME utc{};
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc)) return std::nullopt;
  FILETIME localFile{}, utcFile{};
  if (!SystemTimeToFileTime(&local, &localFile) || !SystemTimeToFileTime(&utc, &utcFile)) return std::nullopt;
  const auto ticks = [](const FILETIME& t) {
    return static_cast<long long>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  return static_cast<int>((ticks(localFile) - ticks(utcFile)) / (60LL * 10000000LL));
}

}  // namespace palvero::cli
