// The card's originals kept before a save, on both platforms: real files, a
// backup folder the environment points at a temporary one, and saves through
// TSetupFile as every front end makes them.
#include "keys/Backups.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "keys/SetupFile.h"
#include "support/BareSetupFile.h"
#ifdef _WIN32
#include "base/Utf.h"
#endif
#include "keys/SetupFileName.h"
#include "support/BackupHome.h"
#include "support/FaultyStream.h"

namespace palvero {
namespace {

using test::ReadFileBytes;
using test::ScopedBackupHome;

#ifdef _WIN32
constexpr char kCard[] = "E:\\card\\";
constexpr char kSeparator[] = "\\";
#else
constexpr char kCard[] = "/media/card/";
constexpr char kSeparator[] = "/";
#endif

// CRC-32 a bit at a time, as its definition reads.
std::uint32_t BitByBitCrc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

TEST(KeptCopyNames, TheChecksumIsTheCrc32OfZipAndPng) {
  const std::string text = "123456789";
  EXPECT_EQ(Crc32({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}), 0xCBF43926u);
  EXPECT_EQ(Crc32({}), 0u);
  // Every length up to a few blocks and past the large ones, from any
  // alignment: the fast ways meet the definition at their every edge.
  std::vector<std::uint8_t> bytes((1 << 20) + 64);
  std::uint32_t seed = 12345;
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  const std::span<const std::uint8_t> all(bytes);
  for (std::size_t length = 0; length <= 600; ++length)
    for (std::size_t from : {0, 1, 7}) {
      const auto part = all.subspan(from, length);
      ASSERT_EQ(Crc32(part), BitByBitCrc32(part)) << length << " bytes from " << from;
    }
  for (std::size_t length : {1023, 4096, 4096 + 15, 65536 + 63, 1 << 20})
    for (std::size_t from : {0, 3, 16}) {
      const auto part = all.subspan(from, length);
      EXPECT_EQ(Crc32(part), BitByBitCrc32(part)) << length << " bytes from " << from;
    }
  EXPECT_EQ(Crc32(std::vector<std::uint8_t>(4096, 0)), BitByBitCrc32(std::vector<std::uint8_t>(4096, 0)));
  EXPECT_EQ(Crc32(std::vector<std::uint8_t>(4096, 0xFF)), BitByBitCrc32(std::vector<std::uint8_t>(4096, 0xFF)));
}

TEST(KeptCopyNames, SayTheFileTheLocalTimeAndTheChecksum) {
  const TKeptCopyName name{"SYSFTM300D", ".dat", {2026, 12, 17, 14, 30, 12}, 0x1a2b3c4d};
  EXPECT_EQ(KeptCopyFileName(name), "SYSFTM300D-20261217-143012-1a2b3c4d.dat");
  struct Case {
    const char* fileName;
    const char* source;
    const char* extension;
  };
  // Read from the end: the source may hold dots and dashes, begin with a dot
  // or look like a copy's name itself; the extension may hold dashes.
  for (const Case& c : {Case{"SYSFTM300D-20261217-143012-1a2b3c4d.dat", "SYSFTM300D", ".dat"},
                        Case{"my-radio.v2-20260101-000000-00000000.DAT", "my-radio.v2", ".DAT"},
                        Case{"noext-20260101-235959-0000abcd", "noext", ""},
                        Case{".SYSFTM300D-20261217-143012-1a2b3c4d.dat", ".SYSFTM300D", ".dat"},
                        Case{"SYSFTM300D-20261217-143012-1a2b3c4d.dat-old", "SYSFTM300D", ".dat-old"},
                        Case{".profile-20261217-143012-1a2b3c4d", ".profile", ""},
                        Case{"club.v-2-20261217-143012-1a2b3c4d.x-20260101-000000-00000000", "club.v-2",
                             ".x-20260101-000000-00000000"},
                        Case{"a-20260101-000000-00000000-20261217-143012-1a2b3c4d", "a-20260101-000000-00000000", ""}}) {
    SCOPED_TRACE(c.fileName);
    const std::optional<TKeptCopyName> parsed = ParseKeptCopyFileName(c.fileName);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Source, c.source);
    EXPECT_EQ(parsed->Extension, c.extension);
    EXPECT_EQ(KeptCopyFileName(*parsed), c.fileName);
  }
  const std::optional<TKeptCopyName> parsed = ParseKeptCopyFileName("SYSFTM300D-20261217-143012-1a2b3c4d.dat");
  EXPECT_EQ(parsed->Time, (TLocalTime{2026, 12, 17, 14, 30, 12}));
  EXPECT_EQ(parsed->Checksum, 0x1a2b3c4du);
  EXPECT_EQ(TimeText(parsed->Time), "2026-12-17 14:30:12");
  for (const char* other : {"SYSFTM300D.dat", "-20261217-143012-1a2b3c4d.dat",
                            "SYSFTM300D-20261317-143012-1a2b3c4d.dat", "SYSFTM300D-20261217-250000-1a2b3c4d.dat",
                            "SYSFTM300D-20261217-1430-1a2b3c4d.dat", "SYSFTM300D-20261217-143012-1A2B3C4D.dat",
                            "SYSFTM300D-20261217-143012-1a2b3c4.dat", "SYSFTM300D_20261217_143012_1a2b3c4d.dat",
                            // copies being written, now and as earlier versions named them
                            ".palvero-4242-0.tmp", ".palvero-4242-12345678.tmp",
                            ".SYSFTM300D-20261217-143012-1a2b3c4d.dat.4242.tmp"})
    EXPECT_FALSE(ParseKeptCopyFileName(other)) << other;
}

TEST(KeptCopyNames, TheModelComesFromTheSetupFilesNameInAnyCaseOrFromACopyOfIt) {
  struct Case {
    std::string name;
    std::optional<TRadioModel> model;
  };
  const Case cases[] = {
      {"SYSFTM300D.dat", TRadioModel::FTM300},
      {std::string(kCard) + "sysftm200d.DAT", TRadioModel::FTM200},
      {"SYSFTM200D-20261217-143012-1a2b3c4d.dat", TRadioModel::FTM200},
      {"sysftm300d-20261217-143012-1a2b3c4d.Dat", TRadioModel::FTM300},
      {"club.dat", std::nullopt},
      {"SYSFTM300D.dat.bak", std::nullopt},
      {"xSYSFTM300D.dat", std::nullopt},
      {"SYSFTM300D", std::nullopt},
      {std::string(kCard) + "SYSFTM300D.dat" + kSeparator + "club.dat", std::nullopt},
      {"club-20261217-143012-1a2b3c4d.dat", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ModelOfFile(c.name), c.model) << c.name;
  EXPECT_EQ(SetupFileName(TRadioModel::FTM200), "SYSFTM200D.dat");
}

// Where the copies go when the environment names no usable folder of its own.
TEST(BackupFolder, FollowsThePlatformsFolderForProgramData) {
#ifdef _WIN32
  {
    ScopedBackupHome home("C:\\users\\someone\\AppData\\Local");
    EXPECT_EQ(BackupFolder(), "C:\\users\\someone\\AppData\\Local\\PALVERO\\Backups");
  }
  test::TempDir profile;
  test::ScopedVariable user("USERPROFILE", profile.Path());
  for (const char* unusable : {"", "relative\\folder"}) {
    ScopedBackupHome home(unusable);
    EXPECT_EQ(BackupFolder(), profile.Path() + "\\AppData\\Local\\PALVERO\\Backups") << unusable;
  }
#else
  {
    ScopedBackupHome home("/home/someone/data");
    EXPECT_EQ(BackupFolder(), "/home/someone/data/PALVERO/backups");
  }
  const char* home = std::getenv("HOME");
  ASSERT_TRUE(home && home[0] == '/');
  // A relative XDG_DATA_HOME is ignored, as the XDG base directories say.
  for (const char* unusable : {"", "relative/data"}) {
    ScopedBackupHome data(unusable);
    EXPECT_EQ(BackupFolder(), std::string(home) + "/.local/share/PALVERO/backups") << unusable;
  }
#endif
}

class Keeping : public testing::Test {
 protected:
  std::vector<std::uint8_t> Kept(std::size_t index) { return ReadFileBytes(home_.File(home_.Files().at(index))); }

  ScopedBackupHome home_;
  test::TempDir dir_;
};

TEST_F(Keeping, OneCopyPerContentUnderAnyName) {
  const std::vector<std::uint8_t> a = test::SetupImage(4096), b = test::SetupImage(4096, {1, 2, 3, 4});
  const std::string first = KeepOriginal(dir_.File("SYSFTM300D.dat"), a);
  ASSERT_EQ(home_.Files().size(), 1u);
  EXPECT_EQ(first, home_.File(home_.Files()[0]));
  const std::optional<TKeptCopyName> name = ParseKeptCopyFileName(home_.Files()[0]);
  ASSERT_TRUE(name) << home_.Files()[0];
  EXPECT_EQ(name->Source, "SYSFTM300D");
  EXPECT_EQ(name->Extension, ".dat");
  EXPECT_EQ(name->Checksum, Crc32(a));
  EXPECT_GE(name->Time.Year, 2024);
  EXPECT_EQ(ReadFileBytes(first), a);

  EXPECT_EQ(KeepOriginal(dir_.File("SYSFTM300D.dat"), a), first);
  EXPECT_EQ(KeepOriginal(dir_.File("club.dat"), a), first) << "the same bytes under another name";
  const std::string second = KeepOriginal(dir_.File("SYSFTM300D.dat"), b);
  EXPECT_NE(second, first);
  EXPECT_EQ(home_.Files().size(), 2u);
  EXPECT_EQ(ReadFileBytes(second), b);

  // A copy changed since (its name still carries a's checksum) is not a's.
  test::WriteFileBytes(first, b);
  const std::string third = KeepOriginal(dir_.File("SYSFTM300D.dat"), a);
  EXPECT_NE(third, first);
  EXPECT_EQ(home_.Files().size(), 3u);
  EXPECT_EQ(ReadFileBytes(third), a);
  // The copies are listed oldest first, with their keys.
  const std::vector<TKeptCopy> copies = palvero::KeptCopies();
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_EQ(copies.back().Path, third);
  for (const TKeptCopy& copy : copies) {
    EXPECT_EQ(copy.Model, TRadioModel::FTM300);
    ASSERT_TRUE(copy.Keys) << copy.Error;
  }
  EXPECT_EQ(*copies.back().Keys, (std::array<std::uint8_t, 4>{0xDC, 0x17, 0xDC, 0xDC}));

  // Found by the checksum its name carries, and only then by its bytes: a's
  // bytes under a name that carries another checksum are no copy of a.
  TKeptCopyName renamed = *ParseKeptCopyFileName(copies.back().FileName);
  renamed.Checksum ^= 1;
  test::WriteFileBytes(home_.File(KeptCopyFileName(renamed)), a);
  test::WriteFileBytes(third, b);
  const std::string fourth = KeepOriginal(dir_.File("SYSFTM300D.dat"), a);
  EXPECT_NE(fourth, home_.File(KeptCopyFileName(renamed)));
  EXPECT_EQ(ReadFileBytes(fourth), a);
  EXPECT_EQ(home_.Files().size(), 5u);
}

// Under a name that carries the checksum of a's bytes: what is not exactly
// a's bytes in a plain file is no copy of a, and nothing there stops the save.
TEST_F(Keeping, OnlyAPlainFileHoldingExactlyTheBytesIsTheirCopy) {
  const std::vector<std::uint8_t> a = test::SetupImage(4096);
  std::vector<std::uint8_t> longer = a, shorter = a, other = a;
  longer.push_back(0);
  shorter.pop_back();
  other[4000] ^= 1;
  KeepOriginal(dir_.File("club.dat"), test::SetupImage(700));  // makes the folder
  std::vector<std::string> planted;
  auto plantedName = [&] {
    planted.push_back(KeptCopyFileName({"SYSFTM300D", ".dat", {2025, 1, 1, 0, 0, static_cast<int>(planted.size())},
                                        Crc32(a)}));
    return home_.File(planted.back());
  };
  for (const std::vector<std::uint8_t>* bytes : {&longer, &shorter, &other}) test::WriteFileBytes(plantedName(), *bytes);
  // a folder under such a name
#ifdef _WIN32
  ASSERT_TRUE(CreateDirectoryW(Widen(plantedName()).c_str(), nullptr));
#else
  ASSERT_EQ(mkdir(plantedName().c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(plantedName().c_str(), 0600), 0);  // a pipe, which no one writes
#endif
  const std::string kept = KeepOriginal(dir_.File("SYSFTM300D.dat"), a);
  for (const std::string& name : planted) EXPECT_NE(kept, home_.File(name)) << name;
  EXPECT_EQ(ReadFileBytes(kept), a);
  EXPECT_EQ(KeepOriginal(dir_.File("SYSFTM300D.dat"), a), kept);
}

// The copy found last is taken again only while it still holds the bytes:
// one changed, cut or taken away since is no copy, and another is found or
// written.
TEST_F(Keeping, TheCopyFoundLastCountsOnlyWhileItHoldsTheBytes) {
  const std::vector<std::uint8_t> a = test::SetupImage(4096);
  const std::string first = KeepOriginal(dir_.File("SYSFTM300D.dat"), a);
  ASSERT_EQ(KeepOriginal(dir_.File("SYSFTM300D.dat"), a), first);
  std::vector<std::uint8_t> changed = a;
  changed[100] ^= 1;
  std::vector<std::uint8_t> cut(a.begin(), a.end() - 1);
  for (const std::vector<std::uint8_t>* now : {&changed, &cut}) {
    const std::string last = KeepOriginal(dir_.File("SYSFTM300D.dat"), a);
    test::WriteFileBytes(last, *now);
    const std::string kept = KeepOriginal(dir_.File("SYSFTM300D.dat"), a);
    EXPECT_NE(kept, last);
    EXPECT_EQ(ReadFileBytes(kept), a);
  }
  const std::string last = KeepOriginal(dir_.File("SYSFTM300D.dat"), a);
  std::filesystem::remove(std::filesystem::u8path(last));
  const std::string kept = KeepOriginal(dir_.File("SYSFTM300D.dat"), a);
  EXPECT_EQ(ReadFileBytes(kept), a);
  EXPECT_EQ(home_.Files().size(), 3u);  // first (changed), the second (cut), the third
}

TEST_F(Keeping, EveryNameGetsOneCopyPerContentListedAsItsOwn) {
  const std::string names[] = {".SYSFTM300D.dat", "SYSFTM300D.dat-old", ".profile", "radio.v-2",
                               "x-20260101-000000-00000000.dat"};
  std::set<std::string> listed;
  for (std::size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(names[i]);
    const std::vector<std::uint8_t> image = test::SetupImage(800 + i);
    const std::string first = KeepOriginal(dir_.File(names[i]), image);
    EXPECT_EQ(KeepOriginal(dir_.File(names[i]), image), first) << "kept again";
    EXPECT_EQ(home_.Files().size(), i + 1);
  }
  for (const TKeptCopy& copy : palvero::KeptCopies()) listed.insert(copy.Name.Source + copy.Name.Extension);
  EXPECT_EQ(listed, std::set<std::string>(std::begin(names), std::end(names)));
}

// A file name may be 255 bytes; the copy's adds 26 to it.
std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

TEST_F(Keeping, ALongNameIsCutInItsSourceWhileTheTimeTheChecksumAndTheExtensionStayWhole) {
  struct Case {
    std::string name, extension;
  } const cases[] = {
      {std::string(250, 'A') + ".dat", ".dat"},
      {Repeated("\xC4\x85", 124) + ".dat", ".dat"},      // a letter of two bytes, not cut in half
      {"x" + Repeated("\xE2\x82\xAC", 83) + ".dat", ".dat"},  // of three
      {std::string(255, 'b'), ""},
      {"a." + std::string(252, 'x'), ""},  // an extension too long to keep: the name is all source
  };
  std::size_t size = 700;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 12) + "... (" + std::to_string(c.name.size()) + " bytes)");
    const std::vector<std::uint8_t> image = test::SetupImage(++size);
    const std::string kept = KeepOriginal(dir_.File(c.name), image);
    const std::string name(FileNameOf(kept));
    EXPECT_LE(name.size(), 255u);
    EXPECT_GE(name.size(), 253u);
    const std::optional<TKeptCopyName> parsed = ParseKeptCopyFileName(name);
    ASSERT_TRUE(parsed) << name;
    EXPECT_EQ(parsed->Checksum, Crc32(image));
    EXPECT_EQ(parsed->Extension, c.extension);
    EXPECT_EQ(c.name.compare(0, parsed->Source.size(), parsed->Source), 0) << "the name's beginning";
    EXPECT_NE(static_cast<unsigned char>(c.name[parsed->Source.size()]) & 0xC0, 0x80) << "cut inside a letter";
    EXPECT_EQ(KeepOriginal(dir_.File(c.name), image), kept) << "found again";
    EXPECT_EQ(ReadKeyCodes(kept), (std::array<std::uint8_t, 4>{0xDC, 0x17, 0xDC, 0xDC}));
  }
  EXPECT_EQ(palvero::KeptCopies().size(), std::size(cases));
}

// Another process of the test program: running while the object lives, or
// ended once End returns.
class OtherProcess {
 public:
#ifdef _WIN32
  OtherProcess() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_list_tests";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                        &startup, &process))
      throw std::runtime_error("cannot start another process");
    CloseHandle(process.hThread);
    process_ = process.hProcess;
    id_ = process.dwProcessId;
  }
  ~OtherProcess() {
    End();
    CloseHandle(process_);
  }
  void End() {
    TerminateProcess(process_, 0);
    WaitForSingleObject(process_, INFINITE);
  }
#else
  OtherProcess() : id_(static_cast<unsigned long>(fork())) {
    if (id_ == 0) {
      pause();
      _exit(0);
    }
  }
  ~OtherProcess() { End(); }
  void End() {
    if (ended_) return;
    kill(static_cast<pid_t>(id_), SIGKILL);
    waitpid(static_cast<pid_t>(id_), nullptr, 0);
    ended_ = true;
  }
#endif
  std::string Id() const { return std::to_string(id_); }
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

 private:
#ifdef _WIN32
  HANDLE process_ = nullptr;
#else
  bool ended_ = false;
#endif
  unsigned long id_ = 0;
};

// A save killed while it writes its copy leaves the copy under its temporary
// name; no copy is listed from it, and the next save takes it away, unless
// the process that wrote it still runs.
TEST_F(Keeping, WhatKilledSavesLeftBehindIsTakenAwayOnceTheirProcessIsGone) {
  KeepOriginal(dir_.File("SYSFTM300D.dat"), test::SetupImage(700));  // makes the folder
  OtherProcess running, ended;
  ended.End();
  struct Case {
    std::string name;
    bool stays;
  } const cases[] = {
      {".palvero-" + ended.Id() + "-0.tmp", false},
      {".palvero-" + ended.Id() + "-17.tmp", false},
      {".SYSFTM300D-20261217-143012-1a2b3c4d.dat." + ended.Id() + ".tmp", false},  // as earlier versions named it
      {".palvero-" + running.Id() + "-0.tmp", true},
      {".palvero-" + ended.Id() + ".tmp", true},
      {"notes-" + ended.Id() + "-0.tmp", true},
  };
  for (const Case& c : cases) test::WriteFileBytes(home_.File(c.name), test::SetupImage(700));
  EXPECT_EQ(palvero::KeptCopies().size(), 1u);
  KeepOriginal(dir_.File("SYSFTM300D.dat"), test::SetupImage(800));
  for (const Case& c : cases) EXPECT_EQ(test::FileExists(home_.File(c.name)), c.stays) << c.name;
  EXPECT_EQ(palvero::KeptCopies().size(), 2u);
}

// The names a copy of these bytes kept from SYSFTM300D.dat could take from
// a few seconds ago to a few seconds on.
std::vector<std::string> NamesAround(std::uint32_t checksum) {
  std::vector<std::string> names;
  const std::time_t now = std::time(nullptr);
  for (int second = -2; second <= 5; ++second) {
    const std::time_t then = now + second;
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &then);
#else
    localtime_r(&then, &local);
#endif
    names.push_back(KeptCopyFileName({"SYSFTM300D", ".dat",
                                      {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                       local.tm_min, local.tm_sec},
                                      checksum}));
  }
  return names;
}

// A symbolic link at link to target; false when the system makes none.
bool MakeLink(const std::string& target, const std::string& link) {
#ifdef _WIN32
  // Wine's CreateSymbolicLinkW answers TRUE and makes nothing: what is there tells.
  CreateSymbolicLinkW(Widen(link).c_str(), Widen(target).c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  const DWORD attributes = GetFileAttributesW(Widen(link).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
#else
  return symlink(target.c_str(), link.c_str()) == 0;
#endif
}

// Whether path is a link itself (not followed), or a plain file itself.
bool IsLink(const std::string& path) {
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
#else
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
#endif
}
bool IsPlainFile(const std::string& path) {
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY));
#else
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
#endif
}

// A link in the folder under a copy's name, pointing at the card's file, is
// no copy: not found, not followed to compare, not written through, not listed.
TEST_F(Keeping, ALinkUnderACopysNameIsNoCopy) {
  const std::string path = test::MakeSetupFile(dir_, "SYSFTM300D.dat", 4096, {0xDC, 0x17, 0xDC, 0xE6});
  const std::vector<std::uint8_t> original = ReadFileBytes(path);
  KeepOriginal(dir_.File("club.dat"), test::SetupImage(700));  // makes the folder
  std::vector<std::string> links = NamesAround(Crc32(original));
  links.push_back(KeptCopyFileName({"SYSFTM300D", ".dat", {2025, 1, 1, 0, 0, 0}, Crc32(original)}));
  for (const std::string& link : links)
    if (!MakeLink(path, home_.File(link)))
      GTEST_SKIP() << "the system made no symbolic link (Wine makes none, and shows a Unix one as the file it points at)";

  TBareSetupFile file;
  file.Open(path);
  file.Load();
  file.SetKeyCode(2, 0xDE);
  file.WriteBack();
  file.Close();

  const std::vector<TKeptCopy> copies = palvero::KeptCopies();
  ASSERT_EQ(copies.size(), 2u);
  const TKeptCopy& kept = copies[0].Name.Checksum == Crc32(original) ? copies[0] : copies[1];
  EXPECT_EQ(kept.Name.Checksum, Crc32(original));
  EXPECT_TRUE(IsPlainFile(kept.Path)) << kept.Path;
  EXPECT_EQ(ReadFileBytes(kept.Path), original);
  for (const std::string& link : links) EXPECT_TRUE(IsLink(home_.File(link))) << link;
  // Named as the listing names it: the copy's keys, and none through a link.
  EXPECT_EQ(ReadKeptCopyKeyCodes(kept.FileName), (std::array<std::uint8_t, 4>{0xDC, 0x17, 0xDC, 0xE6}));
  EXPECT_THROW(ReadKeptCopyKeyCodes(links.back()), EFOpenError);
  std::vector<std::uint8_t> saved = original;
  saved[609] = 0xDE;
  EXPECT_EQ(ReadFileBytes(path), saved);
}

TEST_F(Keeping, AFolderThatCannotBeMadeStopsTheKeepingAndIsNamed) {
  test::WriteFileBytes(dir_.File("a-file"), {1, 2, 3});
  ScopedBackupHome blocked(dir_.File("a-file"));  // no folder can be made inside a file
  const std::string source = dir_.File("SYSFTM300D.dat");
  try {
    KeepOriginal(source, test::SetupImage(700));
    FAIL() << "kept";
  } catch (const EBackupError& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("Unable to keep a copy of the file \"" + source + "\", as it was read, in the folder \"" +
                        blocked.Folder() + "\": "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("; nothing was written to the file"), std::string::npos) << text;
  }
  EXPECT_EQ(ReadFileBytes(dir_.File("a-file")), (std::vector<std::uint8_t>{1, 2, 3}));
}

#ifndef _WIN32
TEST_F(Keeping, AFolderWithoutRightsStopsTheKeepingAndLeavesNothingBehind) {
  if (test::RunningAsRoot()) GTEST_SKIP() << "root may write into any folder";
  KeepOriginal(dir_.File("SYSFTM300D.dat"), test::SetupImage(700));  // makes the folder
  ASSERT_EQ(chmod(home_.Folder().c_str(), 0500), 0);
  try {
    KeepOriginal(dir_.File("SYSFTM300D.dat"), test::SetupImage(800));
    ADD_FAILURE() << "kept";
  } catch (const EBackupError& e) {
    // What failed is the copy, and why.
    EXPECT_NE(std::string(e.what()).find("\": the copy \"SYSFTM300D-"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(".dat\" could not be written: Permission denied; nothing was written to "
                                         "the file"),
              std::string::npos)
        << e.what();
  }
  ASSERT_EQ(chmod(home_.Folder().c_str(), 0700), 0);
  EXPECT_EQ(home_.Files().size(), 1u);
}
#endif

TEST_F(Keeping, ASaveKeepsTheFileAsItWasReadOncePerContent) {
  const std::string path = test::MakeSetupFile(dir_, "SYSFTM300D.dat", 4096, {0xDC, 0x17, 0xDC, 0xE6});
  const std::vector<std::uint8_t> original = ReadFileBytes(path);
  TBareSetupFile file;
  file.Open(path);
  file.Load();
  file.SetKeyCode(2, 0xDE);
  file.WriteBack();
  file.Close();
  ASSERT_EQ(home_.Files().size(), 1u);
  EXPECT_EQ(Kept(0), original) << "the copy holds the keys as they were read";
  std::vector<std::uint8_t> saved = original;
  saved[609] = 0xDE;
  EXPECT_EQ(ReadFileBytes(path), saved);

  // The file as it is now is kept at its first save, however often it is saved.
  file.Open(path);
  file.Load();
  file.SetKeyCode(3, 0x17);
  file.WriteBack();
  file.SetKeyCode(3, 0x18);
  file.WriteBack();
  file.Close();
  ASSERT_EQ(home_.Files().size(), 2u);
  EXPECT_TRUE(Kept(0) == saved || Kept(1) == saved);

  // The original put back on the card is kept already.
  test::WriteFileBytes(path, original);
  file.Open(path);
  file.Load();
  file.WriteBack();
  file.Close();
  EXPECT_EQ(home_.Files().size(), 2u);
}

TEST_F(Keeping, TheCopyIsMadeBeforeTheFirstByteIsWritten) {
  const std::string path = test::MakeSetupFile(dir_, "SYSFTM200D.dat", 2048);
  const std::vector<std::uint8_t> original = ReadFileBytes(path);
  TBareSetupFile file;
  file.SetStreamOpener(test::FaultyFileOpener(test::Faults::WriteAt(0)));
  file.Open(path);
  file.Load();
  file.SetKeyCode(0, 0x11);
  EXPECT_THROW(file.WriteBack(), EWriteError);
  file.Close();
  ASSERT_EQ(home_.Files().size(), 1u);
  EXPECT_EQ(Kept(0), original);
  EXPECT_EQ(ReadFileBytes(path), original);
}

TEST_F(Keeping, ACopyThatCannotBeKeptStopsTheSaveWithTheFileUnchanged) {
  const std::string path = test::MakeSetupFile(dir_, "SYSFTM300D.dat", 4096);
  const std::vector<std::uint8_t> original = ReadFileBytes(path);
  TBareSetupFile file;
  file.Open(path);
  file.Load();
  file.SetKeyCode(2, 0xDE);
  test::WriteFileBytes(dir_.File("a-file"), {1});
  {
    ScopedBackupHome blocked(dir_.File("a-file"));
    try {
      file.WriteBack();
      FAIL() << "saved without a copy";
    } catch (const EBackupError& e) {
      EXPECT_NE(std::string(e.what()).find(blocked.Folder()), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(file.IsOpen());
  EXPECT_TRUE(file.Complete());
  EXPECT_EQ(file.KeyCode(2), 0xDE) << "the choice survives the refused save";
  // Once a copy can be kept, the same save goes through.
  file.WriteBack();
  file.Close();
  ASSERT_EQ(home_.Files().size(), 1u);
  EXPECT_EQ(Kept(0), original);
  std::vector<std::uint8_t> saved = original;
  saved[609] = 0xDE;
  EXPECT_EQ(ReadFileBytes(path), saved);

  // Refused, it leaves the file as it was (read once it is let go: Windows
  // lets no one read a file held open).
  file.Open(path);
  file.Load();
  file.SetKeyCode(3, 0x11);
  {
    ScopedBackupHome blocked(dir_.File("a-file"));
    EXPECT_THROW(file.WriteBack(), EBackupError);
  }
  file.Close();
  EXPECT_EQ(ReadFileBytes(path), saved);
  EXPECT_EQ(home_.Files().size(), 1u);
}

TEST_F(Keeping, KeyCodesAreReadFromSetupFilesAndCopiesAlike) {
  const std::string path = test::MakeSetupFile(dir_, "SYSFTM300D.dat", 611, {0x11, 0xE6, 0xDE, 0xF9});
  EXPECT_EQ(ReadKeyCodes(path), (std::array<std::uint8_t, 4>{0x11, 0xE6, 0xDE, 0xF9}));
  const std::string kept = KeepOriginal(path, ReadFileBytes(path));
  EXPECT_EQ(ReadKeyCodes(kept), (std::array<std::uint8_t, 4>{0x11, 0xE6, 0xDE, 0xF9}));
  EXPECT_EQ(ReadKeptCopyKeyCodes(std::string(FileNameOf(kept))), (std::array<std::uint8_t, 4>{0x11, 0xE6, 0xDE, 0xF9}));
  const std::string shorter = test::MakeSetupFile(dir_, "short.dat", 610);
  try {
    ReadKeyCodes(shorter);
    FAIL() << "read";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "The file \"" + shorter +
                                         "\" is too short to hold the key settings: 610 bytes, at least 611 are needed");
  }
  EXPECT_THROW(ReadKeyCodes(dir_.File("missing.dat")), EFOpenError);
}

}  // namespace
}  // namespace palvero
