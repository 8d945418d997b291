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

// While it lives, another program holds the file at path as it would keep
// PALVERO from opening it: on Windows an open without sharing, on Linux a
// write lock taken by another process.
class HeldByAnotherProgram {
 public:
  explicit HeldByAnotherProgram(const std::string& path);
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
// Another process opens path for reading and writing and asks for a write
// lock over it, as a program that locks its files does (fcntl, F_SETLK).
TLockAttempt LockFromOtherProcess(const std::string& path);

// Another process that holds a write lock over path while this object lives.
using OtherProcessLock = HeldByAnotherProgram;
#endif

}  // namespace palvero::test
