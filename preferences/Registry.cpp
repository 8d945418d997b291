#include "Registry.h"

#include <limits>
#include <vector>

#include "base/Exceptions.h"
#include "base/Utf.h"

namespace palvero {
namespace {

TRegistryApi& CurrentApi() {
  static TRegistryApi api;
  return api;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// A value may be rewritten by another process between asking for its size
// and reading it; a read that keeps finding more data gives up after this.
constexpr int kReadAttempts = 8;

}  // namespace

TRegistry::TRegistry() : api_(CurrentApi()) {}

TRegistryApi TRegistry::SetApi(const TRegistryApi& api) {
  TRegistryApi previous = CurrentApi();
  CurrentApi() = api;
  return previous;
}

void TRegistry::CreateKey(const std::string& name) {
  const std::wstring wideName = Widen(name);
  HKEY handle = nullptr;
  const LSTATUS status = api_.CreateKeyEx(HKEY_CURRENT_USER, wideName.c_str(), 0, nullptr,
                                          REG_OPTION_NON_VOLATILE, FullAccess, nullptr,
                                          &handle, nullptr);
  RegKey created(status == ERROR_SUCCESS ? handle : nullptr);
  if (status != ERROR_SUCCESS) throw Exception("Failed to create key: " + Quoted(name));
}

bool TRegistry::KeyExists(const std::string& name) const {
  const std::wstring wideName = Widen(name);
  HKEY handle = nullptr;
  const LSTATUS status =
      api_.OpenKeyEx(HKEY_CURRENT_USER, wideName.c_str(), 0, ExistsAccess, &handle);
  RegKey opened(status == ERROR_SUCCESS ? handle : nullptr);
  return status == ERROR_SUCCESS;
}

bool TRegistry::OpenKey(const std::string& name) {
  key_.Reset();
  const std::wstring wideName = Widen(name);
  HKEY handle = nullptr;
  const LSTATUS status =
      api_.OpenKeyEx(HKEY_CURRENT_USER, wideName.c_str(), 0, FullAccess, &handle);
  if (status != ERROR_SUCCESS) return false;
  key_.Reset(handle);
  return true;
}

std::string TRegistry::ReadString(const std::string& valueName) const {
  if (!key_) return {};
  const std::wstring wideName = Widen(valueName);
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (api_.QueryValueEx(key_.Get(), wideName.c_str(), nullptr, &type, nullptr, &size) !=
          ERROR_SUCCESS ||
      size == 0)
    return {};
  if (!IsStringType(type)) throw Exception("Invalid data type for value " + Quoted(valueName));

  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    // Whole UTF-16 units, enough for every byte; an odd last byte is dropped below.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1);
    const DWORD capacity = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    DWORD got = capacity;
    const LSTATUS status = api_.QueryValueEx(key_.Get(), wideName.c_str(), nullptr, &type,
                                             reinterpret_cast<BYTE*>(buffer.data()), &got);
    if (status == ERROR_MORE_DATA) {
      // Grown since the size was asked for: try again with the new size.
      size = got > capacity ? got : capacity * 2;
      if (size > std::numeric_limits<DWORD>::max() / 2) break;
      continue;
    }
    if (status != ERROR_SUCCESS || got > capacity)
      throw Exception("Failed to get data for value " + Quoted(valueName));
    if (got == 0) return {};
    if (!IsStringType(type))
      throw Exception("Invalid data type for value " + Quoted(valueName));
    std::wstring_view text(buffer.data(), got / sizeof(wchar_t));
    if (!text.empty() && text.back() == L'\0') text.remove_suffix(1);
    return Narrow(text);
  }
  throw Exception("Failed to get data for value " + Quoted(valueName));
}

void TRegistry::WriteString(const std::string& valueName, const std::string& text) {
  const std::wstring wideName = Widen(valueName);
  const std::wstring wideText = Widen(text);
  if (!key_ || wideText.size() > std::numeric_limits<DWORD>::max() / sizeof(wchar_t) - 1)
    throw Exception("Failed to set data for value " + Quoted(valueName));
  // The system stores a terminating NUL when the unit just after the counted
  // data is one; a non-NUL unit there keeps the data exactly as counted.
  std::vector<wchar_t> data(wideText.begin(), wideText.end());
  data.push_back(L'?');
  const DWORD bytes = static_cast<DWORD>(wideText.size() * sizeof(wchar_t));
  if (api_.SetValueEx(key_.Get(), wideName.c_str(), 0, REG_SZ,
                      reinterpret_cast<const BYTE*>(data.data()), bytes) != ERROR_SUCCESS)
    throw Exception("Failed to set data for value " + Quoted(valueName));
}

}  // namespace palvero
