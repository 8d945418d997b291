#pragma once
// The radio's setup file (SYSFTM300D.dat / SYSFTM200D.dat), held open while
// the user works on it, with all of its bytes in memory. The four bytes at
// KeyAreaOffset are the codes of the keys P1 to P4; every other byte is
// written back exactly as it was read, and the file keeps its length.
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "base/Bytes.h"
#include "base/Exceptions.h"
#include "base/Stream.h"

namespace palvero {

class TSetupFile {
  // Only the editor holds a setup file (core/KeyEditor.h); a front end sees
  // the editor's, read-only. Outside the editor, the tests and benchmarks of
  // the file itself make theirs as TBareSetupFile (tests/support).
  TSetupFile();
  friend class TKeyEditor;
  friend class TBareSetupFile;

 public:
  static constexpr int KeyAreaOffset = 607;
  static constexpr int KeyCount = 4;
  static constexpr std::int64_t MinimumSize = KeyAreaOffset + KeyCount;

  // How a path becomes an open stream. The default opens the file itself
  // (TFileStream, TPosixFileStream); tests put a stream in between that fails on cue.
  using TStreamOpener = std::function<std::unique_ptr<TStream>(const std::string& path)>;

  // Closes any open file, then opens the existing file at path for exclusive
  // reading and writing, or, for TFileAccess::Read, for reading only beside
  // other readers (a write-protected card, a read-only copy; it cannot be
  // written back). Raises EFOpenError, or an error when the file is too short
  // to hold the key area; either way no file is open afterwards. The stream
  // opener serves the opens for reading and writing.
  void Open(const std::string& path, TFileAccess access = TFileAccess::ReadWrite);
  std::int64_t Size() const { return size_; }
  // Reads the whole file into SetupData; EReadError leaves the image incomplete.
  void Load();
  // The codes of a complete image; without one, an error.
  std::uint8_t KeyCode(int key) const;
  void SetKeyCode(int key, std::uint8_t value);
  // Writes the image over the file and flushes it to the device; EWriteError
  // leaves the file open with its image. First the file must still be the one
  // opened, holding every byte as loaded but the key codes, and those as
  // loaded or as written here since; otherwise (EFileChangedError, or
  // ECheckReadError when it cannot be read again to tell) nothing is
  // written, nor when its bytes as read could not be kept first (KeepOriginal,
  // keys/Backups.h: EBackupError). Where other programs may write the file
  // meanwhile, only the key area is written; elsewhere the whole image, from
  // offset 0.
  void WriteBack();
  void Close();

  bool IsOpen() const { return SetupStream_ != nullptr; }
  bool ReadOnly() const { return access_ == TFileAccess::Read; }
  bool Complete() const { return complete_; }
  const std::string& Path() const { return path_; }
  TStream* SetupStream() { return SetupStream_.get(); }
  const TStream* SetupStream() const { return SetupStream_.get(); }
  std::span<const std::uint8_t> SetupData() const { return {SetupData_.get(), dataSize_}; }

  void SetStreamOpener(TStreamOpener opener) { opener_ = std::move(opener); }

  // What Open raises for a file too short to hold the key area.
  static Exception TooShort(const std::string& path, std::int64_t size);

 private:
  void CheckImage() const;
  void VerifyContents() const;
  void KeepAsRead();
  void WriteRange(std::size_t from, std::size_t count);

  std::unique_ptr<TStream> SetupStream_;
  TBytes SetupData_;
  std::size_t dataSize_ = 0;
  std::array<std::uint8_t, KeyCount> keysAsRead_{};
  // Per key, the codes the file may hold at a save: the one loaded, and any
  // this program tried to write since.
  std::array<std::bitset<256>, KeyCount> ownCodes_{};
  bool complete_ = false;
  std::string path_;
  std::int64_t size_ = 0;
  TFileAccess access_ = TFileAccess::ReadWrite;
  TStreamOpener opener_;
};

}  // namespace palvero
