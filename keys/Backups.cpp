#include "Backups.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

#include "keys/BackupPlatform.h"
#include "keys/SetupFile.h"
#include "keys/SetupFileName.h"

namespace palvero {
namespace {

namespace platform = backup_platform;

// -YYYYMMDD-HHMMSS-xxxxxxxx, between a copy's source and its extension.
constexpr std::size_t kStamp = 1 + 8 + 1 + 6 + 1 + 8;
// The longest name a file system takes: 255 bytes on Linux, 255 UTF-16 units
// on Windows (never more than the UTF-8 bytes of the same name).
constexpr std::size_t kLongestName = 255;
// The temporary names of copies being written: .palvero-PID-N.tmp.
constexpr std::string_view kTemporaryStart = ".palvero-", kTemporaryEnd = ".tmp";

bool Digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

std::optional<std::uint32_t> LowerHex(std::string_view text) {
  if (text.size() != 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

// A process id written in decimal, as the temporary names hold it.
std::optional<unsigned long> ProcessNumber(std::string_view text) {
  if (!Digits(text) || text.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<unsigned long>(value);
}

// What a kept copy's name says, as views into the name.
struct TNameParts {
  std::string_view Source, Extension;
  TLocalTime Time;
  std::uint32_t Checksum = 0;
};

// rest is SOURCE followed by the stamp.
std::optional<TNameParts> WithStamp(std::string_view rest, std::string_view extension) {
  if (rest.size() <= kStamp) return std::nullopt;
  const std::string_view stamp = rest.substr(rest.size() - kStamp);
  if (stamp[0] != '-' || stamp[9] != '-' || stamp[16] != '-') return std::nullopt;
  const std::string_view date = stamp.substr(1, 8), time = stamp.substr(10, 6);
  const std::optional<std::uint32_t> checksum = LowerHex(stamp.substr(17));
  if (!Digits(date) || !Digits(time) || !checksum) return std::nullopt;
  TNameParts parts{rest.substr(0, rest.size() - kStamp), extension,
                   {Number(date.substr(0, 4)), Number(date.substr(4, 2)), Number(date.substr(6, 2)),
                    Number(time.substr(0, 2)), Number(time.substr(2, 2)), Number(time.substr(4, 2))},
                   *checksum};
  const TLocalTime& t = parts.Time;
  if (t.Month < 1 || t.Month > 12 || t.Day < 1 || t.Day > 31 || t.Hour > 23 || t.Minute > 59 || t.Second > 60)
    return std::nullopt;
  return parts;
}

// Read from the end, as the name was made: the extension is what follows the
// last dot (unless the name begins with it), and the stamp stands before it;
// a name whose extension was too long to keep holds the stamp at its end.
std::optional<TNameParts> Parts(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot != std::string_view::npos && dot > 0)
    if (std::optional<TNameParts> parts = WithStamp(fileName.substr(0, dot), fileName.substr(dot))) return parts;
  return WithStamp(fileName, {});
}

// The first bytes of text, at most count, not ending inside a UTF-8 character.
std::string_view Cut(std::string_view text, std::size_t count) {
  if (text.size() <= count) return text;
  while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) --count;
  return text.substr(0, count);
}

// The copy's name for a file of this name: its source part cut short where
// the whole would be too long a name; the stamp and the extension stay whole.
TKeptCopyName CopyNameFor(std::string_view fileName, std::uint32_t checksum) {
  TKeptCopyName name;
  const std::size_t dot = fileName.rfind('.');
  const bool extension = dot != std::string_view::npos && dot > 0 && fileName.size() - dot + kStamp < kLongestName;
  name.Source = std::string(Cut(extension ? fileName.substr(0, dot) : fileName,
                                kLongestName - kStamp - (extension ? fileName.size() - dot : 0)));
  if (extension) name.Extension = std::string(fileName.substr(dot));
  name.Checksum = checksum;
  return name;
}

// The process whose save left this temporary copy behind: .palvero-PID-N.tmp,
// or .NAME.PID.tmp (NAME a copy's name) as earlier versions wrote them.
std::optional<unsigned long> LeftBy(std::string_view name) {
  if (name.size() <= kTemporaryEnd.size() || name.substr(name.size() - kTemporaryEnd.size()) != kTemporaryEnd ||
      name[0] != '.')
    return std::nullopt;
  name.remove_suffix(kTemporaryEnd.size());
  if (name.substr(0, kTemporaryStart.size()) == kTemporaryStart) {
    const std::string_view tag = name.substr(kTemporaryStart.size());
    const std::size_t dash = tag.find('-');
    if (dash == std::string_view::npos || !Digits(tag.substr(dash + 1)) || tag.size() - dash > 10)
      return std::nullopt;
    return ProcessNumber(tag.substr(0, dash));
  }
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || !Parts(name.substr(1, dot - 1))) return std::nullopt;
  return ProcessNumber(name.substr(dot + 1));
}

std::array<std::uint8_t, 4> KeyCodes(const std::string& path, const platform::THead& head) {
  if (head.Size < TSetupFile::MinimumSize || head.Bytes.size() < static_cast<std::size_t>(TSetupFile::MinimumSize))
    throw TSetupFile::TooShort(path, head.Size);
  std::array<std::uint8_t, 4> codes{};
  for (std::size_t k = 0; k < codes.size(); ++k) codes[k] = head.Bytes[TSetupFile::KeyAreaOffset + k];
  return codes;
}

std::string KeepError(const std::string& sourcePath, const std::string& folder, std::string reason) {
  // The system's words may end with a full stop; the sentence goes on.
  if (!reason.empty() && reason.back() == '.') reason.pop_back();
  return "Unable to keep a copy of the file \"" + sourcePath + "\", as it was read, in the folder \"" + folder +
         "\": " + reason + "; nothing was written to the file";
}

}  // namespace

namespace backup_platform {
std::string TemporaryName(unsigned long process, unsigned serial) {
  return std::string(kTemporaryStart) + std::to_string(process) + "-" + std::to_string(serial) +
         std::string(kTemporaryEnd);
}
}  // namespace backup_platform

std::string KeptCopyFileName(const TKeptCopyName& name) {
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d-%08lx", name.Time.Year, name.Time.Month,
                name.Time.Day, name.Time.Hour, name.Time.Minute, name.Time.Second,
                static_cast<unsigned long>(name.Checksum));
  return name.Source + stamp + name.Extension;
}

std::optional<TKeptCopyName> ParseKeptCopyFileName(std::string_view fileName) {
  const std::optional<TNameParts> parts = Parts(fileName);
  if (!parts) return std::nullopt;
  return TKeptCopyName{std::string(parts->Source), std::string(parts->Extension), parts->Time, parts->Checksum};
}

std::string TimeText(const TLocalTime& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.Year, time.Month, time.Day, time.Hour,
                time.Minute, time.Second);
  return text;
}

std::string BackupFolder() { return platform::DefaultFolder(); }

namespace {

struct TLastCopy {
  std::string Folder;
  std::uint32_t Checksum = 0;
  std::string Path;
};

std::mutex lastCopyMutex;
TLastCopy lastCopy;

std::optional<std::string> LastCopy(const std::string& folder, std::uint32_t checksum) {
  const std::lock_guard<std::mutex> lock(lastCopyMutex);
  if (lastCopy.Path.empty() || lastCopy.Folder != folder || lastCopy.Checksum != checksum) return std::nullopt;
  return lastCopy.Path;
}

const std::string& RememberCopy(const std::string& folder, std::uint32_t checksum, const std::string& path) {
  const std::lock_guard<std::mutex> lock(lastCopyMutex);
  lastCopy = {folder, checksum, path};
  return path;
}

}  // namespace

std::string KeepOriginal(const std::string& sourcePath, std::span<const std::uint8_t> image) {
  std::string folder;
  try {
    folder = BackupFolder();
  } catch (const EBackupError& e) {
    throw EBackupError("Unable to keep a copy of the file \"" + sourcePath + "\", as it was read: " + e.what() +
                       "; nothing was written to the file");
  }
  const std::uint32_t checksum = Crc32(image);
  TKeptCopyName name = CopyNameFor(FileNameOf(sourcePath), checksum);
  try {
    // The copy this process found or wrote last, when it is one of this
    // checksum and still holds these bytes (read again, as any candidate
    // is): a second save of the same file, the usual case, lists no folder.
    if (std::optional<std::string> last = LastCopy(folder, checksum)) {
      if (platform::HoldsExactly(*last, image)) return *last;
    }
    // Kept already, under any name: a copy whose name carries this checksum
    // and which holds these bytes. Nothing else in the folder is opened.
    // (No folder yet: it is made, and holds nothing.)
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08lx", static_cast<unsigned long>(checksum));
    std::optional<std::vector<platform::TEntry>> candidates = platform::Entries(folder, hex);
    if (!candidates) platform::MakeFolders(folder);
    for (const platform::TEntry& entry : candidates.value_or(std::vector<platform::TEntry>{})) {
      const std::optional<TNameParts> parts = Parts(entry.Name);
      if (!parts || parts->Checksum != checksum) continue;
      const std::string path = platform::Join(folder, entry.Name);
      if (platform::HoldsExactly(path, image)) return RememberCopy(folder, checksum, path);
    }
    // A copy is written: first what saves killed half-way left behind goes
    // (one of a process that still runs may be that save under way).
    const unsigned long self = platform::ProcessId();
    for (const platform::TEntry& entry :
         platform::Entries(folder, kTemporaryEnd).value_or(std::vector<platform::TEntry>{}))
      if (const std::optional<unsigned long> process = LeftBy(entry.Name))
        if (*process != self && !platform::ProcessRuns(*process)) platform::RemoveFile(platform::Join(folder, entry.Name));
    // Two copies made within the same second with the same checksum but
    // other bytes cannot share a name: the later one takes the next second.
    for (int later = 0; later < 60; ++later) {
      name.Time = platform::LocalTimeNow(later);
      const std::string entry = KeptCopyFileName(name);
      const std::string path = platform::Join(folder, entry);
      bool written = false;
      try {
        written = platform::WriteNewFile(folder, entry, image);
      } catch (const Exception& e) {
        throw Exception("the copy \"" + entry + "\" could not be written: " + e.what());
      }
      if (written || platform::HoldsExactly(path, image)) return RememberCopy(folder, checksum, path);
    }
    throw Exception("every name for the copy is taken");
  } catch (const EBackupError&) {
    throw;
  } catch (const Exception& e) {
    throw EBackupError(KeepError(sourcePath, folder, e.what()));
  }
}

std::vector<TKeptCopy> KeptCopies() {
  const std::string folder = BackupFolder();
  std::optional<std::vector<platform::TEntry>> entries;
  try {
    entries = platform::Entries(folder);
  } catch (const Exception& e) {
    throw EBackupError("Unable to read the folder of kept copies \"" + folder + "\": " + e.what());
  }
  std::vector<TKeptCopy> copies;
  for (const platform::TEntry& entry : entries.value_or(std::vector<platform::TEntry>{})) {
    const std::optional<TKeptCopyName> name = ParseKeptCopyFileName(entry.Name);
    if (!name) continue;
    TKeptCopy copy{platform::Join(folder, entry.Name), entry.Name, *name, ModelOfFile(entry.Name), std::nullopt, {}};
    // A link under a copy's name is no copy.
    if (!entry.Plain && !platform::IsPlainFile(copy.Path)) continue;
    try {
      copy.Keys = KeyCodes(copy.Path, platform::ReadHead(copy.Path, TSetupFile::MinimumSize, platform::TLinks::Refused));
    } catch (const Exception& e) {
      copy.Error = e.what();
    }
    copies.push_back(std::move(copy));
  }
  auto when = [](const TKeptCopy& c) {
    const TLocalTime& t = c.Name.Time;
    return std::tuple(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, c.FileName);
  };
  std::sort(copies.begin(), copies.end(), [&](const TKeptCopy& a, const TKeptCopy& b) { return when(a) < when(b); });
  return copies;
}

std::array<std::uint8_t, 4> ReadKeyCodes(const std::string& path) {
  return KeyCodes(path, platform::ReadHead(path, TSetupFile::MinimumSize, platform::TLinks::Followed));
}

std::array<std::uint8_t, 4> ReadKeptCopyKeyCodes(const std::string& fileName) {
  const std::string path = platform::Join(BackupFolder(), fileName);
  return KeyCodes(path, platform::ReadHead(path, TSetupFile::MinimumSize, platform::TLinks::Refused));
}

}  // namespace palvero
