/*
 * Windows side of the test file helpers, on Win32 calls with paths converted by Widen and Narrow.
 * The temp folder is named by process id and a counter and removed recursively, read-only entries
 * included. An open probe runs as a separate process and reports a Win32 error code. While a
 * HeldByAnotherProgram lives, its handle, opened without sharing, keeps every other open out.
 */
#include "TestFiles.h"

#include <windows.h>

#include <stdexcept>

#include "base/Exceptions.h"
#include "base/Handles.h"
#include "base/Utf.h"

namespace palvero::test {

TempDir::TempDir() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  // The counter spans every TempDir in this process: if palvero-4120-1 exists, the loop tries
  // palvero-4120-2.
  static unsigned counter = 0;
  for (;;) {
    std::wstring candidate = std::wstring(base) + L"palvero-" + std::to_wstring(GetCurrentProcessId()) +
                             L"-" + std::to_wstring(++counter);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = Narrow(candidate);
      return;
    }
    // Any error other than a name already taken ends the attempt.
    if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot create temp dir");
  }
}

namespace {

// A folder with everything in it, read-only files and folders within included.
void RemoveFolder(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  FindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &data));
  if (find) {
    do {
      std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring full = folder + L"\\" + name;
      // Attributes are cleared first, since read-only files and folders cannot be deleted.
      SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveFolder(full);
      else
        DeleteFileW(full.c_str());
    } while (FindNextFileW(find.Get(), &data));
  }
  // The search handle is closed before the folder itself is removed.
  find.Reset();
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

TempDir::~TempDir() { RemoveFolder(Widen(path_)); }

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // CREATE_ALWAYS empties an existing file; share mode 0 keeps others out during the write.
  FileHandle file(CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) throw std::runtime_error("cannot create " + path);
  DWORD put = 0;
  // An empty vector skips WriteFile and leaves an empty file; a short write throws.
  if (!bytes.empty() &&
      (!WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) ||
       put != bytes.size()))
    throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  // Read and write sharing lets the file be read while other handles to it are open.
  FileHandle file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) throw std::runtime_error("cannot read " + path);
  LARGE_INTEGER size{};
  GetFileSizeEx(file.Get(), &size);
  // The size sets the buffer, one ReadFile fills it, and the buffer is trimmed to what arrived.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
  DWORD got = 0;
  if (!bytes.empty() && !ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr))
    throw std::runtime_error("cannot read " + path);
  bytes.resize(got);
  return bytes;
}

bool FileExists(const std::string& path) {
  return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void SetReadOnly(const std::string& path, bool readOnly) {
  SetFileAttributesW(Widen(path).c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
}

unsigned long OpenFromOtherProcess(const std::string& path) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring dir(self);
  // The probe is looked for beside the running test program.
  dir.erase(dir.find_last_of(L'\\') + 1);
  // Both paths are quoted so spaces survive command-line splitting; CreateProcessW needs a
  // writable buffer, hence data().
  std::wstring command = L"\"" + dir + Widen(PALVERO_OPEN_PROBE) + L"\" \"" + Widen(path) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    throw std::runtime_error("cannot start the open probe");
  // The wrappers close the process and thread handles on return.
  FileHandle process(pi.hProcess), thread(pi.hThread);
  // The wait lasts at most 30 seconds; a probe still running reports STILL_ACTIVE as its code.
  WaitForSingleObject(pi.hProcess, 30000);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  return code;
}

// Windows keeps a file opened without sharing from every other open, in this
// process or another.
HeldByAnotherProgram::HeldByAnotherProgram(const std::string& path)
    : handle_(CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr)) {
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, not null.
  if (handle_ == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot hold " + path);
}

HeldByAnotherProgram::~HeldByAnotherProgram() { CloseHandle(handle_); }

bool HeldAgainstOtherPrograms(const std::string& path) {
  // The probe's exit code is its open's error, so a refusal shows as a sharing violation.
  return OpenFromOtherProcess(path) == ERROR_SHARING_VIOLATION;
}

// The system's text for a sharing violation, which the program's open reports.
std::string HeldByAnotherProgram::Reason() { return SystemErrorText(ERROR_SHARING_VIOLATION); }

}  // namespace palvero::test
