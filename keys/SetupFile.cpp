#include "SetupFile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "base/Exceptions.h"
#include "base/PlatformFileStream.h"
#include "keys/Backups.h"

namespace palvero {
namespace {

// Writes move the image in blocks of this size; the check before a save
// reads the file again in larger ones (fewer calls for a large file).
constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kCheckBlockSize = 256 * 1024;
// The most bytes one array can hold.
constexpr std::uint64_t kMaxImage = static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max());

constexpr std::size_t kKeysFrom = TSetupFile::KeyAreaOffset;
constexpr std::size_t kKeysTo = TSetupFile::KeyAreaOffset + TSetupFile::KeyCount;

void CheckKey(int key) {
  if (key < 0 || key >= TSetupFile::KeyCount) throw EListError(key);
}

}  // namespace

TSetupFile::TSetupFile()
    : opener_([](const std::string& path) { return std::make_unique<TPlatformFileStream>(path); }) {}

void TSetupFile::Open(const std::string& path, TFileAccess access) {
  Close();
  std::unique_ptr<TStream> stream =
      access == TFileAccess::Read ? std::make_unique<TPlatformFileStream>(path, access) : opener_(path);
  const std::int64_t size = stream->Size();
  if (size < MinimumSize) throw TooShort(path, size);
  SetupStream_ = std::move(stream);
  access_ = access;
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
  SetupData_.reset();
  dataSize_ = 0;
  if (static_cast<std::uint64_t>(size_) > kMaxImage)
    throw Exception("The file is too large to load: " + std::to_string(size_) + " bytes");
  const auto size = static_cast<std::size_t>(size_);
  try {
    SetupData_ = AllocateBytes(size);
  } catch (const std::bad_alloc&) {
    throw Exception("Not enough memory to load the file: " + std::to_string(size_) + " bytes");
  }
  dataSize_ = size;
  if (!SetupStream_->SetPosition(0)) throw EReadError();
  // As few reads as the stream takes: each one it answers in part is asked again for the rest.
  SetupStream_->ReadBuffer(SetupData_.get(), size);
  for (std::size_t k = 0; k < ownCodes_.size(); ++k) {
    ownCodes_[k].reset();
    ownCodes_[k].set(SetupData_[kKeysFrom + k]);
  }
  std::copy_n(SetupData_.get() + kKeysFrom, KeyCount, keysAsRead_.begin());
  SetupStream_->RememberState();
  complete_ = true;
}

void TSetupFile::CheckImage() const {
  if (!complete_) throw Exception("No setup file is loaded");
}

std::uint8_t TSetupFile::KeyCode(int key) const {
  CheckKey(key);
  CheckImage();
  return SetupData_[kKeysFrom + static_cast<std::size_t>(key)];
}

void TSetupFile::SetKeyCode(int key, std::uint8_t value) {
  CheckKey(key);
  CheckImage();
  SetupData_[kKeysFrom + static_cast<std::size_t>(key)] = value;
}

// Reads the file again, a block at a time, and holds it against the image.
// A program can write a file in place and leave its times as they were (through
// a mapping of it, or by setting them back): only the bytes tell.
void TSetupFile::VerifyContents() const {
  const TBytes block = AllocateBytes(std::min(kCheckBlockSize, dataSize_));
  for (std::size_t done = 0; done < dataSize_;) {
    const std::size_t count = std::min(kCheckBlockSize, dataSize_ - done);
    for (std::size_t got = 0; got < count;) {
      const std::size_t read =
          SetupStream_->ReadAt(static_cast<std::int64_t>(done + got), block.get() + got, count - got);
      if (read == 0) throw ECheckReadError(path_);
      got += std::min(read, count - got);
    }
    const std::uint8_t* image = SetupData_.get() + done;
    // The key area's part of this block, [keysFrom, keysTo) from its start.
    const std::size_t keysFrom = std::clamp(kKeysFrom, done, done + count) - done;
    const std::size_t keysTo = std::clamp(kKeysTo, done, done + count) - done;
    bool same = std::memcmp(block.get(), image, keysFrom) == 0 &&
                std::memcmp(block.get() + keysTo, image + keysTo, count - keysTo) == 0;
    for (std::size_t at = keysFrom; same && at < keysTo; ++at) same = ownCodes_[done + at - kKeysFrom].test(block[at]);
    if (!same) throw EFileChangedError(path_, "was changed by another program since it was loaded");
    done += count;
  }
}

void TSetupFile::WriteRange(std::size_t from, std::size_t count) {
  if (!SetupStream_->SetPosition(static_cast<std::int64_t>(from))) throw EWriteError();
  for (std::size_t done = 0; done < count;) {
    const std::size_t part = std::min(kBlockSize, count - done);
    SetupStream_->WriteBuffer(SetupData_.get() + from + done, part);
    done += part;
  }
}

void TSetupFile::WriteBack() {
  if (!IsOpen() || !complete_) throw Exception("No setup file is loaded");
  if (ReadOnly()) throw Exception("The file \"" + path_ + "\" is open for reading only; nothing was written");
  // Where other programs can delete, cut, replace or write the file while it
  // is open here, a save would go to a file nobody will read again, or undo
  // what they wrote.
  SetupStream_->VerifyIdentity();
  VerifyContents();
  // Only then is the card's original kept: a file another program wrote is
  // not kept as PALVERO's.
  KeepAsRead();
  try {
    // The rest of the file was just found to hold the image's bytes: where
    // others may write it, writing them again could only undo a change made
    // since. Elsewhere the whole image goes back, from 0 (after a load the
    // position stands at the end, where a write would add a second image).
    if (SetupStream_->OthersMayWrite())
      WriteRange(kKeysFrom, kKeysTo - kKeysFrom);
    else
      WriteRange(0, dataSize_);
    // The user may pull the SD card out right after "Saved".
    if (!SetupStream_->Flush()) throw EWriteError();
  } catch (...) {
    // Whatever part of the codes reached the file, the next save finds it its own.
    for (std::size_t k = 0; k < ownCodes_.size(); ++k) ownCodes_[k].set(SetupData_[kKeysFrom + k]);
    SetupStream_->RememberState();
    throw;
  }
  for (std::size_t k = 0; k < ownCodes_.size(); ++k) {
    ownCodes_[k].reset();
    ownCodes_[k].set(SetupData_[kKeysFrom + k]);
  }
  SetupStream_->RememberState();
}

// The card's original is kept before its first byte is overwritten: the
// image with the key codes it was read with.
void TSetupFile::KeepAsRead() {
  std::uint8_t* const keys = SetupData_.get() + kKeysFrom;
  std::array<std::uint8_t, KeyCount> chosen{};
  std::copy_n(keys, KeyCount, chosen.begin());
  std::copy(keysAsRead_.begin(), keysAsRead_.end(), keys);
  try {
    KeepOriginal(path_, SetupData());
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
