/*
 * Tests TSetupFile against real temporary files: opening, loading, reading and setting key bytes,
 * writing back, closing, and how each step fails. The fixture writes a setup image of a chosen
 * size, keeps its exact bytes in original_ for comparison after Close, and can swap in a stream
 * opener that fails a read, write or flush at a set position. Key k lives at byte 607 + k, so a
 * file needs at least 611 bytes.
 */
#include "keys/SetupFile.h"

#include <gtest/gtest.h>

#include "keys/KeyFunctionTable.h"
#include "support/FaultyStream.h"
#include "support/TestFiles.h"
#include "base/Exceptions.h"
#include "base/FileStream.h"

namespace palvero {
namespace {

using test::FaultyStream;
using test::Faults;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

class SetupFileTest : public testing::Test {
 protected:
  std::string MakeFile(std::size_t size, std::vector<std::uint8_t> keys = test::kFactoryKeys) {
    original_ = test::SetupImage(size, keys);
    return test::MakeSetupFile(dir_, "SYSFTM300D.dat", size, keys);
  }
  // The opener is used by the next Open, so the fault tests call this before opening.
  void InjectFaults(Faults faults) { file_.SetStreamOpener(test::FaultyFileOpener(faults)); }
  TempDir dir_;
  TSetupFile file_;
  std::vector<std::uint8_t> original_;
};

TEST_F(SetupFileTest, LoadsEveryByteAndTheKeyCodes) {
  const std::string path = MakeFile(3000);
  file_.Open(path);
  EXPECT_TRUE(file_.IsOpen());
  // Open only checks and holds the file; nothing is loaded until Load.
  EXPECT_FALSE(file_.Complete());
  EXPECT_EQ(file_.Size(), 3000);
  file_.Load();
  EXPECT_TRUE(file_.Complete());
  EXPECT_EQ(std::vector<std::uint8_t>(file_.SetupData().begin(), file_.SetupData().end()), original_);
  const auto& table = TKeyFunctionTable::ForModel(TRadioModel::FTM300);
  const char* shown[] = {"BUTTON OFF", "GM", "BUTTON OFF", "BUTTON OFF"};
  // The key bytes are decoded with the FTM-300 table and compared with the names of the factory
  // keys.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(table.Name(*table.Decode(file_.KeyCode(k))), shown[k]);
}

TEST_F(SetupFileTest, SaveWithoutChangesIsByteIdentical) {
  const std::string path = MakeFile(200000);  // several blocks
  file_.Open(path);
  file_.Load();
  // An unchanged image must come back byte for byte, including everything past the key area.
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
  // Key 2 sits at 607 + 2, so only byte 609 may differ.
  expected[609] = 0xDE;
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST_F(SetupFileTest, OpenFileIsHeldAgainstOtherProcesses) {
  const std::string path = MakeFile(1024);
  file_.Open(path);
  file_.Load();
  // While open, the file is held without sharing; after Close, another process opens it again (0).
  EXPECT_EQ(test::OpenFromOtherProcess(path), static_cast<unsigned long>(ERROR_SHARING_VIOLATION));
  file_.Close();
  EXPECT_EQ(test::OpenFromOtherProcess(path), 0u);
}

TEST_F(SetupFileTest, OpeningAnotherFileReleasesTheFirst) {
  const std::string first = MakeFile(1024);
  const std::string second = dir_.File("other.dat");
  WriteFileBytes(second, test::SetupImage(2048));
  file_.Open(first);
  file_.Load();
  // A second Open releases the first file and starts over unloaded.
  file_.Open(second);
  EXPECT_EQ(file_.Path(), second);
  EXPECT_FALSE(file_.Complete());
  EXPECT_EQ(test::OpenFromOtherProcess(first), 0u);
  EXPECT_EQ(test::OpenFromOtherProcess(second), static_cast<unsigned long>(ERROR_SHARING_VIOLATION));
}

// The open error names the path and ends with the system's own text for the
// error (worded differently on Windows and Wine), without a line break.
void ExpectOpenError(TSetupFile& file, const std::string& path, DWORD code) {
  try {
    file.Open(path);
    // FAIL returns from this helper only; the test goes on with the next check.
    FAIL() << "opened " << path;
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.ErrorCode(), code);
    EXPECT_EQ(std::string(e.what()), "Unable to open file \"" + path + "\": " + SystemErrorText(code));
    EXPECT_NE(SystemErrorText(code).back(), '\n');
  }
  // After a refused open, nothing is held.
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(SetupFileTest, OpenErrors) {
  const std::string missing = dir_.File("SYSFTM200D.dat");
  ExpectOpenError(file_, missing, ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(test::FileExists(missing)) << "a missing file was created";
  ExpectOpenError(file_, dir_.File("no such folder\\SYSFTM200D.dat"), ERROR_PATH_NOT_FOUND);

  const std::string held = MakeFile(1024);
  // A stream kept open on the same file for the rest of the test causes the sharing violation.
  TFileStream other(held);
  ExpectOpenError(file_, held, ERROR_SHARING_VIOLATION);
}

// Needs an ordinary user: Wine lets root write read-only files.
TEST_F(SetupFileTest, ReadOnlyFileIsRefused) {
  const std::string path = MakeFile(1024);
  test::SetReadOnly(path, true);
  ExpectOpenError(file_, path, ERROR_ACCESS_DENIED);
  test::SetReadOnly(path, false);
  EXPECT_EQ(ReadFileBytes(path), original_);
}

TEST_F(SetupFileTest, FilesTooShortForTheKeyAreaAreRefused) {
  // Each size is short of the 611 bytes that the last key byte (610) needs: 610 bytes miss exactly
  // one.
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
    // A refused file must be released again and left untouched.
    EXPECT_EQ(test::OpenFromOtherProcess(path), 0u) << "still held";
    EXPECT_EQ(ReadFileBytes(path), original_);
  }
  // 611 bytes is the smallest accepted size: key 3 is its last byte, at 610.
  const std::string path = MakeFile(611, {0x11, 0x12, 0x13, 0x14});
  file_.Open(path);
  file_.Load();
  EXPECT_EQ(file_.KeyCode(3), 0x14);
  file_.WriteBack();
  file_.Close();
  EXPECT_EQ(ReadFileBytes(path), original_);
}

class SetupFileReadFault : public SetupFileTest, public testing::WithParamInterface<std::int64_t> {};

// A load that fails leaves the file held but incomplete, and WriteBack then refuses, so a partial
// image never reaches the disk.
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
  EXPECT_EQ(test::OpenFromOtherProcess(path), static_cast<unsigned long>(ERROR_SHARING_VIOLATION));
  file_.Close();
  EXPECT_EQ(ReadFileBytes(path), original_);
}

// Positions: the first bytes, both ends of the key area, either side of a block edge, and the last
// byte.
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
  try {
    file_.WriteBack();
    FAIL() << "write went through";
  } catch (const EWriteError& e) {
    EXPECT_STREQ(e.what(), "Stream write error");
  }
  EXPECT_TRUE(file_.IsOpen());
  EXPECT_TRUE(file_.Complete());
  file_.Close();

  // Written up to the fault with the image's bytes: the file's own outside the key area.
  std::vector<std::uint8_t> expected = original_;
  // For example, with failAt 609, keys 0 and 1 (bytes 607 and 608) were written, while 609 and 610
  // keep the file's bytes; with failAt 0 the file is unchanged.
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
  // Byte 607 keeps the 0x21 of the first save, which reached the file although its flush failed;
  // byte 608 comes from the last save.
  std::vector<std::uint8_t> expected = original_;
  expected[607] = 0x21;
  expected[608] = 0x22;
  EXPECT_EQ(ReadFileBytes(path), expected);
}

}  // namespace
}  // namespace palvero
