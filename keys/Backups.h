#pragma once
// The card's originals, kept before PALVERO first writes over them: a copy of
// a setup file as it was read, in the user's backup folder
//   Windows  %LOCALAPPDATA%\PALVERO\Backups
//   Linux    $XDG_DATA_HOME/PALVERO/backups (an absolute XDG_DATA_HOME only),
//            else ~/.local/share/PALVERO/backups
// named by the file's name, the local date and time and the CRC-32 of its
// bytes: SYSFTM300D-20261217-143012-1a2b3c4d.dat. A name is read from its
// end (the extension after the last dot, the stamp before it), so the file's
// name may hold dots and dashes anywhere; one too long for the stamp is cut
// in its source part to 255 bytes, between letters. One copy per content:
// bytes kept once, under any name, are not kept again; a save finds them by
// the checksum in the names and compares only those copies. A copy is a
// plain file of the folder: a link there is never followed. A copy being
// written is named .palvero-PID-N.tmp, a name no copy can have; one that a
// killed save left behind is taken away by the next save that writes a copy,
// once its process no longer runs. PALVERO never deletes a copy.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Exceptions.h"
#include "keys/KeyFunctionTable.h"

namespace palvero {

// A copy that could not be kept, naming the folder; the save stops before it
// writes anything.
class EBackupError : public Exception {
 public:
  using Exception::Exception;
};

// A local date and time to the second.
struct TLocalTime {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  bool operator==(const TLocalTime&) const = default;
};

// What a kept copy's name says.
struct TKeptCopyName {
  std::string Source;     // the setup file's name without its extension: "SYSFTM300D"
  std::string Extension;  // with its dot: ".dat" (empty when the file had none)
  TLocalTime Time;
  std::uint32_t Checksum = 0;
};

// A kept copy found in the folder.
struct TKeptCopy {
  std::string Path;
  std::string FileName;
  TKeptCopyName Name;
  std::optional<TRadioModel> Model;  // by the name of the file it was kept from
  // Its four key codes; empty when it cannot be read or is too short to hold them.
  std::optional<std::array<std::uint8_t, 4>> Keys;
  std::string Error;  // why Keys is empty
};

// The checksum in the names: CRC-32 (as zip and PNG compute it).
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

std::string KeptCopyFileName(const TKeptCopyName& name);
// nullopt for a name that is not one of a kept copy.
std::optional<TKeptCopyName> ParseKeptCopyFileName(std::string_view fileName);
// "2026-12-17 14:30:12"
std::string TimeText(const TLocalTime& time);

// The folder of the platform (above), read from the environment at each call;
// EBackupError when the environment names none.
std::string BackupFolder();

// Keeps image, the bytes of the file at sourcePath as they were read, in
// BackupFolder() unless a copy with exactly these bytes is there already:
// the copy is written under a temporary name, flushed to the device, then
// given its name (and on Linux the folder is flushed too). The path of the
// copy, new or found. EBackupError naming the folder when it cannot be kept,
// and the copy and why when it could not be written.
std::string KeepOriginal(const std::string& sourcePath, std::span<const std::uint8_t> image);

// The copies in BackupFolder(), oldest first (a link under a copy's name is
// none); none when the folder does not exist. EBackupError when it exists but
// cannot be read.
std::vector<TKeptCopy> KeptCopies();

// The four key codes of a setup file or a kept copy, read without writing or
// locking it; the errors of a setup file's open (EFOpenError, too short).
std::array<std::uint8_t, 4> ReadKeyCodes(const std::string& path);
// The same of the kept copy of that name in BackupFolder() (as KeptCopies
// lists it); a link there is refused (EFOpenError), not followed.
std::array<std::uint8_t, 4> ReadKeptCopyKeyCodes(const std::string& fileName);

}  // namespace palvero
