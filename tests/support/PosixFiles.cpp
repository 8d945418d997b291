/*
 * Linux side of the test file helpers: a mkdtemp folder, byte reads and writes, in-place writes
 * through pwrite or a dd child, waits and times for change checks, and locks taken by the
 * lock_probe program. That program runs once per try, or stays alive behind a pipe while a
 * HeldByAnotherProgram lives; its exit codes become TLockAttempt values.
 */
#include "TestFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "base/PosixFileStream.h"

namespace palvero::test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; mkdtemp replaces the six X's inside the buffer, so the string
  // itself is passed and then kept.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/palvero-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  // Errors are swallowed so cleanup in a destructor does not throw.
  std::error_code ignored;
  // Folders a test left without rights are given them back to be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed write leaves the stream failed, so this one check covers both the write and the
  // flush.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

void WriteInPlace(const std::string& path, std::int64_t offset, const std::vector<std::uint8_t>& bytes,
                  bool keepTimes) {
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd == -1) throw std::runtime_error("cannot open " + path);
  // The times are read before the write so keepTimes can put them back.
  struct stat before {};
  bool done = fstat(fd, &before) == 0 &&
              pwrite(fd, bytes.data(), bytes.size(), offset) == static_cast<ssize_t>(bytes.size());
  if (done && keepTimes) {
    // Access time first, modification time second, the order futimens takes.
    const timespec times[] = {before.st_atim, before.st_mtim};
    done = futimens(fd, times) == 0;
  }
  // The descriptor is closed on both outcomes before any throw.
  close(fd);
  if (!done) throw std::runtime_error("cannot write " + path + " in place");
}

void WriteInPlaceFromOtherProcess(const std::string& path, std::int64_t offset, const std::string& text) {
  const std::string seek = std::to_string(offset);
  const pid_t pid = fork();
  if (pid == -1) throw std::runtime_error("cannot start dd");
  if (pid == 0) {
    // Path, text and offset go in as $1..$3 with "sh" as $0, so the shell never parses them as
    // code; bs=1 makes seek count bytes and printf %s adds no newline.
    execl("/bin/sh", "sh", "-c", "printf %s \"$2\" | dd of=\"$1\" bs=1 seek=\"$3\" conv=notrunc status=none", "sh",
          path.c_str(), text.c_str(), seek.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails; the parent treats any non-zero exit as failure.
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("dd could not write " + path);
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  // istreambuf_iterator copies every byte, whitespace included.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  // symlink_status counts a dangling link as existing; an error gives false.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

void PassTheFileTimes(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) throw std::runtime_error("cannot stat " + path);
  // True once the coarse clock has passed the file's change time; the loop then sleeps in 1 ms
  // steps until it does.
  const auto later = [&] {
    timespec now {};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now.tv_sec > status.st_ctim.tv_sec ||
           (now.tv_sec == status.st_ctim.tv_sec && now.tv_nsec > status.st_ctim.tv_nsec);
  };
  while (!later()) usleep(1000);
}

void GiveATimeOfItsOwn(const std::string& path) {
  static long given = 0;
  // given is shared by every call, so each file gets a second of its own: the first call sets both
  // times to the base plus 1, the second to the base plus 2.
  const timespec times[2] = {{1700000000 + ++given, 0}, {1700000000 + given, 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("cannot set the times of " + path);
}

bool RunningAsRoot() { return geteuid() == 0; }

const char* LockKindName(TLockKind kind) {
  switch (kind) {
    case TLockKind::Posix: return "posix";
    case TLockKind::Ofd: return "ofd";
    case TLockKind::Lockf: return "lockf";
    case TLockKind::Read: return "read";
    case TLockKind::Flock: return "flock";
    case TLockKind::FlockShared: return "flock-shared";
  }
  // Reached only for a value outside the enumeration.
  return "?";
}

TLockAttempt LockFromOtherProcess(const std::string& path, TLockKind kind) {
  const pid_t pid = fork();
  if (pid == -1) throw std::runtime_error("cannot start the lock probe");
  if (pid == 0) {
    execl(PALVERO_LOCK_PROBE, PALVERO_LOCK_PROBE, "try", path.c_str(), LockKindName(kind), static_cast<char*>(nullptr));
    // Exit 3 marks a failed exec; the probe itself exits only 0, 1 or 2.
    _exit(3);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) throw std::runtime_error("the lock probe failed");
  switch (WEXITSTATUS(status)) {
    case 0: return TLockAttempt::Locked;
    case 1: return TLockAttempt::Refused;
    case 2: return TLockAttempt::Failed;
    default: throw std::runtime_error("the lock probe did not start");
  }
}

HeldByAnotherProgram::HeldByAnotherProgram(const std::string& path) : HeldByAnotherProgram(path, TLockKind::Posix) {}

HeldByAnotherProgram::HeldByAnotherProgram(const std::string& path, TLockKind kind) {
  int down[2], up[2];
  // O_CLOEXEC keeps the pipes out of other children; dup2 gives the probe copies without that flag
  // as its stdin and stdout.
  if (pipe2(down, O_CLOEXEC) != 0 || pipe2(up, O_CLOEXEC) != 0) throw std::runtime_error("cannot make pipes");
  pid_ = fork();
  if (pid_ == -1) throw std::runtime_error("cannot start the lock holder");
  if (pid_ == 0) {
    dup2(down[0], STDIN_FILENO);
    dup2(up[1], STDOUT_FILENO);
    execl(PALVERO_LOCK_PROBE, PALVERO_LOCK_PROBE, "hold", path.c_str(), LockKindName(kind), static_cast<char*>(nullptr));
    _exit(3);
  }
  // The parent drops the ends it does not use, so closing toChild_ later is the probe's only end
  // of input.
  close(down[0]);
  close(up[1]);
  toChild_ = down[1];
  char said[5] = {};
  // Blocks until the probe writes "held\n" (5 bytes) or exits without it.
  const bool held = read(up[0], said, sizeof said) == 5;
  close(up[0]);
  if (!held) {
    close(toChild_);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("the other process could not lock " + path);
  }
}

HeldByAnotherProgram::~HeldByAnotherProgram() {
  // Closing the pipe ends the probe's read loop, so it exits and its lock goes; waitpid reaps it.
  close(toChild_);
  waitpid(pid_, nullptr, 0);
}

bool HeldAgainstOtherPrograms(const std::string& path) {
  return LockFromOtherProcess(path) == TLockAttempt::Refused;
}

// The text the program's own open gives, so tests can match its message.
std::string HeldByAnotherProgram::Reason() { return TPosixFileStream::HeldByAnotherProgram; }

}  // namespace palvero::test
