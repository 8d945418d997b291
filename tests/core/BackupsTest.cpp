// The card's originals kept before a save, on both platforms: real files, a
// backup folder the environment points at a temporary one, and saves through
// TSetupFile as every front end makes them.
#include "keys/Backups.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <string>
#include <vector>

#include "keys/SetupFile.h"
#include "support/BareSetupFile.h"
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

TEST(KeptCopyNames, TheChecksumIsTheCrc32OfZipAndPng) {
  const std::string text = "123456789";
  EXPECT_EQ(Crc32({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}), 0xCBF43926u);
  EXPECT_EQ(Crc32({}), 0u);
}

TEST(KeptCopyNames, SayTheFileTheLocalTimeAndTheChecksum) {
  const TKeptCopyName name{"SYSFTM300D", ".dat", {2026, 12, 17, 14, 30, 12}, 0x1a2b3c4d};
  EXPECT_EQ(KeptCopyFileName(name), "SYSFTM300D-20261217-143012-1a2b3c4d.dat");
  struct Case {
    const char* fileName;
    const char* source;
    const char* extension;
  };
  for (const Case& c : {Case{"SYSFTM300D-20261217-143012-1a2b3c4d.dat", "SYSFTM300D", ".dat"},
                        Case{"my-radio.v2-20260101-000000-00000000.DAT", "my-radio.v2", ".DAT"},
                        Case{"noext-20260101-235959-0000abcd", "noext", ""}}) {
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
                            "SYSFTM300D-20261217-143012-1a2b3c4.dat", "SYSFTM300D_20261217_143012_1a2b3c4d.dat"})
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
  EXPECT_THROW(KeepOriginal(dir_.File("SYSFTM300D.dat"), test::SetupImage(800)), EBackupError);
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
