#pragma once
// What keeping a copy needs of the system, one source per platform
// (BackupsPosix.cpp, BackupsWindows.cpp). A failure raises Exception with the
// system's own words for it; Backups.cpp says what was being done.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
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
// The plain files in folder, with their sizes; nullopt when there is no such folder.
struct TEntry {
  std::string Name;
  std::uint64_t Size = 0;
};
std::optional<std::vector<TEntry>> Files(const std::string& folder);
// Whether the file can be read and holds exactly these bytes; reads block by
// block and stops at the first that differs.
bool HoldsExactly(const std::string& path, std::span<const std::uint8_t> bytes);
// Writes bytes as the new file folder/name: under a temporary name first,
// flushed, then named without replacing anything; false (and nothing left
// behind) when folder/name exists.
bool WriteNewFile(const std::string& folder, const std::string& name, std::span<const std::uint8_t> bytes);

// The file's size and its first count bytes (fewer when it is shorter), read
// as another program may while the file is open elsewhere for reading;
// EFOpenError when it cannot be opened.
struct THead {
  std::int64_t Size = 0;
  std::vector<std::uint8_t> Bytes;
};
THead ReadHead(const std::string& path, std::size_t count);

}  // namespace palvero::backup_platform
