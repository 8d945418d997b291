// Keeping copies on Windows: %LOCALAPPDATA%, files flushed with
// FlushFileBuffers and named with MoveFileExW, which replaces nothing unless
// asked. Every path goes to the system with the \\?\ prefix: a copy's name
// alone may be 255 characters, past the 260 of a whole path without it.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string_view>

#include "base/Handles.h"
#include "base/Utf.h"
#include "keys/BackupPlatform.h"

namespace palvero::backup_platform {
namespace {

[[noreturn]] void Fail(DWORD error) { throw Exception(SystemErrorText(error)); }

std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH * 2];
  const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
  if (length == 0 || length >= MAX_PATH * 2) return {};
  return std::wstring(value, length);
}

// C:\... or \\server\share\...: a folder that does not hang on the current one.
bool Absolute(const std::wstring& path) {
  if (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) return true;
  return path.size() >= 2 && (path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/');
}

// The full path, prefixed: \\?\C:\... or \\?\UNC\server\share\...; a path the
// system cannot make full goes as it is.
std::wstring SystemPath(const std::string& path) {
  const std::wstring wide = Widen(path);
  if (wide.rfind(L"\\\\?\\", 0) == 0 || wide.rfind(L"\\\\.\\", 0) == 0) return wide;
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return wide;
  full.resize(length);
  if (full.size() > 2 && full[0] == L'\\' && full[1] == L'\\') return L"\\\\?\\UNC\\" + full.substr(2);
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return L"\\\\?\\" + full;
  return wide;
}

// Counts the temporary names this process has tried.
std::atomic<unsigned> serial{0};

}  // namespace

std::string DefaultFolder() {
  const std::wstring local = Environment(L"LOCALAPPDATA");
  if (Absolute(local)) return Narrow(local) + "\\PALVERO\\Backups";
  const std::wstring profile = Environment(L"USERPROFILE");
  if (Absolute(profile)) return Narrow(profile) + "\\AppData\\Local\\PALVERO\\Backups";
  throw EBackupError("neither LOCALAPPDATA nor USERPROFILE names a folder for it");
}

std::string Join(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

TLocalTime LocalTimeNow(int secondsLater) {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER ticks{};
  ticks.LowPart = now.dwLowDateTime;
  ticks.HighPart = now.dwHighDateTime;
  ticks.QuadPart += static_cast<ULONGLONG>(secondsLater) * 10000000ull;
  now.dwLowDateTime = ticks.LowPart;
  now.dwHighDateTime = ticks.HighPart;
  SYSTEMTIME utc{}, local{};
  if (!FileTimeToSystemTime(&now, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    const DWORD error = GetLastError();
    Fail(error);
  }
  return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

void MakeFolders(const std::string& folder) {
  const std::wstring path = SystemPath(folder);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) Fail(ERROR_DIRECTORY);
    return;
  }
  const DWORD missing = GetLastError();
  if (missing != ERROR_FILE_NOT_FOUND && missing != ERROR_PATH_NOT_FOUND) Fail(missing);
  const std::size_t cut = folder.find_last_of("\\/");
  if (cut != std::string::npos && cut > 0 && folder[cut - 1] != ':' && folder[cut - 1] != '\\')
    MakeFolders(folder.substr(0, cut));
  if (!CreateDirectoryW(path.c_str(), nullptr)) {
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS) Fail(error);
  }
}

std::optional<std::vector<TEntry>> Entries(const std::string& folder, std::string_view containing) {
  // The system matches the names: under Wine an entry that does not match
  // costs no look at the file behind it.
  WIN32_FIND_DATAW data{};
  const std::wstring mask = containing.empty() ? L"*" : L"*" + Widen(std::string(containing)) + L"*";
  FindHandle find(FindFirstFileExW((SystemPath(folder) + L"\\" + mask).c_str(), FindExInfoBasic, &data,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  std::vector<TEntry> entries;
  if (!find) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return entries;
    if (error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    Fail(error);
  }
  do {
    // Folders, and links to anything.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(data.dwReserved0)))
      continue;
    entries.push_back({Narrow(data.cFileName), true});
  } while (FindNextFileW(find.Get(), &data));
  const DWORD error = GetLastError();
  if (error != ERROR_NO_MORE_FILES) Fail(error);
  return entries;
}

bool IsPlainFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
}

namespace {

// Opens path for reading without following a link: a link (a symbolic link,
// a junction: a reparse point that stands for another name) is refused,
// ERROR_CANT_ACCESS_FILE; any other reparse point (a deduplicated or a cloud
// file) is opened again for its contents. (GetFileInformationByHandle would
// tell the attributes too, but under Wine it costs milliseconds a call.)
FileHandle OpenPlain(const std::string& path, DWORD flags) {
  const std::wstring name = SystemPath(path);
  FileHandle file(CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              flags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return file;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!GetFileInformationByHandleEx(file.Get(), FileAttributeTagInfo, &tag, sizeof tag)) {
    const DWORD error = GetLastError();
    file.Reset();
    SetLastError(error);
  } else if (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    file.Reset();
    if (IsReparseTagNameSurrogate(tag.ReparseTag))
      SetLastError(ERROR_CANT_ACCESS_FILE);
    else
      file.Reset(CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, flags, nullptr));
  }
  return file;
}

}  // namespace

bool HoldsExactly(const std::string& path, std::span<const std::uint8_t> bytes) {
  FileHandle file = OpenPlain(path, FILE_FLAG_SEQUENTIAL_SCAN);
  LARGE_INTEGER size{};
  if (!file || !GetFileSizeEx(file.Get(), &size) || static_cast<std::uint64_t>(size.QuadPart) != bytes.size())
    return false;
  // A small block used again: a large one costs more in first touches of its
  // pages (under Wine above all) than the reads it saves.
  std::vector<std::uint8_t> block(std::min<std::size_t>(bytes.size(), 64 * 1024));
  for (std::size_t done = 0; done < bytes.size();) {
    DWORD got = 0;
    const DWORD ask = static_cast<DWORD>(std::min(block.size(), bytes.size() - done));
    if (!ReadFile(file.Get(), block.data(), ask, &got, nullptr) || got == 0) return false;
    if (!std::equal(block.begin(), block.begin() + got, bytes.begin() + static_cast<std::ptrdiff_t>(done))) return false;
    done += got;
  }
  return true;
}

bool WriteNewFile(const std::string& folder, const std::string& name, std::span<const std::uint8_t> bytes) {
  const std::wstring target = SystemPath(Join(folder, name));
  // A name of this process's taken already is one a process of the same id
  // left behind earlier: the next is tried.
  std::wstring temp;
  FileHandle file;
  for (int attempt = 0; !file && attempt < 100; ++attempt) {
    temp = SystemPath(Join(folder, TemporaryName(ProcessId(), serial++)));
    file.Reset(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      const DWORD error = GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) Fail(error);
    }
  }
  if (!file) Fail(ERROR_FILE_EXISTS);
  DWORD error = ERROR_SUCCESS;
  for (std::size_t done = 0; done < bytes.size() && error == ERROR_SUCCESS;) {
    DWORD put = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
    if (!WriteFile(file.Get(), bytes.data() + done, ask, &put, nullptr))
      error = GetLastError();
    else if (put == 0)
      error = ERROR_DISK_FULL;
    done += put;
  }
  if (error == ERROR_SUCCESS && !FlushFileBuffers(file.Get())) error = GetLastError();
  file.Reset();
  if (error == ERROR_SUCCESS && !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
    error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
      DeleteFileW(temp.c_str());
      return false;
    }
  }
  if (error != ERROR_SUCCESS) {
    DeleteFileW(temp.c_str());
    Fail(error);
  }
  return true;
}

unsigned long ProcessId() { return GetCurrentProcessId(); }

bool ProcessRuns(unsigned long process) {
  FileHandle handle(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process)));
  // No such process: ERROR_INVALID_PARAMETER; one of another user's: ERROR_ACCESS_DENIED.
  if (!handle) return GetLastError() != ERROR_INVALID_PARAMETER;
  return WaitForSingleObject(handle.Get(), 0) == WAIT_TIMEOUT;
}

void RemoveFile(const std::string& path) { DeleteFileW(SystemPath(path).c_str()); }

THead ReadHead(const std::string& path, std::size_t count, TLinks links) {
  FileHandle file = links == TLinks::Refused
                        ? OpenPlain(path, FILE_ATTRIBUTE_NORMAL)
                        : FileHandle(CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (!file || !GetFileSizeEx(file.Get(), &size)) {
    const DWORD error = GetLastError();
    throw EFOpenError(path, error);
  }
  THead head{size.QuadPart, std::vector<std::uint8_t>(count)};
  std::size_t done = 0;
  while (done < count) {
    DWORD got = 0;
    if (!ReadFile(file.Get(), head.Bytes.data() + done, static_cast<DWORD>(count - done), &got, nullptr))
      throw EReadError();
    if (got == 0) break;
    done += got;
  }
  head.Bytes.resize(done);
  return head;
}

}  // namespace palvero::backup_platform
