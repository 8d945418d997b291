#include "SetupFile.h"

#include <algorithm>
#include <new>

#include "base/Exceptions.h"
#include "base/PlatformFileStream.h"
#include "keys/Backups.h"

namespace palvero {
namespace {

// Reads and writes move the image in blocks of this size.
constexpr std::size_t kBlockSize = 64 * 1024;

void CheckKey(int key) {
  if (key < 0 || key >= TSetupFile::KeyCount) throw EListError(key);
}

}  // namespace

TSetupFile::TSetupFile()
    : opener_([](const std::string& path) { return std::make_unique<TPlatformFileStream>(path); }) {}

void TSetupFile::Open(const std::string& path) {
  Close();
  std::unique_ptr<TStream> stream = opener_(path);
  const std::int64_t size = stream->Size();
  if (size < MinimumSize) throw TooShort(path, size);
  SetupStream_ = std::move(stream);
  path_ = path;
  size_ = size;
}

Exception TSetupFile::TooShort(const std::string& path, std::int64_t size) {
  return Exception("The file \"" + path + "\" is too short to hold the key settings: " + std::to_string(size) +
                   " bytes, at least " + std::to_string(MinimumSize) + " are needed");
}

void TSetupFile::Load() {
  if (!IsOpen()) throw Exception("No setup file is open");
  complete_ = false;
  if (static_cast<std::uint64_t>(size_) > SetupData_.max_size())
    throw Exception("The file is too large to load: " + std::to_string(size_) + " bytes");
  try {
    SetupData_.resize(static_cast<std::size_t>(size_));
  } catch (const std::bad_alloc&) {
    throw Exception("Not enough memory to load the file: " + std::to_string(size_) + " bytes");
  }
  if (!SetupStream_->SetPosition(0)) throw EReadError();
  for (std::size_t done = 0; done < SetupData_.size();) {
    const std::size_t count = std::min(kBlockSize, SetupData_.size() - done);
    SetupStream_->ReadBuffer(SetupData_.data() + done, count);
    done += count;
  }
  std::copy_n(SetupData_.begin() + KeyAreaOffset, KeyCount, keysAsRead_.begin());
  complete_ = true;
}

std::uint8_t TSetupFile::KeyCode(int key) const {
  CheckKey(key);
  return SetupData_.at(static_cast<std::size_t>(KeyAreaOffset + key));
}

void TSetupFile::SetKeyCode(int key, std::uint8_t value) {
  CheckKey(key);
  SetupData_.at(static_cast<std::size_t>(KeyAreaOffset + key)) = value;
}

void TSetupFile::WriteBack() {
  if (!IsOpen() || !complete_) throw Exception("No setup file is loaded");
  // Where other programs can delete, cut or replace the file while it is
  // open here, writing would go to a file nobody will read again.
  SetupStream_->VerifyIdentity();
  KeepAsRead();
  // After a load the position stands at the end: writing anywhere but from 0
  // would add a second image to the radio's file.
  if (!SetupStream_->SetPosition(0)) throw EWriteError();
  for (std::size_t done = 0; done < SetupData_.size();) {
    const std::size_t count = std::min(kBlockSize, SetupData_.size() - done);
    SetupStream_->WriteBuffer(SetupData_.data() + done, count);
    done += count;
  }
  // The user may pull the SD card out right after "Saved".
  if (!SetupStream_->Flush()) throw EWriteError();
}

// The card's original is kept before its first byte is overwritten: the
// image with the key codes it was read with.
void TSetupFile::KeepAsRead() {
  const auto keys = SetupData_.begin() + KeyAreaOffset;
  std::array<std::uint8_t, KeyCount> chosen{};
  std::copy_n(keys, KeyCount, chosen.begin());
  std::copy(keysAsRead_.begin(), keysAsRead_.end(), keys);
  try {
    KeepOriginal(path_, SetupData_);
  } catch (...) {
    std::copy(chosen.begin(), chosen.end(), keys);
    throw;
  }
  std::copy(chosen.begin(), chosen.end(), keys);
}

void TSetupFile::Close() {
  SetupStream_.reset();
  complete_ = false;
}

}  // namespace palvero
