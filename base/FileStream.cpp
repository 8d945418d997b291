#include "FileStream.h"

#include <algorithm>

#include "Exceptions.h"
#include "Utf.h"

namespace palvero {

TFileStream::TFileStream(const std::string& path, TFileAccess access) : path_(path) {
  const bool readOnly = access == TFileAccess::Read;
  file_.Reset(CreateFileW(Widen(path).c_str(), readOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE,
                          readOnly ? FILE_SHARE_READ : 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file_) {
    const DWORD error = GetLastError();
    throw EFOpenError(path, error);
  }
}

std::int64_t TFileStream::Size() {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file_.Get(), &size)) {
    const DWORD error = GetLastError();
    throw EFOpenError(path_, error);
  }
  return size.QuadPart;
}

std::int64_t TFileStream::Position() {
  LARGE_INTEGER zero{}, position{};
  if (!SetFilePointerEx(file_.Get(), zero, &position, FILE_CURRENT)) {
    const DWORD error = GetLastError();
    throw EFOpenError(path_, error);
  }
  return position.QuadPart;
}

bool TFileStream::SetPosition(std::int64_t position) {
  LARGE_INTEGER to{};
  to.QuadPart = position;
  return SetFilePointerEx(file_.Get(), to, nullptr, FILE_BEGIN) != 0;
}

// One ReadFile/WriteFile moves at most this much, so a DWORD always holds it.
constexpr std::size_t kMaxTransfer = 64u << 20;

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
  DWORD got = 0;
  const auto ask = static_cast<DWORD>(std::min(count, kMaxTransfer));
  if (!ReadFile(file_.Get(), buffer, ask, &got, nullptr)) return 0;
  return got;
}

// A read at an offset on a handle opened without FILE_FLAG_OVERLAPPED moves
// the file pointer to the end of what it read, as documented for ReadFile:
// the position is taken before and put back after.
std::size_t TFileStream::ReadAt(std::int64_t offset, void* buffer, std::size_t count) {
  if (offset < 0) return 0;
  LARGE_INTEGER zero{}, position{};
  if (!SetFilePointerEx(file_.Get(), zero, &position, FILE_CURRENT)) return 0;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD got = 0;
  const auto ask = static_cast<DWORD>(std::min(count, kMaxTransfer));
  const bool read = ReadFile(file_.Get(), buffer, ask, &got, &at) != 0;
  // A position that cannot be put back fails the read, though bytes came.
  if (!SetFilePointerEx(file_.Get(), position, nullptr, FILE_BEGIN)) return 0;
  return read ? got : 0;
}

std::size_t TFileStream::Write(const void* buffer, std::size_t count) {
  DWORD put = 0;
  const auto ask = static_cast<DWORD>(std::min(count, kMaxTransfer));
  if (!WriteFile(file_.Get(), buffer, ask, &put, nullptr)) return 0;
  return put;
}

bool TFileStream::Flush() { return FlushFileBuffers(file_.Get()) != 0; }

}  // namespace palvero
