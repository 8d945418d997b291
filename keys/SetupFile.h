#pragma once
// The radio's setup file (SYSFTM300D.dat / SYSFTM200D.dat), held open while
// the user works on it, with all of its bytes in memory. The four bytes at
// KeyAreaOffset are the codes of the keys P1 to P4; every other byte is
// written back exactly as it was read, and the file keeps its length.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "base/Stream.h"

namespace palvero {

class TSetupFile {
 public:
  static constexpr int KeyAreaOffset = 607;
  static constexpr int KeyCount = 4;
  static constexpr std::int64_t MinimumSize = KeyAreaOffset + KeyCount;

  // How a path becomes an open stream. The default opens the file itself
  // (TFileStream, TPosixFileStream); tests put a stream in between that fails on cue.
  using TStreamOpener = std::function<std::unique_ptr<TStream>(const std::string& path)>;

  TSetupFile();

  // Closes any open file, then opens the existing file at path for exclusive
  // reading and writing. Raises EFOpenError, or an error when the file is too
  // short to hold the key area; either way no file is open afterwards.
  void Open(const std::string& path);
  std::int64_t Size() const { return size_; }
  // Reads the whole file into SetupData; EReadError leaves the image incomplete.
  void Load();
  std::uint8_t KeyCode(int key) const;
  void SetKeyCode(int key, std::uint8_t value);
  // Writes the complete image over the file from offset 0 and flushes it to
  // the device; EWriteError leaves the file open with its image. A file that
  // is no longer the one opened (EFileChangedError) is not written at all,
  // nor is one whose bytes as read could not be kept first (KeepOriginal,
  // keys/Backups.h: EBackupError).
  void WriteBack();
  void Close();

  bool IsOpen() const { return SetupStream_ != nullptr; }
  bool Complete() const { return complete_; }
  const std::string& Path() const { return path_; }
  TStream* SetupStream() { return SetupStream_.get(); }
  const TStream* SetupStream() const { return SetupStream_.get(); }
  const std::vector<std::uint8_t>& SetupData() const { return SetupData_; }

  void SetStreamOpener(TStreamOpener opener) { opener_ = std::move(opener); }

  // What Open raises for a file too short to hold the key area.
  static Exception TooShort(const std::string& path, std::int64_t size);

 private:
  void KeepAsRead();

  std::unique_ptr<TStream> SetupStream_;
  std::vector<std::uint8_t> SetupData_;
  std::array<std::uint8_t, KeyCount> keysAsRead_{};
  bool complete_ = false;
  std::string path_;
  std::int64_t size_ = 0;
  TStreamOpener opener_;
};

}  // namespace palvero
