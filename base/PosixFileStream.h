#pragma once
// An existing regular file opened for reading and writing, never created, and
// held against other programs as far as Linux lets a program hold a file: a
// write lock over the whole file on the open file description (F_OFD_SETLK),
// which stops fcntl and lockf locks, and a flock lock, which stops flock's.
// Every program that asks for a lock is refused while these stand; one that
// asks for none is not stopped. Since others can still delete, cut, replace or
// write the file, VerifyIdentity tells whether it is still the one opened, as
// it was loaded.
#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <string>

#include "Stream.h"

namespace palvero {

// A file descriptor that closes once; move-only.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  ~FileDescriptor() { Reset(); }

  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release();
  void Reset(int fd = -1);

 private:
  int fd_ = -1;
};

class TPosixFileStream : public TStream {
 public:
  // Raises EFOpenError: the system's text for a failed open, our own words
  // for a file another program holds locked and for one that is no regular file.
  explicit TPosixFileStream(const std::string& path, TFileAccess access = TFileAccess::ReadWrite);

  // A size or position the system cannot tell raises EFOpenError for the path.
  std::int64_t Size() override;
  std::int64_t Position() override;
  bool SetPosition(std::int64_t position) override;
  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override;
  // fsync: true only once the device has the data.
  bool Flush() override;
  // The path still names this very file (device and inode), it has not been
  // deleted, its length is the one it had when it was opened, and its
  // modification and change times are those RememberState saw.
  void VerifyIdentity() override;
  void RememberState() override;
  // Locks are advisory: a program that asks for none writes all the same.
  bool OthersMayWrite() const override { return true; }

  // The words of a refused open when another program holds the file.
  static const char* const HeldByAnotherProgram;

 private:
  std::string path_;
  FileDescriptor fd_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::int64_t openedSize_ = 0;
  timespec modified_{}, changed_{};
};

}  // namespace palvero
