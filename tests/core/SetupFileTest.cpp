// The setup file over the platform's own file stream (TFileStream,
// TPosixFileStream), on real files, with the fault seam where a disk cannot
// be made to fail.
#include "keys/SetupFile.h"
#include "support/BareSetupFile.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#endif

#include "keys/KeyFunctionTable.h"
#include "support/FaultyStream.h"
#include "support/TestFiles.h"
#include "base/Exceptions.h"

namespace palvero {
namespace {

using test::FaultyStream;
using test::Faults;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Linux: returns once another write would move the file's times (see
// PassTheFileTimes). Windows keeps other programs out of the open file and
// checks no times.
void PassTheTimes([[maybe_unused]] const std::string& path) {
#ifndef _WIN32
  test::PassTheFileTimes(path);
#endif
}

// Where other programs may write the open file, a save writes the key area only.
#ifdef _WIN32
constexpr bool kWritesOnlyTheKeyArea = false;
#else
constexpr bool kWritesOnlyTheKeyArea = true;
#endif

class SetupFileTest : public testing::Test {
 protected:
  std::string MakeFile(std::size_t size, std::vector<std::uint8_t> keys = test::kFactoryKeys) {
    original_ = test::SetupImage(size, keys);
    return test::MakeSetupFile(dir_, "SYSFTM300D.dat", size, keys);
  }
  void InjectFaults(Faults faults) { file_.SetStreamOpener(test::FaultyFileOpener(faults)); }
  TempDir dir_;
  TBareSetupFile file_;
  std::vector<std::uint8_t> original_;
};

TEST_F(SetupFileTest, LoadsEveryByteAndTheKeyCodes) {
  const std::string path = MakeFile(3000);
  file_.Open(path);
  EXPECT_TRUE(file_.IsOpen());
  EXPECT_FALSE(file_.Complete());
  EXPECT_EQ(file_.Size(), 3000);
  file_.Load();
  EXPECT_TRUE(file_.Complete());
  EXPECT_EQ(std::vector<std::uint8_t>(file_.SetupData().begin(), file_.SetupData().end()), original_);
  const auto& table = TKeyFunctionTable::ForModel(TRadioModel::FTM300);
  const char* shown[] = {"BUTTON OFF", "GM", "BUTTON OFF", "BUTTON OFF"};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(table.Name(*table.Decode(file_.KeyCode(k))), shown[k]);
}

TEST_F(SetupFileTest, SaveWithoutChangesIsByteIdentical) {
  const std::string path = MakeFile(200000);  // several blocks
  file_.Open(path);
  file_.Load();
  file_.WriteBack();
  file_.Close();
  EXPECT_EQ(ReadFileBytes(path), original_);
}

TEST_F(SetupFileTest, SaveChangesExactlyTheKeyBytes) {
  const std::string path = MakeFile(4096);
  const auto& ftm200 = TKeyFunctionTable::ForModel(TRadioModel::FTM200);
  file_.Open(path);
  file_.Load();
  file_.SetKeyCode(2, ftm200.Encode(15));  // P3 = SCAN
  file_.WriteBack();
  file_.Close();
  std::vector<std::uint8_t> expected = original_;
  expected[609] = 0xDE;
  EXPECT_EQ(ReadFileBytes(path), expected);
}

// Decoding and encoding through both tables: the codes of the file come back
// as their rows, and a saved row becomes its code at its key's offset only.
TEST_F(SetupFileTest, DecodesAndSavesTheKeysOfBothModels) {
  struct Case {
    TRadioModel model;
    std::vector<std::uint8_t> keys;
    std::vector<const char*> names;
    int key;
    const char* choose;
    std::uint8_t saved;
  };
  const Case cases[] = {
      {TRadioModel::FTM300, {0xDC, 0x17, 0xDC, 0xDC}, {"BUTTON OFF", "GM", "BUTTON OFF", "BUTTON OFF"}, 2, "SCAN", 0xDE},
      {TRadioModel::FTM300, {0x11, 0x12, 0x37, 0xF9}, {"DOWN", "UP", "CLUB CH LIST", "B (A/B)"}, 0, "REC", 0x36},
      {TRadioModel::FTM200, {0x11, 0x12, 0xDD, 0xEC}, {"UP", "DOWN", "REC", "PR SCAN"}, 2, "SCAN", 0xDE},
      {TRadioModel::FTM200, {0xDC, 0x17, 0xDC, 0xDC}, {"BUTTON OFF", "GM", "BUTTON OFF", "BUTTON OFF"}, 3, "DOWN", 0x12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choose);
    const std::string path = MakeFile(4096, c.keys);
    const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(c.model);
    file_.Open(path);
    file_.Load();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(table.Name(*table.Decode(file_.KeyCode(k))), c.names[k]);
    int row = 0;
    while (table.Name(row) != c.choose) ++row;
    file_.SetKeyCode(c.key, table.Encode(row));
    file_.WriteBack();
    file_.Close();
    std::vector<std::uint8_t> expected = original_;
    expected[607 + c.key] = c.saved;
    EXPECT_EQ(ReadFileBytes(path), expected);
  }
}

TEST_F(SetupFileTest, OpenFileIsHeldAgainstOtherProcesses) {
  const std::string path = MakeFile(1024);
  file_.Open(path);
  file_.Load();
  EXPECT_TRUE(test::HeldAgainstOtherPrograms(path));
  file_.Close();
  EXPECT_FALSE(test::HeldAgainstOtherPrograms(path));
}

TEST_F(SetupFileTest, OpeningAnotherFileReleasesTheFirst) {
  const std::string first = MakeFile(1024);
  const std::string second = dir_.File("other.dat");
  WriteFileBytes(second, test::SetupImage(2048));
  file_.Open(first);
  file_.Load();
  file_.Open(second);
  EXPECT_EQ(file_.Path(), second);
  EXPECT_FALSE(file_.Complete());
  EXPECT_FALSE(test::HeldAgainstOtherPrograms(first));
  EXPECT_TRUE(test::HeldAgainstOtherPrograms(second));
}

// The system's codes of the open errors below.
#ifdef _WIN32
constexpr TSystemError kNotFound = ERROR_FILE_NOT_FOUND, kNoFolder = ERROR_PATH_NOT_FOUND,
                       kDenied = ERROR_ACCESS_DENIED;
constexpr const char* kInMissingFolder = "no such folder\\SYSFTM200D.dat";
#else
constexpr TSystemError kNotFound = ENOENT, kNoFolder = ENOENT, kDenied = EACCES;
constexpr const char* kInMissingFolder = "no such folder/SYSFTM200D.dat";
#endif

// The open error names the path and ends with the system's own text for the
// error (worded differently on Windows and Wine), without a line break.
void ExpectOpenError(TSetupFile& file, const std::string& path, TSystemError code) {
  try {
    file.Open(path);
    FAIL() << "opened " << path;
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.ErrorCode(), code);
    EXPECT_EQ(std::string(e.what()), "Unable to open file \"" + path + "\": " + SystemErrorText(code));
    EXPECT_NE(SystemErrorText(code).back(), '\n');
  }
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(SetupFileTest, OpenErrors) {
  const std::string missing = dir_.File("SYSFTM200D.dat");
  ExpectOpenError(file_, missing, kNotFound);
  EXPECT_FALSE(test::FileExists(missing)) << "a missing file was created";
  ExpectOpenError(file_, dir_.File(kInMissingFolder), kNoFolder);

  // Another program holds it: refused in the platform's words.
  const std::string held = MakeFile(1024);
  test::HeldByAnotherProgram other(held);
  try {
    file_.Open(held);
    ADD_FAILURE() << "opened a file another program holds";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to open file \"" + held + "\": " + test::HeldByAnotherProgram::Reason());
  }
  EXPECT_FALSE(file_.IsOpen());
}

// Needs an ordinary user: root may write read-only files (and Wine lets it).
TEST_F(SetupFileTest, ReadOnlyFileIsRefused) {
  const std::string path = MakeFile(1024);
#ifdef _WIN32
  test::SetReadOnly(path, true);
  ExpectOpenError(file_, path, kDenied);
  test::SetReadOnly(path, false);
#else
  if (test::RunningAsRoot()) GTEST_SKIP() << "root may write any file: run as an ordinary user";
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ExpectOpenError(file_, path, kDenied);
#endif
  EXPECT_EQ(ReadFileBytes(path), original_);
}

TEST_F(SetupFileTest, FilesTooShortForTheKeyAreaAreRefused) {
  for (std::size_t size : {0u, 1u, 610u}) {
    const std::string path = MakeFile(size);
    try {
      file_.Open(path);
      ADD_FAILURE() << size << " bytes opened";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), "The file \"" + path + "\" is too short to hold the key settings: " +
                                           std::to_string(size) + " bytes, at least 611 are needed");
    }
    EXPECT_FALSE(file_.IsOpen());
    EXPECT_FALSE(test::HeldAgainstOtherPrograms(path)) << "still held";
    EXPECT_EQ(ReadFileBytes(path), original_);
  }
  const std::string path = MakeFile(611, {0x11, 0x12, 0x13, 0x14});
  file_.Open(path);
  file_.Load();
  EXPECT_EQ(file_.KeyCode(3), 0x14);
  file_.WriteBack();
  file_.Close();
  EXPECT_EQ(ReadFileBytes(path), original_);
}

class SetupFileReadFault : public SetupFileTest, public testing::WithParamInterface<std::int64_t> {};

TEST_P(SetupFileReadFault, LeavesTheFileHeldWithAnIncompleteImage) {
  const std::string path = MakeFile(200000);
  InjectFaults(Faults::ReadAt(GetParam()));
  file_.Open(path);
  try {
    file_.Load();
    FAIL() << "load went through";
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Stream read error");
  }
  EXPECT_TRUE(file_.IsOpen());
  EXPECT_FALSE(file_.Complete());
  EXPECT_THROW(file_.WriteBack(), Exception);
  EXPECT_TRUE(test::HeldAgainstOtherPrograms(path));
  file_.Close();
  EXPECT_FALSE(test::HeldAgainstOtherPrograms(path));
  EXPECT_EQ(ReadFileBytes(path), original_);
}

INSTANTIATE_TEST_SUITE_P(AtBlockEdgesAndKeys, SetupFileReadFault,
                         testing::Values(0, 1, 607, 610, 65535, 65536, 131072, 199999));

class SetupFileWriteFault : public SetupFileTest, public testing::WithParamInterface<std::int64_t> {};

TEST_P(SetupFileWriteFault, KeepsTheImageAndTheFileOpen) {
  const std::int64_t failAt = GetParam();
  const std::string path = MakeFile(200000);
  InjectFaults(Faults::WriteAt(failAt));
  file_.Open(path);
  file_.Load();
  const std::uint8_t keys[] = {0x11, 0x12, 0xDE, 0xF9};
  for (int k = 0; k < 4; ++k) file_.SetKeyCode(k, keys[k]);
  // A save that writes the key area only never reaches a fault past it.
  const bool reached = !kWritesOnlyTheKeyArea || failAt < 611;
  try {
    file_.WriteBack();
    if (reached) FAIL() << "write went through";
  } catch (const EWriteError& e) {
    EXPECT_TRUE(reached);
    EXPECT_STREQ(e.what(), "Stream write error");
  }
  EXPECT_TRUE(file_.IsOpen());
  EXPECT_TRUE(file_.Complete());
  file_.Close();

  // Written up to the fault with the image's bytes: the file's own outside the key area.
  std::vector<std::uint8_t> expected = original_;
  for (int k = 0; k < 4; ++k)
    if (607 + k < failAt) expected[607 + k] = keys[k];
  EXPECT_EQ(ReadFileBytes(path), expected);
}

INSTANTIATE_TEST_SUITE_P(AtBlockEdgesAndKeys, SetupFileWriteFault,
                         testing::Values(0, 1, 607, 609, 611, 65536, 131072, 199999));

TEST_F(SetupFileTest, FailedFlushIsAWriteErrorAndSavingAgainWritesEverything) {
  const std::string path = MakeFile(5000);
  InjectFaults(Faults::Flush());
  file_.Open(path);
  file_.Load();
  file_.SetKeyCode(0, 0x21);
  EXPECT_THROW(file_.WriteBack(), EWriteError);
  EXPECT_TRUE(file_.IsOpen());
  file_.Close();

  InjectFaults(Faults::WriteAt(608));
  file_.Open(path);
  file_.Load();
  file_.SetKeyCode(1, 0x22);
  EXPECT_THROW(file_.WriteBack(), EWriteError);
  InjectFaults(Faults::None());  // the next save goes through the healthy stream again
  file_.Open(path);
  file_.Load();
  file_.SetKeyCode(1, 0x22);
  file_.WriteBack();
  file_.Close();
  std::vector<std::uint8_t> expected = original_;
  expected[607] = 0x21;
  expected[608] = 0x22;
  EXPECT_EQ(ReadFileBytes(path), expected);
}

// What was written before a failed write or sync stays written; the file stays open.
TEST_F(SetupFileTest, AWriteOrSyncThatFailsIsAWriteErrorAndTheFileStaysOpen) {
  for (Faults faults : {Faults::WriteAt(609), Faults::Flush()}) {
    const std::string path = MakeFile(4096);
    file_.SetStreamOpener(test::FaultyFileOpener(faults));
    file_.Open(path);
    file_.Load();
    file_.SetKeyCode(1, 0x11);
    file_.SetKeyCode(2, 0xDE);
    try {
      file_.WriteBack();
      ADD_FAILURE() << "write went through";
    } catch (const EWriteError& e) {
      EXPECT_STREQ(e.what(), "Stream write error");
    }
    EXPECT_TRUE(file_.IsOpen());
    EXPECT_TRUE(file_.Complete());
    file_.Close();
    std::vector<std::uint8_t> expected = original_;
    expected[608] = 0x11;  // written before the fault, or before the failed sync
    if (!faults.WriteFailsAt) expected[609] = 0xDE;
    EXPECT_EQ(ReadFileBytes(path), expected);
  }
}

// The card drops out after the load: the check before the save cannot read
// the file again, and nothing is written.
TEST_F(SetupFileTest, ASaveWhoseCheckCannotReadTheFileWritesNothing) {
  const std::string path = MakeFile(300000);
  const auto lifted = std::make_shared<bool>(true);
  InjectFaults(Faults::ReadAt(270000).LiftedWhile(lifted));
  file_.Open(path);
  file_.Load();
  file_.SetKeyCode(2, 0xDE);
  *lifted = false;
  try {
    file_.WriteBack();
    ADD_FAILURE() << "saved without the check";
  } catch (const ECheckReadError& error) {
    EXPECT_EQ(std::string(error.what()),
              "The file \"" + path + "\" could not be read to check it before the save; nothing was written");
    EXPECT_EQ(error.Path(), path);
  }
  file_.Close();
  EXPECT_EQ(ReadFileBytes(path), original_);
}

// What a save of this program's own leaves is not taken for another program's
// write: a save after one that failed part way, or after one that went
// through, on the same open file, goes through.
TEST_F(SetupFileTest, TheNextSaveOnTheSameOpenFileFindsItsOwnWritesAndGoesThrough) {
  for (Faults faults : {Faults::WriteAt(609), Faults::Flush()}) {
    SCOPED_TRACE(faults.FlushFails ? "the sync failed" : "the write stopped at 609");
    const auto lifted = std::make_shared<bool>(false);
    const std::string path = MakeFile(4096);
    InjectFaults(faults.LiftedWhile(lifted));
    file_.Open(path);
    file_.Load();
    file_.SetKeyCode(1, 0x11);
    file_.SetKeyCode(2, 0xDE);
    PassTheTimes(path);
    EXPECT_THROW(file_.WriteBack(), EWriteError);

    *lifted = true;
    PassTheTimes(path);
    file_.WriteBack();
    file_.SetKeyCode(3, 0x12);
    PassTheTimes(path);
    file_.WriteBack();
    file_.Close();
    std::vector<std::uint8_t> expected = original_;
    expected[608] = 0x11;
    expected[609] = 0xDE;
    expected[610] = 0x12;
    EXPECT_EQ(ReadFileBytes(path), expected);
  }
}

#ifndef _WIN32
// Linux lets another program put a new file at the path of one held open
// here: the save refuses, and neither the new file nor the old one (renamed
// away) is written. (Windows refuses the rename while the file is open.)
TEST_F(SetupFileTest, ASaveOverAFileReplacedSinceTheOpenWritesNothing) {
  const std::string path = MakeFile(4096);
  file_.Open(path);
  file_.Load();
  file_.SetKeyCode(2, 0xDE);
  const std::string old = dir_.File("old.dat");
  ASSERT_EQ(std::rename(path.c_str(), old.c_str()), 0);
  const std::vector<std::uint8_t> replacement = test::SetupImage(4096, {1, 2, 3, 4});
  test::WriteFileBytes(path, replacement);

  EXPECT_THROW(file_.WriteBack(), EFileChangedError);
  EXPECT_TRUE(file_.IsOpen());
  file_.Close();
  EXPECT_EQ(ReadFileBytes(path), replacement);
  EXPECT_EQ(ReadFileBytes(old), original_);
}
// A program that keeps the file mapped and writes through the mapping: once
// its page is dirty, further writes move neither time, and only the bytes tell.
class MappedWriter {
 public:
  explicit MappedWriter(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CLOEXEC)) {
    if (fd_ == -1) throw std::runtime_error("cannot open " + path);
    bytes_ = static_cast<std::uint8_t*>(mmap(nullptr, kLength, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0));
    if (bytes_ == MAP_FAILED) throw std::runtime_error("cannot map " + path);
    bytes_[4000] ^= 0xFF;  // the page is written, and dirty, before the file is opened here
  }
  ~MappedWriter() {
    munmap(bytes_, kLength);
    close(fd_);
  }
  void Write(std::size_t offset, const std::vector<std::uint8_t>& bytes) {
    std::copy(bytes.begin(), bytes.end(), bytes_ + offset);
  }

 private:
  static constexpr std::size_t kLength = 4096;
  int fd_;
  std::uint8_t* bytes_ = nullptr;
};

// Another program writes the open file in place, keeping its inode and its
// length, after the load: the save finds out before it writes anything,
// whether the times tell or the bytes alone.
TEST_F(SetupFileTest, ASaveAfterAnotherProgramWroteTheFileInPlaceWritesNothing) {
  const std::vector<std::uint8_t> fourteen(14, 0x5A);
  struct Case {
    const char* what;
    std::function<void(const std::string& path, MappedWriter& mapped)> write;
  };
  const Case cases[] = {
      {"14 bytes at 0 and at 3000",
       [&](const std::string& path, MappedWriter&) {
         test::WriteInPlace(path, 0, fourteen);
         test::WriteInPlace(path, 3000, fourteen);
       }},
      {"the same, the modification time set back",
       [&](const std::string& path, MappedWriter&) {
         test::WriteInPlace(path, 0, fourteen, /*keepTimes=*/true);
         test::WriteInPlace(path, 3000, fourteen, /*keepTimes=*/true);
       }},
      {"another code for P2", [](const std::string& path, MappedWriter&) { test::WriteInPlace(path, 608, {0x11}); }},
      {"the bytes it held already, written again",
       [](const std::string& path, MappedWriter&) { test::WriteInPlace(path, 0, test::ReadFileBytes(path)); }},
      {"through a mapping, the times as they were",
       [&](const std::string&, MappedWriter& mapped) {
         mapped.Write(0, fourteen);
         mapped.Write(3000, fourteen);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = MakeFile(4096);
    auto mapped = std::make_unique<MappedWriter>(path);
    file_.Open(path);
    file_.Load();
    file_.SetKeyCode(2, 0xDE);  // P3: SCAN
    test::PassTheFileTimes(path);
    c.write(path, *mapped);
    const std::vector<std::uint8_t> theirs = ReadFileBytes(path);
    try {
      file_.WriteBack();
      ADD_FAILURE() << "saved over the other program's write";
    } catch (const EFileChangedError& error) {
      EXPECT_EQ(std::string(error.what()),
                "The file \"" + path + "\" was changed by another program since it was loaded; nothing was written. "
                "Open the file again to save your choices into it");
    }
    EXPECT_TRUE(file_.IsOpen());
    file_.Close();
    mapped.reset();
    EXPECT_EQ(ReadFileBytes(path), theirs);
  }
}

// Another program may write in the moment between the save's check and its
// own write: the save writes only the key area, and what the other program
// wrote elsewhere stays.
TEST_F(SetupFileTest, AWriteBetweenTheCheckAndTheSaveIsNotUndone) {
  const std::string path = MakeFile(4096);
  bool written = false;
  InjectFaults(Faults::WriteComesFirst([&] {
    if (!std::exchange(written, true)) test::WriteInPlace(path, 3000, {0x5A});
  }));
  file_.Open(path);
  file_.Load();
  file_.SetKeyCode(2, 0xDE);
  file_.WriteBack();
  file_.Close();
  std::vector<std::uint8_t> expected = original_;
  expected[609] = 0xDE;
  expected[3000] = 0x5A;
  EXPECT_EQ(ReadFileBytes(path), expected);
}
#endif

}  // namespace
}  // namespace palvero
