// The setup file's stream on Linux: an existing regular file, read and
// written in place, locked against programs that lock, and checked before
// each save for what Linux lets other programs do to an open file.
#include "base/PosixFileStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include "base/Exceptions.h"
#include "support/TestFiles.h"

namespace palvero {
namespace {

using test::TempDir;

std::string OpenError(const std::string& path) {
  try {
    TPosixFileStream stream(path);
  } catch (const EFOpenError& error) {
    return error.what();
  }
  return "(opened)";
}

TEST(PosixFileStream, ReadsAndWritesInPlaceWithoutMovingOnReadAt) {
  TempDir dir;
  const std::string path = test::MakeSetupFile(dir, "SYSFTM300D.dat", 1000);
  TPosixFileStream stream(path);
  EXPECT_EQ(stream.Size(), 1000);

  std::uint8_t byte = 0;
  ASSERT_TRUE(stream.SetPosition(609));
  ASSERT_EQ(stream.ReadAt(607, &byte, 1), 1u);
  EXPECT_EQ(byte, 0xDC);
  EXPECT_EQ(stream.Position(), 609);  // pread leaves the position alone
  EXPECT_EQ(stream.ReadAt(1000, &byte, 1), 0u);
  EXPECT_EQ(stream.ReadAt(-1, &byte, 1), 0u);
  EXPECT_FALSE(stream.SetPosition(-1));
  EXPECT_EQ(stream.Position(), 609);

  const std::uint8_t scan = 0xDE;
  ASSERT_EQ(stream.Write(&scan, 1), 1u);
  EXPECT_TRUE(stream.Flush());
  std::vector<std::uint8_t> expected = test::SetupImage(1000);
  expected[609] = 0xDE;
  EXPECT_EQ(test::ReadFileBytes(path), expected);
}

TEST(PosixFileStream, AFailedOpenGivesThePathAndTheSystemsTextAndCreatesNothing) {
  TempDir dir;
  const std::string missing = dir.File("SYSFTM300D.dat");
  EXPECT_EQ(OpenError(missing), "Unable to open file \"" + missing + "\": " + std::strerror(ENOENT));
  EXPECT_FALSE(test::FileExists(missing));
  EXPECT_EQ(OpenError(dir.Path()), "Unable to open file \"" + dir.Path() + "\": " + std::strerror(EISDIR));
}

TEST(PosixFileStream, AFileWithoutWriteRightsIsRefused) {
  if (test::RunningAsRoot()) GTEST_SKIP() << "root may write any file: run as an ordinary user (scripts/test.sh does)";
  TempDir dir;
  const std::string path = test::MakeSetupFile(dir, "SYSFTM300D.dat", 1000);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_EQ(OpenError(path), "Unable to open file \"" + path + "\": " + std::strerror(EACCES));
}

// A FIFO would make the load wait for ever, a device would read what it likes.
TEST(PosixFileStream, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  TempDir dir;
  const std::string fifo = dir.File("SYSFTM300D.dat");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(OpenError(fifo), "Unable to open file \"" + fifo + "\": It is not a regular file");
  EXPECT_EQ(OpenError("/dev/zero"), "Unable to open file \"/dev/zero\": It is not a regular file");
}

// Every kind of lock another program may ask for: fcntl's, lockf's and flock's.
TEST(PosixFileStream, TheOpenFileIsLockedAgainstProgramsThatLock) {
  TempDir dir;
  const std::string path = test::MakeSetupFile(dir, "SYSFTM300D.dat", 1000);
  {
    TPosixFileStream stream(path);
    for (test::TLockKind kind : test::kEveryLockKind)
      EXPECT_EQ(test::LockFromOtherProcess(path, kind), test::TLockAttempt::Refused) << test::LockKindName(kind);
    // A second open here is another open file description: refused as well.
    EXPECT_EQ(OpenError(path), "Unable to open file \"" + path + "\": " + TPosixFileStream::HeldByAnotherProgram);
  }
  for (test::TLockKind kind : test::kEveryLockKind)
    EXPECT_EQ(test::LockFromOtherProcess(path, kind), test::TLockAttempt::Locked) << test::LockKindName(kind);
}

TEST(PosixFileStream, AFileAnotherProgramHoldsLockedIsRefusedInPlainWords) {
  TempDir dir;
  const std::string path = test::MakeSetupFile(dir, "SYSFTM300D.dat", 1000);
  for (test::TLockKind kind : test::kEveryLockKind) {
    SCOPED_TRACE(test::LockKindName(kind));
    {
      test::OtherProcessLock other(path, kind);
      EXPECT_EQ(OpenError(path), "Unable to open file \"" + path +
                                     "\": Another program holds this file open and locked; close it there, "
                                     "then open it here again");
    }
    EXPECT_EQ(OpenError(path), "(opened)");
  }
}

// What other programs can do to a file that is open here, and what the check
// before a save then says. Nothing of it is written.
TEST(PosixFileStream, VerifyIdentityTellsAFileThatIsNoLongerTheOneOpened) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path, const std::string& dir)> change;
    const char* says;  // nullptr: still the same file
    bool remembered = false;  // RememberState after the change: the file as it now is is the one expected
  };
  const Case cases[] = {
      {"untouched", [](const std::string&, const std::string&) {}, nullptr},
      {"rewritten in place, same length",
       [](const std::string& path, const std::string&) { test::WriteFileBytes(path, test::SetupImage(1000, {1, 2, 3, 4})); },
       "was changed by another program since it was loaded"},
      {"written in place, its modification time set back",
       [](const std::string& path, const std::string&) { test::WriteInPlace(path, 0, {1, 2, 3}, /*keepTimes=*/true); },
       "was changed by another program since it was loaded"},
      {"rewritten, then taken as it now is",
       [](const std::string& path, const std::string&) { test::WriteFileBytes(path, test::SetupImage(1000, {1, 2, 3, 4})); },
       nullptr, true},
      {"deleted", [](const std::string& path, const std::string&) { ASSERT_EQ(unlink(path.c_str()), 0); },
       "was deleted by another program"},
      {"moved away",
       [](const std::string& path, const std::string& dir) { ASSERT_EQ(rename(path.c_str(), (dir + "/moved").c_str()), 0); },
       "is no longer there"},
      {"replaced by a rename over it",
       [](const std::string& path, const std::string& dir) {
         test::WriteFileBytes(dir + "/new", test::SetupImage(1000));
         ASSERT_EQ(rename((dir + "/new").c_str(), path.c_str()), 0);
       },
       "was replaced by another file"},
      {"cut short", [](const std::string& path, const std::string&) { ASSERT_EQ(truncate(path.c_str(), 100), 0); },
       "is now 100 bytes long, it was 1000"},
      {"lengthened", [](const std::string& path, const std::string&) { ASSERT_EQ(truncate(path.c_str(), 2000), 0); },
       "is now 2000 bytes long, it was 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = test::MakeSetupFile(dir, "SYSFTM300D.dat", 1000);
    TPosixFileStream stream(path);
    test::PassTheFileTimes(path);
    c.change(path, dir.Path());
    if (c.remembered) stream.RememberState();
    if (!c.says) {
      EXPECT_NO_THROW(stream.VerifyIdentity());
      continue;
    }
    try {
      stream.VerifyIdentity();
      ADD_FAILURE() << "no error";
    } catch (const EFileChangedError& error) {
      const std::string text = error.what();
      EXPECT_EQ(text.rfind("The file \"" + path + "\" ", 0), 0u) << text;
      EXPECT_NE(text.find(c.says), std::string::npos) << text;
      EXPECT_NE(text.find("nothing was written"), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace palvero
