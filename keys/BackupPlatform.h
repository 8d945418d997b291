#pragma once
// What keeping a copy needs of the system, one source per platform
// (BackupsPosix.cpp, BackupsWindows.cpp). A failure raises Exception with the
// system's own words for it; Backups.cpp says what was being done.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "keys/Backups.h"

namespace palvero::backup_platform {

// The platform's backup folder from the environment; EBackupError for none.
std::string DefaultFolder();
std::string Join(const std::string& folder, const std::string& name);
// The local time now, or that many seconds later.
TLocalTime LocalTimeNow(int secondsLater = 0);

// Makes the folder and any parents it lacks.
void MakeFolders(const std::string& folder);
// The entries of folder whose names hold containing (any when it is empty)
// and that may be plain files: none that the listing tells is a folder or a
// link. Plain: the listing told it is a plain file (else only opening it, or
// IsPlainFile, can tell). nullopt when there is no such folder.
struct TEntry {
  std::string Name;
  bool Plain = false;
};
std::optional<std::vector<TEntry>> Entries(const std::string& folder, std::string_view containing = {});
// Whether path is a plain file itself, not a link to one.
bool IsPlainFile(const std::string& path);
// Whether path is a plain file (a link is none: it is not followed) that can
// be read and holds exactly these bytes; reads block by block and stops at
// the first that differs.
bool HoldsExactly(const std::string& path, std::span<const std::uint8_t> bytes);
// Writes bytes as the new file folder/name: under a temporary name first
// (TemporaryName of this process), flushed, then named without replacing
// anything; false (and nothing left behind) when folder/name exists.
bool WriteNewFile(const std::string& folder, const std::string& name, std::span<const std::uint8_t> bytes);
// The temporary name of a copy being written, in a form no kept copy's name
// has (Backups.cpp): .palvero-PID-N.tmp, N counting this process's attempts.
std::string TemporaryName(unsigned long process, unsigned serial);

// This process's id; whether the process of an id still runs (one that
// cannot be asked counts as running); removing a file, quietly (another
// program may have removed it first).
unsigned long ProcessId();
bool ProcessRuns(unsigned long process);
void RemoveFile(const std::string& path);

// The file's size and its first count bytes (fewer when it is shorter), read
// as another program may while the file is open elsewhere for reading;
// EFOpenError when it cannot be opened, or when it is a link that is refused.
enum class TLinks { Followed, Refused };
struct THead {
  std::int64_t Size = 0;
  std::vector<std::uint8_t> Bytes;
};
THead ReadHead(const std::string& path, std::size_t count, TLinks links);

}  // namespace palvero::backup_platform
