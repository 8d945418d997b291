#include "SetupFile.h"

#include <algorithm>
#include <new>

#include "base/Exceptions.h"
#include "base/PlatformFileStream.h"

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
  if (size < MinimumSize)
    throw Exception("The file \"" + path + "\" is too short to hold the key settings: " +
                    std::to_string(size) + " bytes, at least " + std::to_string(MinimumSize) +
                    " are needed");
  SetupStream_ = std::move(stream);
  path_ = path;
  size_ = size;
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

void TSetupFile::Close() {
  SetupStream_.reset();
  complete_ = false;
}

}  // namespace palvero
