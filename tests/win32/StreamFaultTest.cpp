// Seeks and sizes that fail: the setup file reports the stream error of what
// it was doing and never writes anywhere but over its own image.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "base/FileStream.h"
#include "keys/SetupFile.h"
#include "support/BareSetupFile.h"
#include "support/FaultyStream.h"
#include "support/TestFiles.h"

namespace palvero {
namespace {

using test::FaultyStream;
using test::Faults;

TEST(FileStreamFaults, ASeekTheSystemRefusesIsReportedAndMovesNothing) {
  test::TempDir dir;
  const std::string path = dir.File("a.dat");
  test::WriteFileBytes(path, test::SetupImage(1000));
  TFileStream stream(path);
  ASSERT_TRUE(stream.SetPosition(600));
  EXPECT_FALSE(stream.SetPosition(-1));  // ERROR_NEGATIVE_SEEK, for real
  EXPECT_EQ(stream.Position(), 600);
  EXPECT_EQ(stream.Size(), 1000);
}

// A pipe opens like a file, but the system knows no size for it.
TEST(FileStreamFaults, ASizeTheSystemCannotTellRaisesTheOpenErrorOfThePath) {
  const std::string path = "\\\\.\\pipe\\palvero-size-" + std::to_string(GetCurrentProcessId());
  const std::wstring wide(path.begin(), path.end());
  HANDLE server = CreateNamedPipeW(wide.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  LARGE_INTEGER probe{};
  if (GetFileSizeEx(server, &probe)) {
    CloseHandle(server);
    GTEST_SKIP() << "this system answers a size for a pipe: a failing size cannot be caused here";
  }
  {
    TFileStream stream(path);
    try {
      const std::int64_t size = stream.Size();
      ADD_FAILURE() << "a pipe answered a size: " << size;
    } catch (const EFOpenError& error) {
      EXPECT_EQ(std::string(error.what()).rfind("Unable to open file \"" + path + "\": ", 0), 0u) << error.what();
    }
  }
  CloseHandle(server);
}

// A read beside the position's owner: the hex view reads so while the setup
// file's loads and saves work from the position.
TEST(FileStreamReadAt, ReadsAtTheOffsetAndLeavesThePositionWhereItWas) {
  test::TempDir dir;
  const std::string path = dir.File("a.dat");
  const auto image = test::SetupImage(1000);
  test::WriteFileBytes(path, image);
  TFileStream stream(path);
  ASSERT_TRUE(stream.SetPosition(100));
  struct {
    std::int64_t offset;
    std::size_t count, got;
  } const cases[] = {
      {600, 16, 16}, {0, 1, 1}, {990, 16, 10}, {1000, 16, 0}, {5000, 16, 0}, {-1, 16, 0}, {607, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    std::vector<std::uint8_t> buffer(16, 0xEE);
    EXPECT_EQ(stream.ReadAt(c.offset, buffer.data(), c.count), c.got);
    buffer.resize(c.got);
    if (c.got) {
      const auto from = image.begin() + static_cast<std::ptrdiff_t>(c.offset);
      EXPECT_EQ(buffer, std::vector<std::uint8_t>(from, from + static_cast<std::ptrdiff_t>(c.got)));
    }
    EXPECT_EQ(stream.Position(), 100);
  }
  // The next Read goes on from the owner's position.
  std::uint8_t next[4] = {};
  ASSERT_EQ(stream.Read(next, 4), 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(next, next + 4), std::vector<std::uint8_t>(image.begin() + 100, image.begin() + 104));
}

TEST(FaultyStreamReadAt, AReadFaultStopsAReadAtByItsOffsets) {
  test::TempDir dir;
  const std::string path = dir.File("a.dat");
  test::WriteFileBytes(path, test::SetupImage(1000));
  FaultyStream stream(std::make_unique<TFileStream>(path), Faults::ReadAt(608));
  std::uint8_t buffer[16];
  EXPECT_EQ(stream.ReadAt(600, buffer, 16), 8u);
  EXPECT_EQ(stream.ReadAt(608, buffer, 16), 0u);
  EXPECT_EQ(stream.ReadAt(700, buffer, 16), 0u);
  EXPECT_EQ(stream.ReadAt(0, buffer, 16), 16u);
  EXPECT_EQ(stream.Position(), 0);
}

class SetupFileSeekFaults : public testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("SYSFTM300D.dat");
    original_ = test::SetupImage(5000);
    test::WriteFileBytes(path_, original_);
    file_.SetStreamOpener([this](const std::string& path) {
      return std::make_unique<FaultyStream>(std::make_unique<TFileStream>(path), Faults::Seek(seekFails_));
    });
  }
  test::TempDir dir_;
  std::string path_;
  std::vector<std::uint8_t> original_;
  std::shared_ptr<bool> seekFails_ = std::make_shared<bool>(false);
  TBareSetupFile file_;
};

TEST_F(SetupFileSeekFaults, WhileLoadingItIsAReadError) {
  file_.Open(path_);
  *seekFails_ = true;
  EXPECT_THROW(file_.Load(), EReadError);
  EXPECT_FALSE(file_.Complete());
  EXPECT_THROW(file_.WriteBack(), Exception);  // nothing to write from
  file_.Close();
  EXPECT_EQ(test::ReadFileBytes(path_), original_);
}

// After the load the position stands at the end of the file: a write there
// would append a second image.
TEST_F(SetupFileSeekFaults, WhileSavingItIsAWriteErrorAndNothingIsWritten) {
  file_.Open(path_);
  file_.Load();
  file_.SetKeyCode(0, 0x1A);
  *seekFails_ = true;
  try {
    file_.WriteBack();
    ADD_FAILURE() << "the save went on after a failed seek";
  } catch (const EWriteError& error) {
    EXPECT_STREQ(error.what(), "Stream write error");
  }
  EXPECT_TRUE(file_.IsOpen());
  *seekFails_ = false;
  file_.Close();
  EXPECT_EQ(test::ReadFileBytes(path_), original_);
}

}  // namespace
}  // namespace palvero
