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
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);

// Permission cases mean nothing to root, who may read and write anything.
bool RunningAsRoot();

// What another program's attempt to lock a file came to.
enum class TLockAttempt { Locked, Refused, Failed };
// Another process opens path for reading and writing and asks for a write
// lock over it, as a program that locks its files does (fcntl, F_SETLK).
TLockAttempt LockFromOtherProcess(const std::string& path);

// Another process that holds a write lock over path while this object lives.
class OtherProcessLock {
 public:
  explicit OtherProcessLock(const std::string& path);
  ~OtherProcessLock();
  OtherProcessLock(const OtherProcessLock&) = delete;
  OtherProcessLock& operator=(const OtherProcessLock&) = delete;

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
};

}  // namespace palvero::test
