#pragma once
// Errors are exceptions carrying a UTF-8 text that the application's error
// box shows as it stands.
#include <windows.h>

#include <stdexcept>
#include <string>

namespace palvero {

class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A row index outside a list: "List index (-1) out of bounds".
class EListError : public Exception {
 public:
  explicit EListError(int index);
};

class EStreamError : public Exception {
 public:
  using Exception::Exception;
};
class EReadError : public EStreamError {
 public:
  EReadError() : EStreamError("Stream read error") {}
};
class EWriteError : public EStreamError {
 public:
  EWriteError() : EStreamError("Stream write error") {}
};

// A Win32 call that failed: what was being done, the call's error code and
// the system's own words for it, e.g.  Unable to create the hex view: Access denied
// The code is read into a local right after the failed call, before any text
// is built: building a string may itself change GetLastError.
class EWin32Error : public Exception {
 public:
  EWin32Error(const std::string& action, DWORD error);
  DWORD ErrorCode() const { return error_; }

 private:
  DWORD error_;
};

// A file that could not be opened, with its path:
//   Unable to open file "C:\x.dat": File not found
class EFOpenError : public EWin32Error {
 public:
  EFOpenError(const std::string& path, DWORD error);
};

// The system's text for a Win32 error code, without its trailing line break.
std::string SystemErrorText(DWORD error);

}  // namespace palvero
