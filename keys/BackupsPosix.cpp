// Keeping copies on Linux: the XDG data folder, files and folders flushed
// with fsync, names given without replacing (link).
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string_view>

#include "base/Bytes.h"
#include "base/PosixFileStream.h"
#include "keys/BackupPlatform.h"

namespace palvero::backup_platform {
namespace {

[[noreturn]] void Fail(int error) { throw Exception(SystemErrorText(error)); }

bool Absolute(const char* path) { return path && path[0] == '/'; }

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (Absolute(home)) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && Absolute(found->pw_dir))
    return found->pw_dir;
  return {};
}

std::string Parent(const std::string& folder) {
  const std::size_t cut = folder.find_last_of('/');
  return cut == 0 || cut == std::string::npos ? std::string("/") : folder.substr(0, cut);
}

// Flushes a folder's entries to the device. Some file systems cannot flush a
// folder at all (EINVAL): there, the file's own flush is all there is.
void FlushFolder(const std::string& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) Fail(errno);
  if (::fsync(fd.Get()) != 0 && errno != EINVAL) Fail(errno);
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// Names temp as target unless target exists: false then.
bool NameWithoutReplacing(const std::string& temp, const std::string& target) {
  if (::link(temp.c_str(), target.c_str()) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) Fail(errno);
  // A file system without hard links (vfat, some network ones).
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  Fail(errno);
}

// Counts the temporary names this process has tried.
std::atomic<unsigned> serial{0};

}  // namespace

std::string DefaultFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is to be ignored (XDG Base Directory).
  if (Absolute(data)) return std::string(data) + "/PALVERO/backups";
  const std::string home = HomeFolder();
  if (home.empty()) throw EBackupError("neither XDG_DATA_HOME nor HOME names a folder for it");
  return (home == "/" ? std::string() : home) + "/.local/share/PALVERO/backups";
}

std::string Join(const std::string& folder, const std::string& name) { return folder + "/" + name; }

TLocalTime LocalTimeNow(int secondsLater) {
  const std::time_t now = std::time(nullptr) + secondsLater;
  std::tm local{};
  if (!localtime_r(&now, &local)) Fail(errno);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void MakeFolders(const std::string& folder) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) == 0) {
    if (!S_ISDIR(status.st_mode)) Fail(ENOTDIR);
    return;
  }
  if (errno != ENOENT) Fail(errno);
  MakeFolders(Parent(folder));
  // The copies are the user's own: nobody else reads them.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) Fail(errno);
  FlushFolder(Parent(folder));
}

std::optional<std::vector<TEntry>> Entries(const std::string& folder, std::string_view containing) {
  // The entries straight into a buffer of our own: opendir would look at the
  // folder and allocate one first, calls a save does not need.
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT) return std::nullopt;
    Fail(errno);
  }
  std::vector<TEntry> entries;
  alignas(dirent64) char buffer[32768];
  for (;;) {
    const ssize_t got = ::getdents64(fd.Get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail(errno);
    if (got == 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      // Most file systems tell an entry's kind in the listing; the others
      // (DT_UNKNOWN) leave it to whoever opens it.
      if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
      const std::string_view name = entry->d_name;
      if (name != "." && name != ".." && name.find(containing) != std::string_view::npos)
        entries.push_back({std::string(name), entry->d_type == DT_REG});
    }
  }
  return entries;
}

bool IsPlainFile(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool HoldsExactly(const std::string& path, std::span<const std::uint8_t> bytes) {
  // A link is not followed (O_NOFOLLOW); what is no plain file gives no
  // bytes (a folder, EISDIR; a pipe, EAGAIN).
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (!fd) return false;
  // Each read costs a call into the system, which costs more than copying a
  // large block: the blocks are as large as the check before a save reads.
  // The last read asks for one byte more than the file should hold: a file of
  // the same size ends there (a plain file's read stops short only at its end),
  // a longer one gives that byte.
  const std::size_t size = std::min<std::size_t>(bytes.size(), 256 * 1024) + 1;
  const TBytes block = AllocateBytes(size);
  for (std::size_t done = 0;;) {
    const std::size_t ask = std::min(size, bytes.size() - done + 1);
    const ssize_t got = ::read(fd.Get(), block.get(), ask);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    const auto count = static_cast<std::size_t>(got);
    if (count == 0) return done == bytes.size();
    if (count > bytes.size() - done || std::memcmp(block.get(), bytes.data() + done, count) != 0) return false;
    done += count;
    if (done == bytes.size() && count < ask) return true;
  }
}

bool WriteNewFile(const std::string& folder, const std::string& name, std::span<const std::uint8_t> bytes) {
  const std::string target = Join(folder, name);
  // A name of this process's taken already is one a process of the same id
  // left behind earlier: the next is tried.
  std::string temp;
  FileDescriptor fd;
  for (int attempt = 0; !fd && attempt < 100; ++attempt) {
    temp = Join(folder, TemporaryName(ProcessId(), serial++));
    const int opened = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (opened < 0 && errno != EEXIST) Fail(errno);
    fd.Reset(opened);
  }
  if (!fd) Fail(EEXIST);
  try {
    if (!WriteAll(fd.Get(), bytes)) Fail(errno ? errno : ENOSPC);
    if (::fsync(fd.Get()) != 0) Fail(errno);
    if (::close(fd.Release()) != 0) Fail(errno);
    if (!NameWithoutReplacing(temp, target)) {
      ::unlink(temp.c_str());
      return false;
    }
    // After a link both names stand for the copy; the temporary one goes.
    ::unlink(temp.c_str());
    FlushFolder(folder);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  return true;
}

unsigned long ProcessId() { return static_cast<unsigned long>(::getpid()); }

bool ProcessRuns(unsigned long process) {
  return process > 0 && process <= 0x7FFFFFFFu && (::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH);
}

void RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

THead ReadHead(const std::string& path, std::size_t count, TLinks links) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK |
                                             (links == TLinks::Refused ? O_NOFOLLOW : 0)));
  if (!fd) throw EFOpenError(path, errno);
  struct stat status {};
  if (::fstat(fd.Get(), &status) != 0) throw EFOpenError(path, errno);
  if (!S_ISREG(status.st_mode)) throw EFOpenError(path, EINVAL, "It is not a regular file");
  THead head{status.st_size, std::vector<std::uint8_t>(count)};
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(fd.Get(), head.Bytes.data() + done, count - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw EReadError();
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  head.Bytes.resize(done);
  return head;
}

}  // namespace palvero::backup_platform
