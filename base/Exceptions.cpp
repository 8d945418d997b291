#include "Exceptions.h"

#include "Utf.h"

namespace palvero {

EListError::EListError(int index)
    : Exception("List index (" + std::to_string(index) + ") out of bounds") {}

EWin32Error::EWin32Error(const std::string& action, DWORD error)
    : Exception(action + ": " + SystemErrorText(error)), error_(error) {}

EFOpenError::EFOpenError(const std::string& path, DWORD error)
    : EWin32Error("Unable to open file \"" + path + "\"", error) {}

std::string SystemErrorText(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length ? std::wstring(buffer, length) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) text.pop_back();
  if (text.empty()) return "System error " + std::to_string(error);
  return Narrow(text);
}

}  // namespace palvero
