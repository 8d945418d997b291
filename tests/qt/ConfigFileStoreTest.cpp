// The stored model and language on Linux: a real file in a real configuration
// folder (XDG_CONFIG_HOME pointed at a temporary one), read and written by the
// same passes as the registry on Windows.
#include "preferences/ConfigFileStore.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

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
    // QSettings keeps a parsed file while its size and time stay the same:
    // each file written here gets a time of its own.
    static int written = 0;
    const timespec times[2] = {{1700000000 + ++written, 0}, {1700000000 + written, 0}};
    utimensat(AT_FDCWD, path_.c_str(), times, 0);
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
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(TConfigFileStore::DefaultPath(), std::string(std::getenv("HOME")) + "/.config/PALVERO/PALVERO.conf");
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
      {"[General]\nModel=a, b\nLang=PL\n", {}},                  // a list is no text: the reading ends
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
  struct stat before {};
  ASSERT_EQ(stat(path_.c_str(), &before), 0);
  FakeWindow window;
  window.language = PolishToken;
  TConfigFileStore store;
  WriteSettings(window.Commands(), store);
  struct stat after {};
  ASSERT_EQ(stat(path_.c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino) << "written in place";
  EXPECT_EQ(Stored(), "[General]\nLang=PL\nModel=menuitem16\n");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(config_.File("PALVERO"))) ++files;
  EXPECT_EQ(files, 1);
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

}  // namespace
}  // namespace palvero
