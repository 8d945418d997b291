#pragma once
// Errors are exceptions carrying a UTF-8 text that the application's error
// box shows as it stands.
#ifdef _WIN32
#include <windows.h>
#endif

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

// A save found the file behind its stream no longer the one opened, as it was
// loaded (another program deleted, replaced, cut or wrote it), or could not
// check it; nothing has been written:
//   The file "PATH" WHAT; nothing was written. Open the file again to save your choices into it
class EFileChangedError : public EStreamError {
 public:
  EFileChangedError(const std::string& path, const std::string& what);
};

// A save could not read the file again to check it first; nothing has been
// written, and the file is held with its image as before, so the same save
// may be tried again:
//   The file "PATH" could not be read to check it before the save; nothing was written
class ECheckReadError : public EStreamError {
 public:
  explicit ECheckReadError(const std::string& path);
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

#ifdef _WIN32
// The system's error codes: GetLastError's.
using TSystemError = DWORD;

// A Win32 call that failed: what was being done, the call's error code and
// the system's own words for it, e.g.  Unable to create the hex view: Access denied
// When the system gave no code (0), the text is what was being done alone.
// The code is read into a local right after the failed call, before any text
// is built: building a string may itself change GetLastError.
class EWin32Error : public Exception {
 public:
  EWin32Error(const std::string& action, DWORD error);
  DWORD ErrorCode() const { return error_; }

 private:
  DWORD error_;
};
using ESystemError = EWin32Error;
#else
// The system's error codes: errno's.
using TSystemError = int;

// A system call that failed: what was being done and the system's own words
// for its errno, e.g.  Unable to open file "/x.dat": Permission denied
class ESystemError : public Exception {
 public:
  ESystemError(const std::string& action, int error);
  // With words of our own where the system's would mislead.
  ESystemError(const std::string& action, int error, const std::string& reason);
  int ErrorCode() const { return error_; }

 private:
  int error_;
};
#endif

// A file that could not be opened, with its path:
//   Unable to open file "C:\x.dat": File not found
class EFOpenError : public ESystemError {
 public:
  EFOpenError(const std::string& path, TSystemError error);
#ifndef _WIN32
  EFOpenError(const std::string& path, TSystemError error, const std::string& reason);
#endif
};

// The system's text for an error code, without its trailing line break, in
// the user's language where the system has one.
std::string SystemErrorText(TSystemError error);

}  // namespace palvero
