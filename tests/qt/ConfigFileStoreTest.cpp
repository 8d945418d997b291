// The stored model and language on Linux: a real file in a real configuration
// folder (XDG_CONFIG_HOME pointed at a temporary one), read and written by the
// same passes as the registry on Windows.
#include "preferences/ConfigFileStore.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/Exceptions.h"
#include "support/TestFiles.h"

namespace palvero {
namespace {

// The window as the passes see it: what they ran, and the checked entries.
struct FakeWindow {
  std::vector<std::string> ran;
  std::string model = Ftm300Token, language = EnglishToken;
  TSettingsCommands Commands() {
    return {{{Ftm200Token, [this] { ran.push_back("FTM 200"), model = Ftm200Token; }},
             {Ftm300Token, [this] { ran.push_back("FTM 300"), model = Ftm300Token; }}},
            {{EnglishToken, [this] { ran.push_back("English"), language = EnglishToken; }},
             {PolishToken, [this] { ran.push_back("Polski"), language = PolishToken; }}},
            [this] { return model; },
            [this] { return language; }};
  }
};

class ConfigFileStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old) saved_ = old;
    setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
    path_ = config_.File("PALVERO/PALVERO.conf");
  }
  void TearDown() override {
    if (saved_)
      setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  void Store(const std::string& text) {
    std::filesystem::create_directories(config_.File("PALVERO"));
    std::ofstream(path_, std::ios::binary) << text;
    test::GiveATimeOfItsOwn(path_);
  }
  std::string Stored() {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> ReadWith(const std::string& text) {
    Store(text);
    FakeWindow window;
    TConfigFileStore store;
    EXPECT_NO_THROW(ReadSettings(window.Commands(), store));
    return window.ran;
  }

  test::TempDir config_;
  std::string path_;
  std::optional<std::string> saved_;
};

TEST_F(ConfigFileStoreTest, LivesInTheUsersConfigurationFolder) {
  EXPECT_EQ(TConfigFileStore::DefaultPath(), path_);
  const std::string home = std::string(std::getenv("HOME")) + "/.config/PALVERO/PALVERO.conf";
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(TConfigFileStore::DefaultPath(), home);
  // The XDG base directory rules ignore a relative folder.
  for (const char* relative : {"", "config", "./config", "../config", "~/.config"}) {
    setenv("XDG_CONFIG_HOME", relative, 1);
    EXPECT_EQ(TConfigFileStore::DefaultPath(), home) << '"' << relative << '"';
  }
}

// Started in the folder of the radio's files with a relative XDG_CONFIG_HOME,
// the window keeps its settings in ~/.config and puts nothing beside them.
TEST_F(ConfigFileStoreTest, ARelativeConfigurationFolderLeavesTheCurrentFolderAlone) {
  test::TempDir home, card;
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  const std::filesystem::path savedFolder = std::filesystem::current_path();
  setenv("HOME", home.Path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", "settings", 1);
  std::filesystem::current_path(card.Path());
  FakeWindow window;
  window.language = PolishToken;
  {
    TConfigFileStore store;
    EXPECT_NO_THROW(WriteSettings(window.Commands(), store));
  }
  std::filesystem::current_path(savedFolder);
  setenv("HOME", savedHome.c_str(), 1);
  EXPECT_TRUE(std::filesystem::is_empty(card.Path())) << "the settings went into the current folder";
  EXPECT_TRUE(test::FileExists(home.File(".config/PALVERO/PALVERO.conf")));
}

// Whatever text is stored reads back as that text: separators, blanks at the
// ends, quotes, backslashes, control characters, a leading @, any letter.
TEST_F(ConfigFileStoreTest, AnyTextReadsBackAsWritten) {
  const std::string texts[] = {
      "menuitem13", "", "a, b", "a;b=c", " padded ", "say \"x\"", "back\\slash\\", "tab\tline\nend\r",
      std::string("nul\0" "0af", 7), "\x01" "Ffe", "@Variant(1)", "@@x", "@", "zażółć ☺ 𝄞", "%41", "#hash",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    {
      TConfigFileStore writer;
      ASSERT_TRUE(writer.BeginWrite());
      writer.WriteString("Model", text);
      writer.WriteString("Odd name/1 ż", text);
      ASSERT_NO_THROW(writer.EndWrite());
    }
    TConfigFileStore reader;
    ASSERT_TRUE(reader.BeginRead());
    EXPECT_EQ(reader.ReadString("Model"), text);
    EXPECT_EQ(reader.ReadString("Odd name/1 ż"), text);
  }
}

TEST_F(ConfigFileStoreTest, FirstStartReadsNothingAndTheCloseStoresTheDefaults) {
  FakeWindow window;
  {
    TConfigFileStore store;
    ReadSettings(window.Commands(), store);
  }
  EXPECT_TRUE(window.ran.empty());
  EXPECT_FALSE(test::FileExists(config_.File("PALVERO"))) << "reading made the folder";
  {
    TConfigFileStore store;
    WriteSettings(window.Commands(), store);
  }
  EXPECT_EQ(Stored(), "[General]\nLang=EN\nModel=menuitem16\n");
}

TEST_F(ConfigFileStoreTest, TheStoredModelAndThenTheLanguageAreApplied) {
  struct Case {
    const char* stored;
    std::vector<std::string> ran;
  };
  const Case cases[] = {
      {"[General]\nModel=menuitem13\nLang=PL\n", {"FTM 200", "Polski"}},
      {"[General]\nLang=EN\nModel=menuitem16\n", {"FTM 300", "English"}},
      {"[General]\nModel=MENUITEM13\nLang=pl\n", {}},            // exact tokens only
      {"[General]\nModel=menuitem13\n", {"FTM 200"}},
      {"[General]\nModel=a, b\nLang=PL\n", {"Polski"}},          // a list is no text: only the language
      {"[General]\nModel=menuitem13\nLang=PL, EN\n", {"FTM 200"}},
      {"Model=menuitem13\n[Other]\nLang=PL\n", {"FTM 200"}},     // values of another section are not ours
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(ReadWith(c.stored), c.ran);
  }
}

TEST_F(ConfigFileStoreTest, ADamagedOrForeignFileReadsAsTheDefaultsAndIsReplacedAtClose) {
  const std::string damaged[] = {
      std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe[General", 28),
      "[General\nModel=menuitem13\n\n=\n[[[\n",
      std::string(100000, '\0'),
      "\xef\xbb\xbf[General]\nModel=\"menuitem13\nLang=\\",
  };
  for (const std::string& text : damaged) {
    SCOPED_TRACE(testing::PrintToString(text.substr(0, 20)));
    const std::vector<std::string> ran = ReadWith(text);
    for (const std::string& command : ran) EXPECT_NE(command, "Polski");
    FakeWindow window;
    window.model = Ftm200Token;
    window.language = PolishToken;
    TConfigFileStore writer;
    ASSERT_NO_THROW(WriteSettings(window.Commands(), writer));
    FakeWindow next;
    TConfigFileStore reader;
    ReadSettings(next.Commands(), reader);
    EXPECT_EQ(next.ran, (std::vector<std::string>{"FTM 200", "Polski"}));
  }
}

TEST_F(ConfigFileStoreTest, AnUnreadableFileReadsAsTheDefaults) {
  if (test::RunningAsRoot()) GTEST_SKIP() << "root reads any file: run as an ordinary user (scripts/test.sh does)";
  Store("[General]\nModel=menuitem13\nLang=PL\n");
  ASSERT_EQ(chmod(path_.c_str(), 0), 0);
  FakeWindow window;
  TConfigFileStore store;
  EXPECT_NO_THROW(ReadSettings(window.Commands(), store));
  EXPECT_TRUE(window.ran.empty());
}

// The file is replaced whole through a new file and a rename: never half of one.
TEST_F(ConfigFileStoreTest, AWriteReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  Store("[General]\nModel=menuitem16\nLang=EN\n");
  ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
  struct stat before {};
  ASSERT_EQ(stat(path_.c_str(), &before), 0);
  FakeWindow window;
  window.language = PolishToken;
  TConfigFileStore store;
  WriteSettings(window.Commands(), store);
  struct stat after {};
  ASSERT_EQ(stat(path_.c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino) << "written in place";
  EXPECT_EQ(after.st_mode & 07777, 0640u) << "the file's rights";
  EXPECT_EQ(Stored(), "[General]\nLang=PL\nModel=menuitem16\n");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(config_.File("PALVERO"))) ++files;
  EXPECT_EQ(files, 1);
}

// A write killed half-way leaves its new file behind: the next write takes
// away those of processes that are gone, and leaves a running one's alone.
TEST_F(ConfigFileStoreTest, AWriteTakesAwayTheNewFilesOfKilledWrites) {
  Store("[General]\nModel=menuitem16\nLang=EN\n");
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string killed = path_ + "." + std::to_string(gone) + "-0.new";
  const std::string running = path_ + "." + std::to_string(getppid()) + "-0.new";
  const std::string other = config_.File("PALVERO/notes." + std::to_string(gone) + "-0.new");
  for (const std::string& file : {killed, running, other}) test::WriteFileBytes(file, {'x'});
  FakeWindow window;
  TConfigFileStore store;
  WriteSettings(window.Commands(), store);
  EXPECT_FALSE(test::FileExists(killed));
  EXPECT_TRUE(test::FileExists(running));
  EXPECT_TRUE(test::FileExists(other)) << "not the settings file's";
  EXPECT_EQ(Stored(), "[General]\nLang=EN\nModel=menuitem16\n");
}

// The settings folder cannot be made (a file stands where it would be): the
// write raises, as a refused registry write does, and the close stops there.
TEST_F(ConfigFileStoreTest, AWriteThatFailsRaisesWithThePath) {
  test::WriteFileBytes(config_.File("PALVERO"), {'x'});
  FakeWindow window;
  TConfigFileStore store;
  try {
    WriteSettings(window.Commands(), store);
    FAIL() << "the write went through";
  } catch (const Exception& error) {
    EXPECT_EQ(std::string(error.what()), "Failed to write the settings file \"" + path_ + "\"");
  }
}

TEST_F(ConfigFileStoreTest, AFolderWithoutWriteRightsFailsTheWriteAndKeepsTheOldFile) {
  if (test::RunningAsRoot()) GTEST_SKIP() << "root writes into any folder: run as an ordinary user (scripts/test.sh does)";
  Store("[General]\nModel=menuitem13\nLang=PL\n");
  ASSERT_EQ(chmod(config_.File("PALVERO").c_str(), 0500), 0);
  FakeWindow window;
  TConfigFileStore store;
  EXPECT_THROW(WriteSettings(window.Commands(), store), Exception);
  EXPECT_EQ(Stored(), "[General]\nModel=menuitem13\nLang=PL\n");
}

// Kept elsewhere through a link (a folder of the user's own settings), the
// file is replaced there and the link stays.
TEST_F(ConfigFileStoreTest, ALinkedFileIsReplacedWhereItIs) {
  test::TempDir elsewhere;
  const std::string target = elsewhere.File("palvero.conf");
  std::ofstream(target) << "[General]\nModel=menuitem16\n";
  std::filesystem::create_directories(config_.File("PALVERO"));
  std::filesystem::create_symlink(target, path_);
  FakeWindow window;
  window.model = Ftm200Token;
  TConfigFileStore store;
  WriteSettings(window.Commands(), store);
  EXPECT_TRUE(std::filesystem::is_symlink(path_));
  EXPECT_EQ(Stored(), "[General]\nLang=EN\nModel=menuitem13\n");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(elsewhere.Path())) ++files;
  EXPECT_EQ(files, 1);
}

// What an open file holds (opened for writing only: read through its name in /proc).
std::string Contents(int fd) {
  std::ifstream in("/proc/self/fd/" + std::to_string(fd), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The new file reaches the device whole before it takes the old one's name,
// and the folder after.
TEST_F(ConfigFileStoreTest, TheNewFileIsFlushedThenRenamedThenTheFolderFlushed) {
  Store("[General]\nModel=menuitem16\nLang=EN\n");
  std::vector<std::string> synced;
  TConfigFileStore store(path_, [&](int fd) {
    struct stat what {};
    fstat(fd, &what);
    if (S_ISDIR(what.st_mode))
      synced.push_back("folder, the file holding " + Stored());
    else
      synced.push_back("a file holding " + Contents(fd));
    return fsync(fd);
  });
  FakeWindow window;
  window.model = Ftm200Token;
  WriteSettings(window.Commands(), store);
  EXPECT_EQ(synced, (std::vector<std::string>{"a file holding [General]\nLang=EN\nModel=menuitem13\n",
                                              "folder, the file holding [General]\nLang=EN\nModel=menuitem13\n"}));
}

// A device that fails to flush the new file or the folder (which no test can
// make a real device do): the write raises and the old file is as it was,
// the same file with the same bytes, with nothing beside it.
TEST_F(ConfigFileStoreTest, AFailedFlushFailsTheWriteAndKeepsTheOldFile) {
  struct Case {
    const char* failing;  // "file" or "folder"
    bool oldFile;
  };
  for (const Case c : {Case{"file", true}, Case{"folder", true}, Case{"file", false}, Case{"folder", false}}) {
    SCOPED_TRACE(std::string(c.failing) + (c.oldFile ? ", over an old file" : ", no old file"));
    std::filesystem::remove_all(config_.File("PALVERO"));
    std::filesystem::create_directories(config_.File("PALVERO"));
    struct stat before {};
    if (c.oldFile) {
      Store("[General]\nModel=menuitem13\nLang=PL\n");
      ASSERT_EQ(stat(path_.c_str(), &before), 0);
    }
    bool failed = false;
    TConfigFileStore store(path_, [&](int fd) {
      struct stat what {};
      fstat(fd, &what);
      if (S_ISDIR(what.st_mode) == (std::string(c.failing) == "folder")) {
        failed = true;
        errno = EIO;
        return -1;
      }
      return fsync(fd);
    });
    FakeWindow window;
    try {
      WriteSettings(window.Commands(), store);
      ADD_FAILURE() << "the write went through";
    } catch (const Exception& error) {
      EXPECT_EQ(std::string(error.what()), "Failed to write the settings file \"" + path_ + "\"");
    }
    EXPECT_TRUE(failed);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(config_.File("PALVERO")))
      left.push_back(entry.path().filename().string());
    if (c.oldFile) {
      struct stat after {};
      ASSERT_EQ(stat(path_.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino) << "another file";
      EXPECT_EQ(Stored(), "[General]\nModel=menuitem13\nLang=PL\n");
      EXPECT_EQ(left, std::vector<std::string>{"PALVERO.conf"});
    } else {
      EXPECT_EQ(left, std::vector<std::string>{});
    }
  }
}

// Where the file would go stands a folder: the rename is refused, and the
// folder stays, with nothing beside it.
TEST_F(ConfigFileStoreTest, ARefusedRenameFailsTheWriteAndLeavesWhatWasThere) {
  std::filesystem::create_directories(path_ + "/inside");
  FakeWindow window;
  TConfigFileStore store;
  EXPECT_THROW(WriteSettings(window.Commands(), store), Exception);
  EXPECT_TRUE(std::filesystem::is_directory(path_ + "/inside"));
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(config_.File("PALVERO"))) ++files;
  EXPECT_EQ(files, 1);
}

// A full device, for real: the configuration folder is a small tmpfs, filled
// up, mounted in a mount namespace of a child process's own (an unprivileged
// user namespace gives it the right). The child's exit code tells:
enum TFullDisk { Kept = 0, NoNamespace = 77, NotFull = 78, WentThrough = 79, WrongError = 80, OldFileChanged = 81, LeftFiles = 82 };

int WriteOnAFullDisk(const std::string& folder) {
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return NoNamespace;
  const auto put = [](const char* file, const std::string& text) { std::ofstream(file) << text; };
  put("/proc/self/setgroups", "deny");
  put("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1");
  put("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
  if (mount("palvero-full", folder.c_str(), "tmpfs", 0, "size=64k") != 0) return NoNamespace;
  const std::string path = folder + "/PALVERO/PALVERO.conf";
  std::filesystem::create_directories(folder + "/PALVERO");
  const std::string old = "[General]\nModel=menuitem13\nLang=PL\n";
  std::ofstream(path) << old;
  const int filler = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
  const std::string block(4096, 'x');
  while (write(filler, block.data(), block.size()) > 0) {
  }
  if (errno != ENOSPC) return NotFull;
  close(filler);
  TConfigFileStore store(path);
  FakeWindow window;
  try {
    WriteSettings(window.Commands(), store);
    return WentThrough;
  } catch (const Exception& error) {
    if (std::string(error.what()) != "Failed to write the settings file \"" + path + "\"") return WrongError;
  }
  std::ifstream in(path);
  if (std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) != old) return OldFileChanged;
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder + "/PALVERO")) ++files;
  return files == 1 ? Kept : LeftFiles;
}

TEST_F(ConfigFileStoreTest, AFullDiskFailsTheWriteAndKeepsTheOldFile) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) _exit(WriteOnAFullDisk(config_.Path()));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == NoNamespace)
    GTEST_SKIP() << "this system lets no ordinary process mount a file system of its own (user namespaces)";
  EXPECT_EQ(WEXITSTATUS(status), Kept) << "see TFullDisk";
}

}  // namespace
}  // namespace palvero
