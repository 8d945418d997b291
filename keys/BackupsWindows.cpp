// Keeping copies on Windows: %LOCALAPPDATA%, files flushed with
// FlushFileBuffers and named with MoveFileExW, which replaces nothing unless asked.
#include <windows.h>

#include <algorithm>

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
  const std::wstring path = Widen(folder);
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

std::optional<std::vector<TEntry>> Files(const std::string& folder) {
  WIN32_FIND_DATAW data{};
  FindHandle find(FindFirstFileW((Widen(folder) + L"\\*").c_str(), &data));
  std::vector<TEntry> entries;
  if (!find) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return entries;
    if (error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    Fail(error);
  }
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (data.cFileName[0] == L'.') continue;  // the temporary copies
    entries.push_back({Narrow(data.cFileName), (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow});
  } while (FindNextFileW(find.Get(), &data));
  const DWORD error = GetLastError();
  if (error != ERROR_NO_MORE_FILES) Fail(error);
  return entries;
}

bool HoldsExactly(const std::string& path, std::span<const std::uint8_t> bytes) {
  FileHandle file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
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
  const std::wstring target = Widen(Join(folder, name));
  const std::wstring temp = Widen(Join(folder, "." + name + "." + std::to_string(GetCurrentProcessId()) + ".tmp"));
  FileHandle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD error = GetLastError();
    Fail(error);
  }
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

THead ReadHead(const std::string& path, std::size_t count) {
  FileHandle file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD error = GetLastError();
    throw EFOpenError(path, error);
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size)) {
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
