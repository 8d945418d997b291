#include "FileStream.h"

#include <algorithm>

#include "Exceptions.h"
#include "Utf.h"

namespace palvero {

TFileStream::TFileStream(const std::string& path) : path_(path) {
  file_.Reset(CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file_) throw EFOpenError(path, GetLastError());
}

std::int64_t TFileStream::Size() {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file_.Get(), &size)) throw EFOpenError(path_, GetLastError());
  return size.QuadPart;
}

std::int64_t TFileStream::Position() {
  LARGE_INTEGER zero{}, position{};
  if (!SetFilePointerEx(file_.Get(), zero, &position, FILE_CURRENT))
    throw EFOpenError(path_, GetLastError());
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

std::size_t TFileStream::Write(const void* buffer, std::size_t count) {
  DWORD put = 0;
  const auto ask = static_cast<DWORD>(std::min(count, kMaxTransfer));
  if (!WriteFile(file_.Get(), buffer, ask, &put, nullptr)) return 0;
  return put;
}

// ReadFile at an offset moves a synchronous handle's file pointer: it is put back.
std::size_t TFileStream::ReadAt(std::int64_t offset, void* buffer, std::size_t count) {
  LARGE_INTEGER zero{}, saved{};
  if (offset < 0 || !SetFilePointerEx(file_.Get(), zero, &saved, FILE_CURRENT)) return 0;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD got = 0;
  const auto ask = static_cast<DWORD>(std::min(count, kMaxTransfer));
  const bool read = ReadFile(file_.Get(), buffer, ask, &got, &at) != 0;
  SetFilePointerEx(file_.Get(), saved, nullptr, FILE_BEGIN);
  return read ? got : 0;
}

bool TFileStream::Flush() { return FlushFileBuffers(file_.Get()) != 0; }

}  // namespace palvero
