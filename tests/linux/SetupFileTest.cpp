// The setup file on Linux, through the stream it opens by default
// (TPosixFileStream) and the same fault seam as the Windows tests.
#include "keys/SetupFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

#include "base/Exceptions.h"
#include "keys/KeyFunctionTable.h"
#include "support/FaultyStream.h"
#include "support/Files.h"

namespace palvero {
namespace {

using test::Faults;
using test::ReadFileBytes;
using test::TLockAttempt;

class LinuxSetupFile : public testing::Test {
 protected:
  std::string MakeFile(std::size_t size, std::vector<std::uint8_t> keys = test::kFactoryKeys) {
    original_ = test::SetupImage(size, keys);
    return test::MakeSetupFile(dir_, "SYSFTM300D.dat", size, keys);
  }
  test::TempDir dir_;
  TSetupFile file_;
  std::vector<std::uint8_t> original_;
};

// Decoding and encoding through both tables: the codes of the file come back
// as their rows, and a saved row becomes its code at its key's offset only.
TEST_F(LinuxSetupFile, DecodesAndSavesTheKeysOfBothModels) {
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

TEST_F(LinuxSetupFile, FilesTooShortForTheKeyAreaAreRefusedAndLeftAlone) {
  for (std::size_t size : {0u, 610u}) {
    const std::string path = MakeFile(size);
    try {
      file_.Open(path);
      ADD_FAILURE() << size << " bytes opened";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), "The file \"" + path + "\" is too short to hold the key settings: " +
                                           std::to_string(size) + " bytes, at least 611 are needed");
    }
    EXPECT_FALSE(file_.IsOpen());
    EXPECT_EQ(test::LockFromOtherProcess(path), TLockAttempt::Locked) << "still held";
    EXPECT_EQ(ReadFileBytes(path), original_);
  }
}

TEST_F(LinuxSetupFile, AReadThatFailsLeavesTheFileHeldAndUnsavable) {
  const std::string path = MakeFile(200000);
  file_.SetStreamOpener(test::FaultyFileOpener(Faults::ReadAt(65536)));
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
  EXPECT_EQ(test::LockFromOtherProcess(path), TLockAttempt::Refused);
  file_.Close();
  EXPECT_EQ(test::LockFromOtherProcess(path), TLockAttempt::Locked);
  EXPECT_EQ(ReadFileBytes(path), original_);
}

TEST_F(LinuxSetupFile, AWriteOrSyncThatFailsIsAWriteErrorAndTheFileStaysOpen) {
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

// Another program put a new file at the path: the save refuses, and neither
// the new file nor the old one (renamed away) is written.
TEST_F(LinuxSetupFile, ASaveOverAFileReplacedSinceTheOpenWritesNothing) {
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
TEST_F(LinuxSetupFile, ASaveAfterAnotherProgramWroteTheFileInPlaceWritesNothing) {
  const std::vector<std::uint8_t> fourteen(14, 0x5A);
  struct Case {
    const char* what;
    std::function<void(const std::string& path, std::unique_ptr<MappedWriter>& mapped)> write;
  };
  const Case cases[] = {
      {"14 bytes at 0 and at 3000",
       [&](const std::string& path, auto&) {
         test::WriteInPlace(path, 0, fourteen);
         test::WriteInPlace(path, 3000, fourteen);
       }},
      {"the same, the modification time set back",
       [&](const std::string& path, auto&) {
         test::WriteInPlace(path, 0, fourteen, /*keepTimes=*/true);
         test::WriteInPlace(path, 3000, fourteen, /*keepTimes=*/true);
       }},
      {"another code for P2", [](const std::string& path, auto&) { test::WriteInPlace(path, 608, {0x11}); }},
      {"the bytes it held already, written again",
       [](const std::string& path, auto&) { test::WriteInPlace(path, 0, test::ReadFileBytes(path)); }},
      {"through a mapping, the times as they were",
       [&](const std::string&, auto& mapped) {
         mapped->Write(0, fourteen);
         mapped->Write(3000, fourteen);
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
    c.write(path, mapped);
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

// The card drops out after the load: the check before the save cannot read
// the file again, and nothing is written.
TEST_F(LinuxSetupFile, ASaveWhoseCheckCannotReadTheFileWritesNothing) {
  const std::string path = MakeFile(300000);
  const auto lifted = std::make_shared<bool>(true);
  file_.SetStreamOpener(test::FaultyFileOpener(Faults::ReadAt(270000).LiftedWhile(lifted)));
  file_.Open(path);
  file_.Load();
  file_.SetKeyCode(2, 0xDE);
  *lifted = false;
  try {
    file_.WriteBack();
    ADD_FAILURE() << "saved without the check";
  } catch (const EFileChangedError& error) {
    EXPECT_EQ(std::string(error.what()), "The file \"" + path +
                                             "\" could not be read to check it before the save; nothing was written. "
                                             "Open the file again to save your choices into it");
  }
  file_.Close();
  EXPECT_EQ(ReadFileBytes(path), original_);
}

// Another program may write in the moment between the save's check and its
// own write: the save writes only the key area, and what the other program
// wrote elsewhere stays.
TEST_F(LinuxSetupFile, AWriteBetweenTheCheckAndTheSaveIsNotUndone) {
  const std::string path = MakeFile(4096);
  bool written = false;
  file_.SetStreamOpener(test::FaultyFileOpener(Faults::WriteComesFirst([&] {
    if (!std::exchange(written, true)) test::WriteInPlace(path, 3000, {0x5A});
  })));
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

// What a save of this program's own leaves is not taken for another program's
// write: a save after one that failed part way, or after one that went
// through, on the same open file, goes through.
TEST_F(LinuxSetupFile, TheNextSaveOnTheSameOpenFileFindsItsOwnWritesAndGoesThrough) {
  for (Faults faults : {Faults::WriteAt(609), Faults::Flush()}) {
    SCOPED_TRACE(faults.FlushFails ? "the sync failed" : "the write stopped at 609");
    const auto lifted = std::make_shared<bool>(false);
    const std::string path = MakeFile(4096);
    file_.SetStreamOpener(test::FaultyFileOpener(faults.LiftedWhile(lifted)));
    file_.Open(path);
    file_.Load();
    file_.SetKeyCode(1, 0x11);
    file_.SetKeyCode(2, 0xDE);
    test::PassTheFileTimes(path);
    EXPECT_THROW(file_.WriteBack(), EWriteError);

    *lifted = true;
    test::PassTheFileTimes(path);
    file_.WriteBack();
    file_.SetKeyCode(3, 0x12);
    test::PassTheFileTimes(path);
    file_.WriteBack();
    file_.Close();
    std::vector<std::uint8_t> expected = original_;
    expected[608] = 0x11;
    expected[609] = 0xDE;
    expected[610] = 0x12;
    EXPECT_EQ(ReadFileBytes(path), expected);
  }
}

}  // namespace
}  // namespace palvero
