#include "support/SettingsKey.h"

#include <gtest/gtest.h>

#include <cstring>

namespace palvero::test {

bool InThrowawayPrefix() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (!ntdll || !GetProcAddress(ntdll, "wine_get_version")) return false;
  wchar_t prefix[1024];
  const DWORD length = GetEnvironmentVariableW(L"WINEPREFIX", prefix, 1024);
  if (length == 0 || length >= 1024) return false;
  std::wstring path(prefix, length);
  while (!path.empty() && path.back() == L'/') path.pop_back();
  return !path.ends_with(L"/.wine");
}

void DeleteSettingsKey() {
  const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, L"PALVERO");
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
    ADD_FAILURE() << "RegDeleteTreeW: " << status;
  // RegDeleteTreeW empties a key and deletes its subkeys; the key itself goes here.
  const LSTATUS gone = RegDeleteKeyW(HKEY_CURRENT_USER, L"PALVERO");
  if (gone != ERROR_SUCCESS && gone != ERROR_FILE_NOT_FOUND) ADD_FAILURE() << "RegDeleteKeyW: " << gone;
}

bool SettingsKeyPresent() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"PALVERO", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Values and subkeys of the key; -1 when it is missing.
int SettingsKeyEntries() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"PALVERO", 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  DWORD subkeys = 0, values = 0;
  const LSTATUS status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr,
                                          nullptr, &values, nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? static_cast<int>(subkeys + values) : -1;
}

bool GetValue(const wchar_t* name, DWORD& type, std::vector<BYTE>& data) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"PALVERO", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD size = 0;
  LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
  if (status == ERROR_SUCCESS) {
    data.assign(size, 0);
    status = RegQueryValueExW(key, name, nullptr, &type, data.data(), &size);
    data.resize(size);
  }
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

// Stores exactly these bytes: the bytes after them are never a NUL, so the
// system adds no terminator of its own.
void PutValue(const wchar_t* name, DWORD type, const std::vector<BYTE>& data) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"PALVERO", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  std::vector<BYTE> padded = data;
  padded.insert(padded.end(), {0xFF, 0xFF, 0xFF, 0xFF});
  const LSTATUS status =
      RegSetValueExW(key, name, 0, type, padded.data(), static_cast<DWORD>(data.size()));
  RegCloseKey(key);
  ASSERT_EQ(status, ERROR_SUCCESS);
  DWORD storedType = 0;
  std::vector<BYTE> stored;
  ASSERT_TRUE(GetValue(name, storedType, stored));
  ASSERT_EQ(storedType, type);
  ASSERT_EQ(stored, data) << "the test could not store its data exactly";
}

std::vector<BYTE> Utf16Bytes(std::wstring_view text) {
  const BYTE* bytes = reinterpret_cast<const BYTE*>(text.data());
  return std::vector<BYTE>(bytes, bytes + text.size() * sizeof(wchar_t));
}

void PutText(const wchar_t* name, std::wstring_view text) { PutValue(name, REG_SZ, Utf16Bytes(text)); }

std::optional<std::wstring> GetText(const wchar_t* name) {
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!GetValue(name, type, data)) return std::nullopt;
  std::wstring text(data.size() / sizeof(wchar_t), L'\0');
  std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
  if (const auto nul = text.find(L'\0'); nul != std::wstring::npos) text.resize(nul);
  return text;
}

LSTATUS WINAPI RefuseCreate(HKEY, LPCWSTR, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY,
                            LPDWORD) {
  return ERROR_ACCESS_DENIED;
}

LSTATUS WINAPI RefuseSetValue(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD) { return ERROR_ACCESS_DENIED; }

}  // namespace palvero::test
