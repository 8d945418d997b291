#include "PosixFileStream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "Exceptions.h"

namespace palvero {

const char* const TPosixFileStream::HeldByAnotherProgram =
    "Another program holds this file open and locked; close it there, then open it here again";

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) Reset(other.Release());
  return *this;
}

int FileDescriptor::Release() { return std::exchange(fd_, -1); }

void FileDescriptor::Reset(int fd) {
  const int old = std::exchange(fd_, fd);
  if (old >= 0) ::close(old);
}

namespace {

// One read or write moves at most this much (what Linux moves at most anyway).
constexpr std::size_t kMaxTransfer = 0x7ffff000;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

TPosixFileStream::TPosixFileStream(const std::string& path, TFileAccess access) : path_(path) {
  const bool readOnly = access == TFileAccess::Read;
  // O_NONBLOCK until the file is known to be a regular one: opening a FIFO or
  // a device must neither wait nor start anything. Never O_CREAT.
  fd_.Reset(::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd_) throw EFOpenError(path, errno);

  struct stat status {};
  if (::fstat(fd_.Get(), &status) != 0) throw EFOpenError(path, errno);
  if (!S_ISREG(status.st_mode)) throw EFOpenError(path, EINVAL, "It is not a regular file");
  const int flags = ::fcntl(fd_.Get(), F_GETFL);
  if (flags == -1 || ::fcntl(fd_.Get(), F_SETFL, flags & ~O_NONBLOCK) == -1) throw EFOpenError(path, errno);

  struct flock lock {};
  lock.l_type = readOnly ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however far the file grows
  if (::fcntl(fd_.Get(), F_OFD_SETLK, &lock) == -1) {
    const int error = errno;
    if (error == EAGAIN || error == EACCES) throw EFOpenError(path, error, HeldByAnotherProgram);
    throw EFOpenError(path, error);
  }
  // flock locks live beside fcntl's and never meet them: a program that locks
  // with flock is stopped only by a flock lock.
  int locked;
  while ((locked = ::flock(fd_.Get(), (readOnly ? LOCK_SH : LOCK_EX) | LOCK_NB)) == -1 && errno == EINTR) {
  }
  if (locked == -1) {
    const int error = errno;
    if (error == EWOULDBLOCK) throw EFOpenError(path, error, HeldByAnotherProgram);
    throw EFOpenError(path, error);
  }
  device_ = status.st_dev;
  inode_ = status.st_ino;
  openedSize_ = status.st_size;
  modified_ = status.st_mtim;
  changed_ = status.st_ctim;
}

std::int64_t TPosixFileStream::Size() {
  struct stat status {};
  if (::fstat(fd_.Get(), &status) != 0) throw EFOpenError(path_, errno);
  return status.st_size;
}

std::int64_t TPosixFileStream::Position() {
  const off_t position = ::lseek(fd_.Get(), 0, SEEK_CUR);
  if (position == -1) throw EFOpenError(path_, errno);
  return position;
}

bool TPosixFileStream::SetPosition(std::int64_t position) {
  return position >= 0 && ::lseek(fd_.Get(), static_cast<off_t>(position), SEEK_SET) != -1;
}

std::size_t TPosixFileStream::Read(void* buffer, std::size_t count) {
  for (;;) {
    const ssize_t got = ::read(fd_.Get(), buffer, std::min(count, kMaxTransfer));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return 0;
  }
}

std::size_t TPosixFileStream::Write(const void* buffer, std::size_t count) {
  for (;;) {
    const ssize_t put = ::write(fd_.Get(), buffer, std::min(count, kMaxTransfer));
    if (put >= 0) return static_cast<std::size_t>(put);
    if (errno != EINTR) return 0;
  }
}

std::size_t TPosixFileStream::ReadAt(std::int64_t offset, void* buffer, std::size_t count) {
  if (offset < 0) return 0;
  for (;;) {
    const ssize_t got = ::pread(fd_.Get(), buffer, std::min(count, kMaxTransfer), static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return 0;
  }
}

bool TPosixFileStream::Flush() { return ::fsync(fd_.Get()) == 0; }

void TPosixFileStream::VerifyIdentity() {
  struct stat held {};
  if (::fstat(fd_.Get(), &held) != 0)
    throw EFileChangedError(path_, "can no longer be checked: " + SystemErrorText(errno));
  struct stat named {};
  if (::stat(path_.c_str(), &named) != 0) {
    const int error = errno;
    if (held.st_nlink == 0) throw EFileChangedError(path_, "was deleted by another program");
    throw EFileChangedError(path_, "is no longer there (" + SystemErrorText(error) + ")");
  }
  if (named.st_dev != device_ || named.st_ino != inode_ || held.st_nlink == 0)
    throw EFileChangedError(path_, "was replaced by another file");
  if (held.st_size != openedSize_)
    throw EFileChangedError(path_, "was changed by another program: it is now " + std::to_string(held.st_size) +
                                       " bytes long, it was " + std::to_string(openedSize_));
  // Any write moves both times; a program can set the modification time back,
  // but never the change time.
  if (!SameTime(held.st_mtim, modified_) || !SameTime(held.st_ctim, changed_))
    throw EFileChangedError(path_, "was changed by another program since it was loaded");
}

void TPosixFileStream::RememberState() {
  struct stat status {};
  // A file that cannot be looked at now fails the next VerifyIdentity, which says so.
  if (::fstat(fd_.Get(), &status) != 0) return;
  modified_ = status.st_mtim;
  changed_ = status.st_ctim;
}

}  // namespace palvero
