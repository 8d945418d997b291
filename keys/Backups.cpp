#include "Backups.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "keys/BackupPlatform.h"
#include "keys/SetupFile.h"
#include "keys/SetupFileName.h"

namespace palvero {
namespace {

namespace platform = backup_platform;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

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

std::string KeepError(const std::string& sourcePath, const std::string& folder, const std::string& reason) {
  return "Unable to keep a copy of the file \"" + sourcePath + "\", as it was read, in the folder \"" + folder +
         "\": " + reason + "; nothing was written to the file";
}

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t byte : bytes) crc = kCrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::string KeptCopyFileName(const TKeptCopyName& name) {
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d-%08lx", name.Time.Year, name.Time.Month,
                name.Time.Day, name.Time.Hour, name.Time.Minute, name.Time.Second,
                static_cast<unsigned long>(name.Checksum));
  return name.Source + stamp + name.Extension;
}

std::optional<TKeptCopyName> ParseKeptCopyFileName(std::string_view fileName) {
  // SOURCE-YYYYMMDD-HHMMSS-xxxxxxxx[.EXT], where SOURCE may hold dashes and dots.
  TKeptCopyName name;
  std::string_view rest = fileName;
  const std::size_t dot = rest.rfind('.');
  const std::size_t dash = rest.rfind('-');
  if (dot != std::string_view::npos && (dash == std::string_view::npos || dot > dash)) {
    name.Extension = std::string(rest.substr(dot));
    rest = rest.substr(0, dot);
  }
  constexpr std::size_t kStamp = 1 + 8 + 1 + 6 + 1 + 8;  // -YYYYMMDD-HHMMSS-xxxxxxxx
  if (rest.size() <= kStamp) return std::nullopt;
  const std::string_view stamp = rest.substr(rest.size() - kStamp);
  if (stamp[0] != '-' || stamp[9] != '-' || stamp[16] != '-') return std::nullopt;
  const std::string_view date = stamp.substr(1, 8), time = stamp.substr(10, 6);
  const std::optional<std::uint32_t> checksum = LowerHex(stamp.substr(17));
  if (!Digits(date) || !Digits(time) || !checksum) return std::nullopt;
  name.Source = std::string(rest.substr(0, rest.size() - kStamp));
  name.Time = {Number(date.substr(0, 4)), Number(date.substr(4, 2)), Number(date.substr(6, 2)),
               Number(time.substr(0, 2)), Number(time.substr(2, 2)), Number(time.substr(4, 2))};
  const TLocalTime& t = name.Time;
  if (t.Month < 1 || t.Month > 12 || t.Day < 1 || t.Day > 31 || t.Hour > 23 || t.Minute > 59 || t.Second > 60)
    return std::nullopt;
  name.Checksum = *checksum;
  return name;
}

std::string TimeText(const TLocalTime& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.Year, time.Month, time.Day, time.Hour,
                time.Minute, time.Second);
  return text;
}

std::string BackupFolder() { return platform::DefaultFolder(); }

std::string KeepOriginal(const std::string& sourcePath, std::span<const std::uint8_t> image) {
  std::string folder;
  try {
    folder = BackupFolder();
  } catch (const EBackupError& e) {
    throw EBackupError("Unable to keep a copy of the file \"" + sourcePath + "\", as it was read: " + e.what() +
                       "; nothing was written to the file");
  }
  TKeptCopyName name;
  const std::string fileName(FileNameOf(sourcePath));
  const std::size_t dot = fileName.rfind('.');
  name.Source = dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
  name.Extension = dot == std::string::npos || dot == 0 ? std::string() : fileName.substr(dot);
  try {
    platform::MakeFolders(folder);
    // Kept already, under any name: a copy of the same size holding these
    // bytes. (Copies of one radio's file differ in the key bytes, early in
    // the file: a comparison stops there.)
    for (const platform::TEntry& entry : platform::Files(folder).value_or(std::vector<platform::TEntry>{})) {
      if (entry.Size != image.size() || !ParseKeptCopyFileName(entry.Name)) continue;
      const std::string path = platform::Join(folder, entry.Name);
      if (platform::HoldsExactly(path, image)) return path;
    }
    name.Checksum = Crc32(image);
    // Two copies made within the same second with the same checksum but
    // other bytes cannot share a name: the later one takes the next second.
    for (int later = 0; later < 60; ++later) {
      name.Time = platform::LocalTimeNow(later);
      const std::string entry = KeptCopyFileName(name);
      const std::string path = platform::Join(folder, entry);
      if (platform::WriteNewFile(folder, entry, image)) return path;
      if (platform::HoldsExactly(path, image)) return path;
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
    entries = platform::Files(folder);
  } catch (const Exception& e) {
    throw EBackupError("Unable to read the folder of kept copies \"" + folder + "\": " + e.what());
  }
  std::vector<TKeptCopy> copies;
  for (const platform::TEntry& entry : entries.value_or(std::vector<platform::TEntry>{})) {
    const std::optional<TKeptCopyName> name = ParseKeptCopyFileName(entry.Name);
    if (!name) continue;
    TKeptCopy copy{platform::Join(folder, entry.Name), entry.Name, *name, ModelOfFile(entry.Name), std::nullopt, {}};
    try {
      copy.Keys = ReadKeyCodes(copy.Path);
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
  const platform::THead head = platform::ReadHead(path, TSetupFile::MinimumSize);
  if (head.Size < TSetupFile::MinimumSize || head.Bytes.size() < static_cast<std::size_t>(TSetupFile::MinimumSize))
    throw TSetupFile::TooShort(path, head.Size);
  std::array<std::uint8_t, 4> codes{};
  for (std::size_t k = 0; k < codes.size(); ++k) codes[k] = head.Bytes[TSetupFile::KeyAreaOffset + k];
  return codes;
}

}  // namespace palvero
