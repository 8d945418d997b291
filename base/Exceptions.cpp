/*
 * Builds the message texts of the program's exceptions. Each constructor puts the action, path or
 * index into one sentence. For system errors it appends SystemErrorText's words for the code, or
 * gives the action alone when Windows gives no code. SystemErrorText asks the platform for its
 * text and strips the trailing line break. When the system has no words it falls back to "System
 * error N".
 */
#include "Exceptions.h"

#ifdef _WIN32
#include "Utf.h"
#else
#include <cstring>
#endif

namespace palvero {
namespace {

// Shared by every EFOpenError constructor, so the Windows and POSIX messages open alike.
std::string OpenAction(const std::string& path) { return "Unable to open file \"" + path + "\""; }

}  // namespace

EListError::EListError(int index)
    : Exception("List index (" + std::to_string(index) + ") out of bounds") {}

EFileChangedError::EFileChangedError(const std::string& path, const std::string& what)
    : EStreamError("The file \"" + path + "\" " + what +
                   "; nothing was written. Open the file again to save your choices into it") {}

ECheckReadError::ECheckReadError(const std::string& path)
    : EStreamError("The file \"" + path + "\" could not be read to check it before the save; nothing was written"),
      path_(path) {}

#ifdef _WIN32

// Some refusals come with no code (a window whose creation its procedure
// refused): then the action alone says what failed, not the text of "success".
EWin32Error::EWin32Error(const std::string& action, DWORD error)
    : Exception(error == ERROR_SUCCESS ? action : action + ": " + SystemErrorText(error)), error_(error) {}

EFOpenError::EFOpenError(const std::string& path, DWORD error)
    : EWin32Error(OpenAction(path), error) {}

std::string SystemErrorText(DWORD error) {
  wchar_t* buffer = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system stores a pointer to a buffer it allocated
  // through this argument, hence the cast of &buffer. A length of 0 means no text, and the buffer
  // is released with LocalFree below.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length ? std::wstring(buffer, length) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) text.pop_back();
  if (text.empty()) return "System error " + std::to_string(error);
  return Narrow(text);
}

#else

ESystemError::ESystemError(const std::string& action, int error)
    : ESystemError(action, error, SystemErrorText(error)) {}

// Keeps the code for ErrorCode while reason stands in place of the system's text, as a refused
// lock on a held file uses it.
ESystemError::ESystemError(const std::string& action, int error, const std::string& reason)
    : Exception(action + ": " + reason), error_(error) {}

EFOpenError::EFOpenError(const std::string& path, int error) : ESystemError(OpenAction(path), error) {}

EFOpenError::EFOpenError(const std::string& path, int error, const std::string& reason)
    : ESystemError(OpenAction(path), error, reason) {}

namespace {
// strerror_r comes in two kinds; each overload takes one of them.
[[maybe_unused]] const char* ErrorTextOf(int result, const char* buffer) { return result == 0 ? buffer : ""; }
// The GNU strerror_r returns the text itself, possibly not in buffer. The XSI one returns 0 and
// fills buffer, and any other result yields an empty text, so the caller's "System error N"
// applies. The return type picks the overload at compile time.
[[maybe_unused]] const char* ErrorTextOf(const char* result, const char*) { return result; }
}  // namespace

std::string SystemErrorText(int error) {
  char buffer[256] = "";
  std::string text = ErrorTextOf(strerror_r(error, buffer, sizeof buffer), buffer);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  if (text.empty()) return "System error " + std::to_string(error);
  return text;
}

#endif

}  // namespace palvero
