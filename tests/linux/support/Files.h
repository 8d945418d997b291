#pragma once
// Real files in a fresh folder under $TMPDIR (else /tmp), removed with the
// folder when the test ends, and a second process that locks files.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/SetupImage.h"

namespace palvero::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A setup file of SetupImage(size, keys) named name in dir; its path.
std::string MakeSetupFile(const TempDir& dir, const std::string& name, std::size_t size,
                          std::vector<std::uint8_t> keys = kFactoryKeys);

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
// Writes bytes at offset in place (pwrite), keeping the file's inode and length,
// as another program may; with keepTimes it then sets the access and
// modification times back to what they were (futimens), as some do.
void WriteInPlace(const std::string& path, std::int64_t offset, const std::vector<std::uint8_t>& bytes,
                  bool keepTimes = false);
// The same from another process: dd writes text at offset (conv=notrunc).
void WriteInPlaceFromOtherProcess(const std::string& path, std::int64_t offset, const std::string& text);
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);

// Returns once a change to path would give it a later change time than it has
// now. A file's times come from a coarse clock, one tick of which can hold an
// open and another program's write: a real writer may come at any moment, a
// test's comes right after the open.
void PassTheFileTimes(const std::string& path);

// Permission cases mean nothing to root, who may read and write anything.
bool RunningAsRoot();

// What another program's attempt to lock a file came to.
enum class TLockAttempt { Locked, Refused, Failed };
// The ways Linux programs lock a whole file (lock_probe.cpp names them).
enum class TLockKind { Posix, Ofd, Lockf, Read, Flock, FlockShared };
const char* LockKindName(TLockKind kind);
inline constexpr TLockKind kEveryLockKind[] = {TLockKind::Posix, TLockKind::Ofd,   TLockKind::Lockf,
                                               TLockKind::Read,  TLockKind::Flock, TLockKind::FlockShared};

// Another process opens path for reading and writing and asks for a lock over
// it, as a program that locks its files does (by default fcntl, F_SETLK).
TLockAttempt LockFromOtherProcess(const std::string& path, TLockKind kind = TLockKind::Posix);

// Another process that holds a lock over path while this object lives.
class OtherProcessLock {
 public:
  explicit OtherProcessLock(const std::string& path, TLockKind kind = TLockKind::Posix);
  ~OtherProcessLock();
  OtherProcessLock(const OtherProcessLock&) = delete;
  OtherProcessLock& operator=(const OtherProcessLock&) = delete;

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
};

}  // namespace palvero::test
