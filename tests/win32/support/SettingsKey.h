#pragma once
// The key HKCU\PALVERO of the throwaway Wine prefix, handled with the
// system's own functions. Tests that change it run only inside a throwaway
// Wine prefix, never against a developer's own registry.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "preferences/Registry.h"

namespace palvero::test {

bool InThrowawayPrefix();
void DeleteSettingsKey();
bool SettingsKeyPresent();
// Values and subkeys of the key; -1 when it is missing.
int SettingsKeyEntries();
bool GetValue(const wchar_t* name, DWORD& type, std::vector<BYTE>& data);
// Stores exactly these bytes, with no terminator added by the system.
void PutValue(const wchar_t* name, DWORD type, const std::vector<BYTE>& data);
std::vector<BYTE> Utf16Bytes(std::wstring_view text);
// A REG_SZ value of exactly these characters, with no terminator, as the program stores them.
void PutText(const wchar_t* name, std::wstring_view text);
// The value's bytes as UTF-16 text, up to a NUL if there is one; none when it is missing.
std::optional<std::wstring> GetText(const wchar_t* name);

// Refusals Wine never makes, put between TRegistry and the system through
// TRegistry::SetApi.
LSTATUS WINAPI RefuseCreate(HKEY, LPCWSTR, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY,
                            LPDWORD);
LSTATUS WINAPI RefuseSetValue(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD);

// Starts and ends each test with no key and the real registry functions.
class SettingsKeyTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!InThrowawayPrefix())
      GTEST_SKIP() << "changes HKCU\\PALVERO: runs only in a throwaway Wine prefix";
    DeleteSettingsKey();
  }
  void TearDown() override {
    TRegistry::SetApi({});
    if (InThrowawayPrefix()) DeleteSettingsKey();
  }
};

}  // namespace palvero::test
