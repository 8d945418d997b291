// palvero-keys in-process, on both platforms: every command on real files in
// a temporary folder, its output and exit code, and the file's bytes after;
// read and write faults through the same seam as the window's tests.
#include "cli/KeysCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/Backups.h"
#include "resources/Version.h"
#include "support/BackupHome.h"
#include "support/FaultyStream.h"

namespace palvero {
namespace {

using test::Faults;
using test::ReadFileBytes;

class Recorded final : public cli::TConsole {
 public:
  void Out(std::string_view text) override { out += text; }
  void Err(std::string_view text) override { err += text; }
  std::string out, err;
};

// A path as a JSON string: quotes and backslashes escaped, control characters as \u00XX.
std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      const char* hex = "0123456789abcdef";
      quoted += std::string("\\u00") + hex[(c >> 4) & 15] + hex[c & 15];
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

class KeysCommand : public testing::Test {
 protected:
  int Run(const std::vector<std::string>& args, TUiLanguage language = TUiLanguage::English,
          TSetupFile::TStreamOpener opener = {}) {
    console_ = {};
    cli::TRunSettings settings;
    settings.Language = language;
    settings.Opener = std::move(opener);
    return cli::RunKeys(args, console_, settings);
  }
  std::string Out() const { return console_.out; }
  std::string Err() const { return console_.err; }
  std::string Card(const char* name, std::vector<std::uint8_t> keys = test::kFactoryKeys, std::size_t size = 4096) {
    return test::MakeSetupFile(dir_, name, size, std::move(keys));
  }
  static std::vector<std::uint8_t> Keys(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin() + 607, bytes.begin() + 611};
  }

  test::ScopedBackupHome home_;
  test::TempDir dir_;
  Recorded console_;
};

TEST_F(KeysCommand, SetScanOnP3ChangesByte609AndNothingElse) {
  const std::string path = Card("SYSFTM300D.dat");
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  EXPECT_EQ(Run({"set", path, "P3=SCAN"}), cli::kDone) << Err();
  std::vector<std::uint8_t> expected = before;
  expected[609] = 0xDE;
  EXPECT_EQ(ReadFileBytes(path), expected);
  EXPECT_EQ(Err(), path + ": Saved\n");
  EXPECT_EQ(Out(), "");
  ASSERT_EQ(home_.Files().size(), 1u);
  EXPECT_EQ(ReadFileBytes(home_.File(home_.Files()[0])), before) << "the original is kept";
}

struct SetCase {
  const char* name;
  const char* fileName;
  std::vector<std::uint8_t> keys;
  std::vector<std::string> args;  // after "set FILE", or with FILE where "FILE" stands
  std::vector<std::uint8_t> written;
};

class KeysSet : public KeysCommand, public testing::WithParamInterface<SetCase> {};

TEST_P(KeysSet, WritesTheNamedFunctionsAndKeepsTheOtherCodes) {
  const SetCase& c = GetParam();
  const std::string path = Card(c.fileName, c.keys);
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(arg == "FILE" ? path : arg);
  EXPECT_EQ(Run(args), cli::kDone) << Err();
  std::vector<std::uint8_t> expected = before;
  std::copy(c.written.begin(), c.written.end(), expected.begin() + 607);
  EXPECT_EQ(ReadFileBytes(path), expected);
}

INSTANTIATE_TEST_SUITE_P(
    NamesAndModels, KeysSet,
    testing::Values(
        // A code not in the list (E6) stays; "F" is "F ", "DTMF MEMORY" is "DTMF MEMORY ".
        SetCase{"TrailingBlanksLeftOff", "SYSFTM300D.dat", {0xDC, 0x17, 0xDC, 0xE6},
                {"set", "FILE", "P2=F", "p1=DTMF MEMORY"}, {0x3A, 0x13, 0xDC, 0xE6}},
        // The FTM-200's own codes, the model from the name in another case.
        SetCase{"Ftm200ByItsName", "sysftm200d.DAT", {0xDC, 0x17, 0xDC, 0xDC},
                {"set", "FILE", "P1=REC", "P4=PR SCAN", "P2=DOWN"}, {0xDD, 0x12, 0xDC, 0xEC}},
        SetCase{"ModelGivenBefore", "club.dat", {0xDC, 0x17, 0xDC, 0xDC},
                {"--model", "ftm200", "set", "FILE", "P2=DOWN"}, {0xDC, 0x12, 0xDC, 0xDC}},
        SetCase{"ModelGivenAfter", "club.dat", {0xDC, 0x17, 0xDC, 0xDC},
                {"set", "FILE", "P2=DOWN", "--model=FTM300"}, {0xDC, 0x11, 0xDC, 0xDC}},
        SetCase{"EveryKey", "SYSFTM300D.dat", {0x00, 0xFF, 0x42, 0xE6},
                {"set", "FILE", "P4=B (A/B)", "P3=MUTE", "P2=BUTTON OFF", "P1=GM"}, {0x17, 0xDC, 0x21, 0xF9}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(KeysCommand, ShowGivesTheFourKeysAsTheWindowShowsThem) {
  const std::string path = Card("SYSFTM300D.dat", {0x11, 0xE6, 0xDE, 0xF9});
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  EXPECT_EQ(Run({"show", path}), cli::kDone) << Err();
  EXPECT_EQ(Out(), path + " (FTM 300)\n  P1  11  DOWN\n  P2  E6  Code E6 (not in the list)\n  P3  DE  SCAN\n"
                          "  P4  F9  B (A/B)\n");
  EXPECT_EQ(Err(), "");
  EXPECT_EQ(Run({"show", path}, TUiLanguage::Polish), cli::kDone);
  EXPECT_NE(Out().find("  P2  E6  Kod E6 (spoza listy)\n"), std::string::npos) << Out();

  // For programs: the same in English whatever the user's language.
  const std::string json =
      "{\"file\":" + JsonString(path) + ",\"model\":\"ftm300\",\"keys\":["
      "{\"key\":\"P1\",\"code\":\"11\",\"function\":\"DOWN\",\"listed\":true},"
      "{\"key\":\"P2\",\"code\":\"E6\",\"function\":\"Code E6 (not in the list)\",\"listed\":false},"
      "{\"key\":\"P3\",\"code\":\"DE\",\"function\":\"SCAN\",\"listed\":true},"
      "{\"key\":\"P4\",\"code\":\"F9\",\"function\":\"B (A/B)\",\"listed\":true}]}\n";
  EXPECT_EQ(Run({"show", "--json", path}, TUiLanguage::Polish), cli::kDone);
  EXPECT_EQ(Out(), json);
  // The same codes mean other functions on the FTM-200.
  EXPECT_EQ(Run({"show", path, "--json", "--model", "ftm200"}), cli::kDone);
  EXPECT_NE(Out().find("{\"key\":\"P1\",\"code\":\"11\",\"function\":\"UP\",\"listed\":true}"), std::string::npos)
      << Out();
  EXPECT_NE(Out().find("\"model\":\"ftm200\""), std::string::npos);
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_TRUE(home_.Files().empty()) << "show writes nothing, so it keeps nothing";
}

#ifndef _WIN32  // Windows allows neither in a file's name
TEST_F(KeysCommand, JsonStringsAreEscaped) {
  const std::string path = test::MakeSetupFile(dir_, "quote\"back\\slash\ttab.dat", 700);
  EXPECT_EQ(Run({"show", path, "--json", "--model", "ftm300"}), cli::kDone) << Err();
  EXPECT_NE(Out().find(R"(/quote\"back\\slash\u0009tab.dat","model")"), std::string::npos) << Out();
}
#endif

TEST_F(KeysCommand, ListGivesEachModelsFunctionsInTableOrder) {
  EXPECT_EQ(Run({"list"}), cli::kDone);
  const std::string text = Out();
  EXPECT_EQ(text.rfind("FTM 300\n  DC  BUTTON OFF\n  11  DOWN\n  12  UP\n  13  F \n", 0), 0u) << text;
  EXPECT_NE(text.find("  F9  B (A/B)\n\nFTM 200\n  DC  BUTTON OFF\n  12  DOWN\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("\n  EA  REPLY\n  EC  PR SCAN\n")) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 39 + 27 + 3);

  EXPECT_EQ(Run({"list", "--model", "ftm200", "--json"}), cli::kDone);
  const std::string json = Out();
  EXPECT_EQ(json.rfind("[{\"model\":\"ftm200\",\"functions\":[{\"name\":\"BUTTON OFF\",\"code\":\"DC\"},"
                      "{\"name\":\"DOWN\",\"code\":\"12\"},",
                      0),
            0u)
      << json;
  EXPECT_NE(json.find("{\"name\":\"F \",\"code\":\"13\"}"), std::string::npos) << "names keep their blanks";
  EXPECT_TRUE(json.ends_with(",{\"name\":\"PR SCAN\",\"code\":\"EC\"}]}]\n")) << json;
  std::size_t names = 0;
  for (std::size_t at = json.find("\"name\""); at != std::string::npos; at = json.find("\"name\"", at + 1)) ++names;
  EXPECT_EQ(names, 27u);
}

struct WrongUseCase {
  std::vector<std::string> args;  // "FILE": the setup file; "CLUB": a file named otherwise
  std::string message;            // after "palvero-keys: "
  std::string usage;              // after "Usage: palvero-keys [--model ftm300|ftm200] "
};

TEST_F(KeysCommand, AWrongUseExits2WithAUsageLineAndTouchesNothing) {
  const std::string path = Card("SYSFTM300D.dat");
  const std::string club = Card("club.dat");
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  const std::string general = "show|set|copy|list|backups ... (palvero-keys --help tells more)";
  const std::string set = "set FILE P1=NAME [P2=NAME ...]";
  const WrongUseCase cases[] = {
      {{}, "no command given", general},
      {{"frob", "FILE"}, "unknown command \"frob\"", general},
      {{"show", "FILE", "--frob"}, "unknown option \"--frob\"", general},
      {{"-x", "show", "FILE"}, "unknown option \"-x\"", general},
      {{"--model", "ftm100", "show", "FILE"}, "--model takes ftm300 or ftm200, not \"ftm100\"", general},
      {{"show", "FILE", "--model"}, "--model needs ftm300 or ftm200", general},
      {{"show", "FILE", "FILE"}, "wrong number of arguments for show", "show FILE [--json]"},
      {{"show"}, "wrong number of arguments for show", "show FILE [--json]"},
      {{"set", "FILE"}, "wrong number of arguments for set", set},
      {{"set", "FILE", "P5=SCAN"}, "\"P5=SCAN\" is not a key's new function: write it as P1=NAME to P4=NAME", set},
      {{"set", "FILE", "P3"}, "\"P3\" is not a key's new function: write it as P1=NAME to P4=NAME", set},
      {{"set", "FILE", "P3="}, "\"P3=\" is not a key's new function: write it as P1=NAME to P4=NAME", set},
      {{"set", "FILE", "SCAN"}, "\"SCAN\" is not a key's new function: write it as P1=NAME to P4=NAME", set},
      {{"set", "FILE", "P3=SCAN", "p3=GM"}, "P3 is given twice", set},
      {{"set", "FILE", "P3=SCAN", "--json"}, "--json goes with show, list and backups only", set},
      {{"copy", "FILE"}, "wrong number of arguments for copy", "copy FROM TO"},
      {{"list", "FILE"}, "wrong number of arguments for list", "list [--json]"},
      {{"show", "CLUB"}, "the name \"CLUB\" does not tell the radio model: give --model ftm300 or --model ftm200",
       "show FILE [--json]"},
      {{"set", "CLUB", "P3=SCAN"},
       "the name \"CLUB\" does not tell the radio model: give --model ftm300 or --model ftm200", set},
      {{"copy", "CLUB", "FILE"},
       "the name \"CLUB\" does not tell the radio model: give --model ftm300 or --model ftm200", "copy FROM TO"},
  };
  for (const WrongUseCase& c : cases) {
    std::vector<std::string> args;
    std::string message = c.message;
    for (const std::string& arg : c.args) args.push_back(arg == "FILE" ? path : arg == "CLUB" ? club : arg);
    if (const std::size_t at = message.find("CLUB"); at != std::string::npos) message.replace(at, 4, club);
    SCOPED_TRACE(message);
    EXPECT_EQ(Run(args), cli::kWrongUse);
    EXPECT_EQ(Err(), "palvero-keys: " + message + "\nUsage: palvero-keys [--model ftm300|ftm200] " + c.usage + "\n");
    EXPECT_EQ(Out(), "");
  }
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_TRUE(home_.Files().empty());
}

// Understood, but refused: exit 1, the file as it was, nothing kept.
TEST_F(KeysCommand, ANameNotInTheModelsListExits1WithTheFileUnchanged) {
  const std::string path = Card("SYSFTM300D.dat");
  const std::string ftm200 = Card("SYSFTM200D.dat");
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  struct Case {
    std::string file, choice, name, model;
  };
  const Case cases[] = {
      {path, "P3=SCANN", "SCANN", "300"},
      {path, "P3=scan", "scan", "300"},        // names as the list writes them
      {path, "P3=PR SCAN", "PR SCAN", "300"},  // the FTM-200's
      {ftm200, "P1=MUTE", "MUTE", "200"},      // the FTM-300's
      {path, "P3=SCAN ", "SCAN ", "300"},      // blanks the name has not
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    EXPECT_EQ(Run({"set", c.file, "P4=GM", c.choice}), cli::kRefused);
    EXPECT_EQ(Err(), "palvero-keys: \"" + c.name + "\" names no function of the FTM " + c.model +
                         " (palvero-keys list --model ftm" + c.model + " lists them); nothing was written\n");
  }
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_EQ(Keys(ReadFileBytes(ftm200)), test::kFactoryKeys);
  EXPECT_TRUE(home_.Files().empty());
}

TEST_F(KeysCommand, FilesThatCannotBeReadOrWrittenExit1WithTheWindowsTexts) {
  const std::string shorter = Card("SYSFTM300D.dat", test::kFactoryKeys, 610);
  EXPECT_EQ(Run({"set", shorter, "P3=SCAN"}), cli::kRefused);
  EXPECT_EQ(Err(), "palvero-keys: The file \"" + shorter +
                       "\" is too short to hold the key settings: 610 bytes, at least 611 are needed\n");
  EXPECT_EQ(ReadFileBytes(shorter).size(), 610u);

  const std::string missing = dir_.File("SYSFTM200D.dat");
  EXPECT_EQ(Run({"show", missing}), cli::kRefused);
  EXPECT_EQ(Err().rfind("palvero-keys: Unable to open file \"" + missing + "\": ", 0), 0u) << Err();
  EXPECT_FALSE(test::FileExists(missing)) << "never created";

  struct Case {
    const char* name;
    Faults faults;
    bool unchanged;
  };
  for (const Case& c : {Case{"read", Faults::ReadAt(608), true}, Case{"write", Faults::WriteAt(609), true},
                        Case{"flush", Faults::Flush(), false}}) {
    SCOPED_TRACE(c.name);
    const std::string path = Card("SYSFTM300D.dat");
    const std::vector<std::uint8_t> before = ReadFileBytes(path);
    EXPECT_EQ(Run({"set", path, "P3=SCAN"}, TUiLanguage::English, test::FaultyFileOpener(c.faults)), cli::kRefused);
    EXPECT_EQ(Err(), std::string("palvero-keys: ") + (c.faults.ReadFailsAt ? "Stream read error" : "Stream write error") +
                         "\n")
        << "and no \"Saved\"";
    if (c.unchanged) {
      EXPECT_EQ(ReadFileBytes(path), before);
    }
  }
}

TEST_F(KeysCommand, ACopyThatCannotBeKeptStopsTheSetWithTheFileUnchanged) {
  const std::string path = Card("SYSFTM300D.dat");
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  test::WriteFileBytes(dir_.File("a-file"), {1});
  test::ScopedBackupHome blocked(dir_.File("a-file"));
  EXPECT_EQ(Run({"set", path, "P3=SCAN"}), cli::kRefused);
  EXPECT_EQ(Err().rfind("palvero-keys: Unable to keep a copy of the file \"" + path + "\", as it was read, in the folder \"" +
                            blocked.Folder() + "\": ",
                        0),
            0u)
      << Err();
  EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_F(KeysCommand, CopyPutsTheFourCodesOfOneFileIntoAnother) {
  const std::string from = test::MakeSetupFile(dir_, "SYSFTM300D.dat", 4096, {0x11, 0xE6, 0xDE, 0xF9});
  test::TempDir card;
  const std::string to = test::MakeSetupFile(card, "SYSFTM300D.dat", 8192, {0xDC, 0x17, 0xDC, 0xDC});
  const std::vector<std::uint8_t> fromBefore = ReadFileBytes(from), toBefore = ReadFileBytes(to);
  EXPECT_EQ(Run({"copy", from, to}), cli::kDone) << Err();
  EXPECT_EQ(Err(), to + ": Saved\n");
  std::vector<std::uint8_t> expected = toBefore;
  std::copy(fromBefore.begin() + 607, fromBefore.begin() + 611, expected.begin() + 607);
  EXPECT_EQ(ReadFileBytes(to), expected) << "a code not in the list is copied too";
  EXPECT_EQ(ReadFileBytes(from), fromBefore);

  // Between models the same codes mean other functions: refused.
  const std::string other = test::MakeSetupFile(card, "SYSFTM200D.dat", 700);
  const std::vector<std::uint8_t> otherBefore = ReadFileBytes(other);
  EXPECT_EQ(Run({"copy", from, other}), cli::kRefused);
  EXPECT_EQ(Err(), "palvero-keys: \"" + from + "\" is a setup file of the FTM 300, \"" + other +
                       "\" of the FTM 200: keys are copied between files of one model; nothing was written\n");
  EXPECT_EQ(ReadFileBytes(other), otherBefore);
  EXPECT_EQ(Run({"copy", dir_.File("missing-SYSFTM300D.dat"), to, "--model", "ftm300"}), cli::kRefused);
  EXPECT_EQ(ReadFileBytes(to), expected);
}

TEST_F(KeysCommand, AKeptCopyListsAndPutsItsKeysBack) {
  EXPECT_EQ(Run({"backups"}), cli::kDone);
  EXPECT_EQ(Out(), "No copies kept in " + home_.Folder() + ".\n");

  const std::string path = Card("SYSFTM300D.dat", {0x11, 0xE6, 0xDE, 0xF9});
  const std::vector<std::uint8_t> original = ReadFileBytes(path);
  ASSERT_EQ(Run({"set", path, "P1=GM", "P2=GM", "P3=GM", "P4=GM"}), cli::kDone);
  ASSERT_EQ(Run({"set", path, "P4=SCAN"}), cli::kDone);
  const std::string club = Card("club.dat", {0x01, 0x02, 0x03, 0x04});
  ASSERT_EQ(Run({"set", club, "P1=GM", "--model", "ftm200"}), cli::kDone);
  const std::vector<std::string> kept = home_.Files();
  ASSERT_EQ(kept.size(), 3u);

  EXPECT_EQ(Run({"backups"}), cli::kDone);
  const std::string text = Out();
  EXPECT_EQ(text.rfind("Copies kept in " + home_.Folder() + ":\n", 0), 0u) << text;
  const std::optional<TKeptCopyName> name = ParseKeptCopyFileName(text.substr(text.find('\n') + 1, 39));
  ASSERT_TRUE(name) << text;
  EXPECT_NE(text.find("  FTM 300  " + TimeText(name->Time) + "\n  P1  11  DOWN\n  P2  E6  Code E6 (not in the list)\n"
                      "  P3  DE  SCAN\n  P4  F9  B (A/B)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  P1  17  GM\n  P2  17  GM\n  P3  17  GM\n  P4  17  GM\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  model not known  "), std::string::npos) << text;
  EXPECT_NE(text.find("\n  P1  01\n  P2  02\n  P3  03\n  P4  04\n"), std::string::npos) << text;

  EXPECT_EQ(Run({"backups", "--json"}), cli::kDone);
  const std::string json = Out();
  EXPECT_NE(json.find("\"model\":\"ftm300\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"model\":null"), std::string::npos) << json;
  EXPECT_NE(json.find("{\"key\":\"P2\",\"code\":\"E6\",\"function\":\"Code E6 (not in the list)\",\"listed\":false}"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"key\":\"P1\",\"code\":\"01\"}"), std::string::npos) << json;

  // The original's keys back onto the card, the copy named as listed.
  std::string first;
  for (const std::string& file : kept)
    if (file.starts_with("SYSFTM300D-") && ReadFileBytes(home_.File(file)) == original) first = file;
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(Run({"copy", first, path}), cli::kDone) << Err();
  EXPECT_EQ(ReadFileBytes(path), original);
  EXPECT_EQ(Run({"copy", home_.File(first), path}), cli::kDone) << Err();
  EXPECT_EQ(ReadFileBytes(path), original);
  EXPECT_EQ(home_.Files().size(), 4u) << "the card as it was before the copy went back is kept too";
}

TEST_F(KeysCommand, MessagesInPolish) {
  const std::string path = Card("SYSFTM300D.dat");
  EXPECT_EQ(Run({"set", path, "P3=SCAN"}, TUiLanguage::Polish), cli::kDone);
  EXPECT_EQ(Err(), path + ": Plik zapisany\n");
  EXPECT_EQ(Run({"frob"}, TUiLanguage::Polish), cli::kWrongUse);
  EXPECT_EQ(Err(), "palvero-keys: nieznane polecenie „frob”\nUżycie: palvero-keys [--model ftm300|ftm200] "
                   "show|set|copy|list|backups ... (więcej mówi palvero-keys --help)\n");
  EXPECT_EQ(Run({"set", path, "P3=ŻÓŁW"}, TUiLanguage::Polish), cli::kRefused);
  EXPECT_EQ(Err(), "palvero-keys: „ŻÓŁW” to nie funkcja modelu FTM 300 (listę podaje palvero-keys list --model "
                   "ftm300); nic nie zapisano\n");
  EXPECT_EQ(Run({"backups"}, TUiLanguage::Polish), cli::kDone);
  EXPECT_EQ(Out().rfind("Kopie zachowane w " + home_.Folder() + ":\n", 0), 0u) << Out();
}

TEST_F(KeysCommand, HelpAndVersion) {
  EXPECT_EQ(Run({"--help"}), cli::kDone);
  EXPECT_EQ(Out().rfind("Usage: palvero-keys [--model ftm300|ftm200] show|set|copy|list|backups ...\n\n", 0), 0u)
      << Out();
  EXPECT_NE(Out().find("a copy of it as it was is kept in " + home_.Folder() + ".\n"), std::string::npos) << Out();
  EXPECT_NE(Out().find("Exit status: 0 done; 1 refused or failed, nothing changed; 2 wrong use.\n"), std::string::npos);
  EXPECT_EQ(Err(), "");
  EXPECT_EQ(Run({"show", "-h"}, TUiLanguage::Polish), cli::kDone);
  EXPECT_EQ(Out().rfind("Użycie: ", 0), 0u) << Out();
  EXPECT_EQ(Run({"--version"}), cli::kDone);
  EXPECT_EQ(Out(), "palvero-keys (PALVERO) " PALVERO_VERSION "\n");
}

}  // namespace
}  // namespace palvero
