#pragma once
// Real files in a fresh folder, removed with the folder when the test ends:
// under the Wine user's temp directory on Windows, under $TMPDIR (else /tmp)
// on Linux; and another process that holds a file the way other programs do
// on each platform.
#include <cstdint>
#include <string>
#include <vector>

#include "support/SetupImage.h"

#ifndef _WIN32
#include <sys/types.h>
#endif

namespace palvero::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + kSeparator + name; }

 private:
#ifdef _WIN32
  static constexpr char kSeparator = '\\';
#else
  static constexpr char kSeparator = '/';
#endif
  std::string path_;
};

// A setup file of SetupImage(size, keys) named name in dir; its path.
std::string MakeSetupFile(const TempDir& dir, const std::string& name, std::size_t size,
                          std::vector<std::uint8_t> keys = kFactoryKeys);

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);

#ifndef _WIN32
// The ways Linux programs lock a whole file (support/lock_probe.cpp names them).
enum class TLockKind { Posix, Ofd, Lockf, Read, Flock, FlockShared };
const char* LockKindName(TLockKind kind);
inline constexpr TLockKind kEveryLockKind[] = {TLockKind::Posix, TLockKind::Ofd,   TLockKind::Lockf,
                                               TLockKind::Read,  TLockKind::Flock, TLockKind::FlockShared};
#endif

// While it lives, another program holds the file at path as it would keep
// PALVERO from opening it: on Windows an open without sharing, on Linux a
// write lock taken by another process (by default fcntl's, F_SETLK).
class HeldByAnotherProgram {
 public:
  explicit HeldByAnotherProgram(const std::string& path);
#ifndef _WIN32
  HeldByAnotherProgram(const std::string& path, TLockKind kind);
#endif
  ~HeldByAnotherProgram();
  HeldByAnotherProgram(const HeldByAnotherProgram&) = delete;
  HeldByAnotherProgram& operator=(const HeldByAnotherProgram&) = delete;

  // What PALVERO's open of it says after "Unable to open file \"path\": ".
  static std::string Reason();

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  pid_t pid_ = -1;
  int toChild_ = -1;
#endif
};

// Whether another program that tries to take the file (on Windows to open
// it as PALVERO does, on Linux to lock it) is refused.
bool HeldAgainstOtherPrograms(const std::string& path);

#ifdef _WIN32
void SetReadOnly(const std::string& path, bool readOnly);

// Runs the open probe on path in another process; its Win32 error code.
unsigned long OpenFromOtherProcess(const std::string& path);
#else
// Permission cases mean nothing to root, who may read and write anything.
bool RunningAsRoot();

// What another program's attempt to lock a file came to.
enum class TLockAttempt { Locked, Refused, Failed };
// Another process opens path for reading and writing and asks for a lock over
// it, as a program that locks its files does (by default fcntl, F_SETLK).
TLockAttempt LockFromOtherProcess(const std::string& path, TLockKind kind = TLockKind::Posix);

// Writes bytes at offset in place (pwrite), keeping the file's inode and length,
// as another program may; with keepTimes it then sets the access and
// modification times back to what they were (futimens), as some do.
void WriteInPlace(const std::string& path, std::int64_t offset, const std::vector<std::uint8_t>& bytes,
                  bool keepTimes = false);
// The same from another process: dd writes text at offset (conv=notrunc).
void WriteInPlaceFromOtherProcess(const std::string& path, std::int64_t offset, const std::string& text);

// Returns once a change to path would give it a later change time than it has
// now. A file's times come from a coarse clock, one tick of which can hold an
// open and another program's write: a real writer may come at any moment, a
// test's comes right after the open.
void PassTheFileTimes(const std::string& path);

// Gives path a modification time that no other file given one here had. A
// reader that trusts a file unchanged while its size and time are (QSettings
// keeps a file it parsed, in memory) reads it again: two writes of the same
// size within one tick of the file system's clock would look alike.
void GiveATimeOfItsOwn(const std::string& path);

// Another process that holds a write lock over path while this object lives.
using OtherProcessLock = HeldByAnotherProgram;
#endif

}  // namespace palvero::test
