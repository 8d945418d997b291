// palvero-keys in-process, on both platforms: every command on real files in
// a temporary folder, its output and exit code, and the file's bytes after;
// read and write faults through the same seam as the window's tests.
#include "cli/KeysCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/PlatformFileStream.h"
#include "cli/Output.h"
#include "keys/Backups.h"
#include "resources/Version.h"
#include "support/BackupHome.h"
#include "support/FaultyStream.h"
#include "JsonFields.h"

namespace palvero {
namespace {

using test::Faults;
using test::ReadFileBytes;

// Console that records what the command prints. Setting outFails makes every Out() throw
// EOutputError, like a failing standard output. Err() never fails, so the failure can still be
// reported.
class Recorded final : public cli::TConsole {
 public:
  void Out(std::string_view text) override {
    if (outFails) throw cli::EOutputError("No space left on device");
    out += text;
  }
  void Err(std::string_view text) override { err += text; }
  std::string out, err;
  bool outFails = false;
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

// The lines of text, each as wide as a terminal shows it (a column per character).
std::vector<std::size_t> LineWidths(const std::string& text) {
  // Counts one column for each byte that is not a UTF-8 continuation byte (10xxxxxx). "Łódź" is 7
  // bytes but 4 columns. The list starts with one entry, and each '\n' opens a new one, so entry i
  // matches the i-th line that getline reads.
  std::vector<std::size_t> widths{0};
  for (char c : text) {
    if (c == '\n')
      widths.push_back(0);
    else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
      ++widths.back();
  }
  return widths;
}

// The six commands whose help is checked one by one.
const char* const kCommands[] = {"show", "set", "copy", "list", "backups", "help"};

class KeysCommand : public testing::Test {
 protected:
  // Clears the recorded console before each run, so Out() and Err() show only the last command.
  // Returns the command's exit code.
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
  // Makes a setup file in the test's folder with the four given key codes, 4096 bytes long unless
  // a size is given.
  std::string Card(const std::string& name, std::vector<std::uint8_t> keys = test::kFactoryKeys,
                   std::size_t size = 4096) {
    return test::MakeSetupFile(dir_, name, size, std::move(keys));
  }
  // The four key codes P1 to P4, which are bytes 607 to 610 in that order; the first test shows P3
  // at byte 609.
  static std::vector<std::uint8_t> Keys(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin() + 607, bytes.begin() + 611};
  }

  // Points the backup folder somewhere of the test's own for the fixture's lifetime. Files() lists
  // the copies kept there.
  test::ScopedBackupHome home_;
  test::TempDir dir_;
  Recorded console_;
};

TEST_F(KeysCommand, SetScanOnP3ChangesByte609AndNothingElse) {
  const std::string path = Card("SYSFTM300D.dat");
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  // A save reports on standard error and prints nothing on standard output, keeping the latter
  // free for data.
  EXPECT_EQ(Run({"set", path, "P3=SCAN"}), cli::kDone) << Err();
  std::vector<std::uint8_t> expected = before;
  expected[609] = 0xDE;
  EXPECT_EQ(ReadFileBytes(path), expected);
  EXPECT_EQ(Err(), path + ": Saved\n");
  EXPECT_EQ(Out(), "");
  ASSERT_EQ(home_.Files().size(), 1u);
  // Each save keeps exactly one copy, made from the bytes as they were read before the change.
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
  // "FILE" in a case's arguments is replaced by the real path. Every other argument, --model
  // included, is passed as written, in any position.
  for (const std::string& arg : c.args) args.push_back(arg == "FILE" ? path : arg);
  EXPECT_EQ(Run(args), cli::kDone) << Err();
  std::vector<std::uint8_t> expected = before;
  // Expected contents: the file as it was, with only bytes 607 to 610 replaced by the case's four
  // codes.
  std::copy(c.written.begin(), c.written.end(), expected.begin() + 607);
  EXPECT_EQ(ReadFileBytes(path), expected);
}

INSTANTIATE_TEST_SUITE_P(
    NamesCodesAndModels, KeysSet,
    testing::Values(
        // A code not in the list (E6) stays; "F" is "F ", "DTMF MEMORY" is "DTMF MEMORY ".
        SetCase{"TrailingBlanksLeftOff", "SYSFTM300D.dat", {0xDC, 0x17, 0xDC, 0xE6},
                {"set", "FILE", "P2=F", "p1=DTMF MEMORY"}, {0x3A, 0x13, 0xDC, 0xE6}},
        // Names in any case, blanks left off or not.
        SetCase{"AnyCase", "SYSFTM300D.dat", {0xDC, 0x17, 0xDC, 0xDC},
                {"set", "FILE", "P1=scan", "P2=b (a/b)", "P3=dtmf memory", "P4=Msg List"}, {0xDE, 0xF9, 0x3A, 0xE9}},
        // Codes as show --json prints them; one not in the list where the key holds it.
        SetCase{"Codes", "SYSFTM300D.dat", {0xDC, 0xE6, 0xDC, 0xDC},
                {"set", "FILE", "P1=0xDE", "P2=0xE6", "P3=0x1c", "P4=0xDC"}, {0xDE, 0xE6, 0x1C, 0xDC}},
        // The FTM-200's own codes, the model from the name in another case.
        SetCase{"Ftm200ByItsName", "sysftm200d.DAT", {0xDC, 0x17, 0xDC, 0xDC},
                {"set", "FILE", "P1=REC", "P4=PR SCAN", "P2=DOWN"}, {0xDD, 0x12, 0xDC, 0xEC}},
        SetCase{"ModelGivenBefore", "club.dat", {0xDC, 0x17, 0xDC, 0xDC},
                {"--model", "ftm200", "set", "FILE", "P2=DOWN"}, {0xDC, 0x12, 0xDC, 0xDC}},
        SetCase{"ModelGivenAfter", "club.dat", {0xDC, 0x17, 0xDC, 0xDC},
                {"set", "FILE", "P2=DOWN", "--model=FTM300"}, {0xDC, 0x11, 0xDC, 0xDC}},
        SetCase{"ModelGivenAsTheNameTellsIt", "SYSFTM200D.dat", {0xDC, 0x17, 0xDC, 0xDC},
                {"--model", "ftm200", "set", "FILE", "P2=DOWN"}, {0xDC, 0x12, 0xDC, 0xDC}},
        SetCase{"EveryKey", "SYSFTM300D.dat", {0x00, 0xFF, 0x42, 0xE6},
                {"set", "FILE", "P4=B (A/B)", "P3=MUTE", "P2=BUTTON OFF", "P1=GM"}, {0x17, 0xDC, 0x21, 0xF9}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(KeysCommand, ShowGivesTheFourKeysAsTheWindowShowsThem) {
  const std::string path = Card("SYSFTM300D.dat", {0x11, 0xE6, 0xDE, 0xF9});
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  EXPECT_EQ(Run({"show", path}), cli::kDone) << Err();
  // Each key line shows the key, the code in two hex digits, and the function's name or the
  // unlisted-code text.
  EXPECT_EQ(Out(), path + " (FTM 300)\n  P1  11  DOWN\n  P2  E6  Code E6 (not in the list)\n  P3  DE  SCAN\n"
                          "  P4  F9  B (A/B)\n");
  EXPECT_EQ(Err(), "");
  EXPECT_EQ(Run({"show", path}, TUiLanguage::Polish), cli::kDone);
  EXPECT_NE(Out().find("  P2  E6  Kod E6 (spoza listy)\n"), std::string::npos) << Out();

  // For programs: the same in English whatever the user's language; a code
  // not in the list names no function, and its text says so.
  const std::string json =
      "{\"version\":1,\"path\":" + JsonString(path) + ",\"file\":\"SYSFTM300D.dat\",\"model\":\"ftm300\",\"keys\":["
      "{\"key\":\"P1\",\"code\":17,\"hex\":\"0x11\",\"function\":\"DOWN\",\"text\":\"DOWN\"},"
      "{\"key\":\"P2\",\"code\":230,\"hex\":\"0xE6\",\"function\":null,\"text\":\"Code E6 (not in the list)\"},"
      "{\"key\":\"P3\",\"code\":222,\"hex\":\"0xDE\",\"function\":\"SCAN\",\"text\":\"SCAN\"},"
      "{\"key\":\"P4\",\"code\":249,\"hex\":\"0xF9\",\"function\":\"B (A/B)\",\"text\":\"B (A/B)\"}]}\n";
  // Even when the language is Polish, the JSON is in English, and "function" is null for a code
  // that is not in the list.
  EXPECT_EQ(Run({"show", "--json", path}, TUiLanguage::Polish), cli::kDone);
  EXPECT_EQ(Out(), json);
  // The same codes mean other functions on the FTM-200.
  const std::string club = Card("club.dat", {0x11, 0xE6, 0xDE, 0xF9});
  // The same bytes with --model ftm200: 0x11 now reads as UP.
  EXPECT_EQ(Run({"show", club, "--json", "--model", "ftm200"}), cli::kDone);
  EXPECT_NE(Out().find("{\"key\":\"P1\",\"code\":17,\"hex\":\"0x11\",\"function\":\"UP\",\"text\":\"UP\"}"),
            std::string::npos)
      << Out();
  EXPECT_NE(Out().find("\"model\":\"ftm200\""), std::string::npos);
  EXPECT_EQ(ReadFileBytes(path), before);
  // Show writes nothing, so the backup folder stays empty.
  EXPECT_TRUE(home_.Files().empty()) << "show writes nothing, so it keeps nothing";
}

// What a reader holds, show and copy's FROM read beside it: they open for
// reading only, sharing with readers. A writer is still kept out.
TEST_F(KeysCommand, ShowAndCopysSourceReadBesideAnotherReader) {
  const std::string path = Card("SYSFTM300D.dat", {0x11, 0xE6, 0xDE, 0xF9});
  test::TempDir card;
  const std::string to = test::MakeSetupFile(card, "SYSFTM300D.dat", 4096);
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  {
    // Holds a read-only handle for the whole block. Show and copy's source still open beside it,
    // but set is refused with the usual "Unable to open file" text.
    TPlatformFileStream reader(path, TFileAccess::Read);
    EXPECT_EQ(Run({"show", path}), cli::kDone) << Err();
    EXPECT_NE(Out().find("  P3  DE  SCAN\n"), std::string::npos) << Out();
    EXPECT_EQ(Run({"copy", path, to}), cli::kDone) << Err();
    EXPECT_EQ(Keys(ReadFileBytes(to)), (std::vector<std::uint8_t>{0x11, 0xE6, 0xDE, 0xF9}));
    EXPECT_EQ(Run({"set", path, "P1=GM"}), cli::kRefused) << "a save waits for the readers";
    EXPECT_EQ(Err().rfind("palvero-keys: Unable to open file \"" + path + "\": ", 0), 0u) << Err();
  }
  EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_F(KeysCommand, JsonStringsAreEscapedAndValidUtf8) {
#ifndef _WIN32  // Windows allows neither in a file's name
  const std::string quoted = test::MakeSetupFile(dir_, "quote\"back\\slash\ttab.dat", 700);
  EXPECT_EQ(Run({"show", quoted, "--json", "--model", "ftm300"}), cli::kDone) << Err();
  EXPECT_NE(Out().find(R"(/quote\"back\\slash\u0009tab.dat","file")"), std::string::npos) << Out();
  test::ReadJson(Out());

  // A name in Latin-2, as an old card may hold it: each byte that is not
  // UTF-8 is shown as U+FFFD, in show and in the copy that a save keeps.
  const std::string latin2 = Card("Klub \xA3\xF3\x64\xBC-SYSFTM300D.dat");
  EXPECT_EQ(Run({"show", latin2, "--json", "--model", "ftm300"}), cli::kDone) << Err();
  // The name's bytes that are not valid UTF-8 each come out as one U+FFFD (EF BF BD). The 0x64
  // stays 'd'.
  const std::string shown = "Klub \xEF\xBF\xBD\xEF\xBF\xBD" "d\xEF\xBF\xBD-SYSFTM300D";
  EXPECT_NE(Out().find("\"file\":\"" + shown + ".dat\""),
            std::string::npos)
      << Out();
  EXPECT_NO_THROW(test::ReadJson(Out())) << Out();
  ASSERT_EQ(Run({"set", latin2, "P1=GM", "--model", "ftm300"}), cli::kDone) << Err();
  EXPECT_EQ(Run({"backups", "--json"}), cli::kDone);
  // The kept copy's name starts with the same cleaned stem and a dash.
  EXPECT_NE(Out().find("\"file\":\"" + shown + "-"), std::string::npos)
      << Out();
  EXPECT_NO_THROW(test::ReadJson(Out())) << Out();
#endif
  // Text that is UTF-8 stays as it is; broken sequences, overlong forms and
  // surrogates do not.
  const std::pair<std::string, std::string> cases[] = {
      {"Łódź „X” \xF0\x9F\x93\xBB", "\"Łódź „X” \xF0\x9F\x93\xBB\""},
      {"a\xC3", "\"a\xEF\xBF\xBD\""},
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\x7F", "\"\\u007f\""},
  };
  // These cases test the program's own cli::JsonString, not the helper defined in this file.
  for (const auto& [text, json] : cases) EXPECT_EQ(cli::JsonString(text), json);
}

TEST_F(KeysCommand, ListGivesEachModelsFunctionsInTableOrder) {
  EXPECT_EQ(Run({"list"}), cli::kDone);
  const std::string text = Out();
  // An rfind at 0 is a starts-with test. Names keep their trailing blanks, as "F " shows.
  EXPECT_EQ(text.rfind("FTM 300\n  DC  BUTTON OFF\n  11  DOWN\n  12  UP\n  13  F \n", 0), 0u) << text;
  EXPECT_NE(text.find("  F9  B (A/B)\n\nFTM 200\n  DC  BUTTON OFF\n  12  DOWN\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("\n  EA  REPLY\n  EC  PR SCAN\n")) << text;
  // 39 functions of the first model, 27 of the second, plus two header lines and the blank line
  // between the blocks.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 39 + 27 + 3);

  EXPECT_EQ(Run({"list", "--model", "ftm200", "--json"}), cli::kDone);
  const std::string json = Out();
  EXPECT_EQ(json.rfind("{\"version\":1,\"models\":[{\"model\":\"ftm200\",\"name\":\"FTM 200\",\"functions\":["
                       "{\"function\":\"BUTTON OFF\",\"code\":220,\"hex\":\"0xDC\"},"
                       "{\"function\":\"DOWN\",\"code\":18,\"hex\":\"0x12\"},",
                       0),
            0u)
      << json;
  EXPECT_NE(json.find("{\"function\":\"F \",\"code\":19,\"hex\":\"0x13\"}"), std::string::npos)
      << "names keep their blanks";
  EXPECT_TRUE(json.ends_with(",{\"function\":\"PR SCAN\",\"code\":236,\"hex\":\"0xEC\"}]}]}\n")) << json;
  // The second model's JSON lists exactly 27 functions.
  EXPECT_EQ(test::ReadJson(json).Values["models[].functions[].function"].size(), 27u);
}

struct WrongUseCase {
  std::vector<std::string> args;  // "FILE": the setup file; "CLUB": a file named otherwise
  std::string message;            // after "palvero-keys: "
  // The usage tail for the command that went wrong, or the general one when no single command is
  // to blame.
  std::string usage;              // after "Usage: palvero-keys [--model ftm300|ftm200] "
};

TEST_F(KeysCommand, AWrongUseExits2WithAUsageLineAndTouchesNothing) {
  const std::string path = Card("SYSFTM300D.dat");
  const std::string club = Card("club.dat");
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  const std::string general = "COMMAND ...\npalvero-keys --help tells more.";
  const std::string set = "set FILE Pn=FUNCTION ...";
  const std::string notAChoice = "is not a key's new function: write it as P1=FUNCTION to P4=FUNCTION";
  const WrongUseCase cases[] = {
      {{}, "no command given", general},
      {{"frob", "FILE"}, "unknown command \"frob\"", general},
      {{"help", "frob"}, "unknown command \"frob\"", general},
      {{"show", "FILE", "--frob"}, "unknown option \"--frob\"", general},
      {{"-x", "show", "FILE"}, "unknown option \"-x\"", general},
      {{"--model", "ftm100", "show", "FILE"}, "--model takes ftm300 or ftm200, not \"ftm100\"", general},
      {{"show", "FILE", "--model"}, "--model needs ftm300 or ftm200", general},
      {{"show", "FILE", "FILE"}, "wrong number of arguments for show", "show FILE [--json]"},
      {{"show"}, "wrong number of arguments for show", "show FILE [--json]"},
      {{"set", "FILE"}, "wrong number of arguments for set", set},
      {{"set", "FILE", "P5=SCAN"}, "\"P5=SCAN\" " + notAChoice, set},
      {{"set", "FILE", "P3"}, "\"P3\" " + notAChoice, set},
      {{"set", "FILE", "P3="}, "\"P3=\" " + notAChoice, set},
      {{"set", "FILE", "SCAN"}, "\"SCAN\" " + notAChoice, set},
      {{"set", "FILE", "P3=SCAN", "p3=GM"}, "P3 is given twice", set},
      {{"set", "FILE", "P3=SCAN", "--json"}, "--json goes with show, list and backups only", set},
      {{"copy", "FILE"}, "wrong number of arguments for copy", "copy FROM TO"},
      {{"list", "FILE"}, "wrong number of arguments for list", "list [--json]"},
      {{"help", "set", "show"}, "wrong number of arguments for help", "help [COMMAND]"},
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
    // "FILE" and "CLUB" become the real paths in the arguments. Only the first "CLUB" in the
    // message is replaced, and each message holds at most one.
    for (const std::string& arg : c.args) args.push_back(arg == "FILE" ? path : arg == "CLUB" ? club : arg);
    if (const std::size_t at = message.find("CLUB"); at != std::string::npos) message.replace(at, 4, club);
    SCOPED_TRACE(message);
    EXPECT_EQ(Run(args), cli::kWrongUse);
    // Every wrong use gives the same shape on standard error: the message, then a usage line.
    // Standard output stays empty.
    EXPECT_EQ(Err(), "palvero-keys: " + message + "\nUsage: palvero-keys [--model ftm300|ftm200] " + c.usage + "\n");
    EXPECT_EQ(Out(), "");
  }
  EXPECT_EQ(ReadFileBytes(path), before);
  // No case keeps a copy or changes the file, since each is refused before anything is read for
  // writing.
  EXPECT_TRUE(home_.Files().empty());
}

// A file that cannot be read fails (exit 1, with the file and the reason)
// before its name is held against it.
TEST_F(KeysCommand, AFileThatIsNotThereFailsWithItsNameAndTheReason) {
  const std::string path = Card("SYSFTM300D.dat");
  const std::string missing = dir_.File("nothere.dat");
  const std::vector<std::vector<std::string>> runs = {
      {"show", missing}, {"set", missing, "P1=GM"}, {"copy", missing, path}, {"copy", path, missing}};
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    EXPECT_EQ(Run(args), cli::kRefused);
    EXPECT_EQ(Err().rfind("palvero-keys: Unable to open file \"" + missing + "\": ", 0), 0u) << Err();
    // A file problem is not a wrong use, so no usage line follows the message.
    EXPECT_EQ(Err().find("Usage:"), std::string::npos) << Err();
  }
  // Neither the failed copy nor anything else created the missing target.
  EXPECT_FALSE(test::FileExists(missing)) << "never created";
  EXPECT_TRUE(home_.Files().empty());
}

// --model names the model of a file whose name tells none: for a file whose
// name tells the other model it is refused, whatever the command.
TEST_F(KeysCommand, AModelGivenAgainstTheFilesNameIsRefusedAndNothingWritten) {
  const std::string ftm200 = Card("SYSFTM200D.dat", {0xDC, 0x17, 0xDC, 0x11});
  const std::string ftm300 = Card("sysftm300d.dat", {0xDC, 0x17, 0xDC, 0xDC});
  const std::string club = Card("club.dat");
  const std::vector<std::uint8_t> before200 = ReadFileBytes(ftm200), before300 = ReadFileBytes(ftm300);
  const std::string refusal200 = "palvero-keys: \"" + ftm200 +
                                 "\" is a setup file of the FTM 200 by its name, not of the FTM 300 that --model "
                                 "names; nothing was written\n";
  const std::string refusal300 = "palvero-keys: \"" + ftm300 +
                                 "\" is a setup file of the FTM 300 by its name, not of the FTM 200 that --model "
                                 "names; nothing was written\n";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--model", "ftm300", "copy", ftm200, ftm300}, refusal200},
      {{"copy", club, ftm300, "--model", "ftm200"}, refusal300},
      {{"set", ftm200, "P4=DOWN", "--model=ftm300"}, refusal200},
      {{"show", ftm300, "--model", "ftm200"}, refusal300},
  };
  for (const auto& [args, refusal] : cases) {
    // Traces the third argument, which differs in each case.
    SCOPED_TRACE(args[2]);
    EXPECT_EQ(Run(args), cli::kRefused);
    EXPECT_EQ(Err(), refusal);
    EXPECT_EQ(Out(), "");
  }
  EXPECT_EQ(ReadFileBytes(ftm200), before200);
  EXPECT_EQ(ReadFileBytes(ftm300), before300);
  EXPECT_TRUE(home_.Files().empty());
}

// Understood, but refused: exit 1, the file as it was, nothing kept.
TEST_F(KeysCommand, AChoiceThatNamesNoFunctionExits1WithTheNearestNameAndTheFileUnchanged) {
  const std::string path = Card("SYSFTM300D.dat", {0xDC, 0x17, 0xDC, 0xE6});
  const std::string ftm200 = Card("SYSFTM200D.dat");
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  struct Case {
    std::string file, choice, message;
  };
  // Tail shared by the first model's refusals: a pointer to the list command and the statement
  // that nothing was written.
  const std::string list300 = "(palvero-keys list --model ftm300 lists them); nothing was written\n";
  // Near misses, a trailing blank included, get a suggestion. Unknown words get none. Bare hex,
  // decimal and codes over one byte are not read as codes. A function of the other model is not
  // accepted either.
  const Case cases[] = {
      {path, "P3=SCN", "\"SCN\" names no function of the FTM 300: did you mean \"SCAN\"? " + list300},
      {path, "P3=scann", "\"scann\" names no function of the FTM 300: did you mean \"SCAN\"? " + list300},
      {path, "P3=SCAN ", "\"SCAN \" names no function of the FTM 300: did you mean \"SCAN\"? " + list300},
      {path, "P3=PR SCAN", "\"PR SCAN\" names no function of the FTM 300 " + list300},  // the FTM-200's
      {path, "P3=XYZZY", "\"XYZZY\" names no function of the FTM 300 " + list300},
      {path, "P3=DC", "\"DC\" names no function of the FTM 300 " + list300},  // a code is written 0xDC
      {path, "P3=220", "\"220\" names no function of the FTM 300 " + list300},
      {path, "P3=0xDEF", "\"0xDEF\" names no function of the FTM 300 " + list300},
      {ftm200, "P1=MUTE",
       "\"MUTE\" names no function of the FTM 200 (palvero-keys list --model ftm200 lists them); nothing was "
       "written\n"},
      // A code not in the list only stays where it is.
      {path, "P1=0xE6",
       path + ": the code 0xE6 names no function of the FTM 300, and P1 does not hold it (palvero-keys list "
              "--model ftm300 lists the codes); nothing was written\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    // P2=GM is valid and comes first. The refusal of the second choice must stop it being written
    // too, so all choices are applied together or not at all.
    EXPECT_EQ(Run({"set", c.file, "P2=GM", c.choice}), cli::kRefused);
    EXPECT_EQ(Err(), "palvero-keys: " + c.message);
  }
  EXPECT_EQ(ReadFileBytes(path), before);
  // The second model's file still holds the factory codes.
  EXPECT_EQ(Keys(ReadFileBytes(ftm200)), test::kFactoryKeys);
  EXPECT_TRUE(home_.Files().empty());
}

// A set or copy that finds the file holding the codes asked for writes
// nothing and keeps nothing: the card's file keeps its time.
TEST_F(KeysCommand, NothingToChangeWritesNothingAndSaysSo) {
  const std::string path = Card("SYSFTM300D.dat", {0x11, 0xE6, 0xDE, 0xF9});
  // This name contains the first model's stem, so it tells that model; the --model given with it
  // agrees.
  const std::string same = Card("SYSFTM300D-copy-SYSFTM300D.dat", {0x11, 0xE6, 0xDE, 0xF9});
  const auto written = std::filesystem::last_write_time(std::filesystem::u8path(path));
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  const std::vector<std::vector<std::string>> runs = {
      {"set", path, "P1=DOWN"},
      {"set", path, "P3=scan", "P1=0x11", "P2=0xE6"},
      {"copy", same, path, "--model", "ftm300"},
  };
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(args[2]);
    EXPECT_EQ(Run(args), cli::kDone) << Err();
    // Each of the three runs, including the one naming P3 as "scan" and the codes in hex, finds
    // the same four codes and reports this on standard error.
    EXPECT_EQ(Err(), path + ": nothing changed: the file holds these keys already\n");
  }
  EXPECT_EQ(Run({"set", path, "P1=DOWN"}, TUiLanguage::Polish), cli::kDone);
  EXPECT_EQ(Err(), path + ": nic nie zmieniono: plik ma już te klawisze\n");
  EXPECT_EQ(ReadFileBytes(path), before);
  // The modification time is unchanged, so the file was not even rewritten with the same bytes.
  EXPECT_EQ(std::filesystem::last_write_time(std::filesystem::u8path(path)), written);
  EXPECT_TRUE(home_.Files().empty()) << "no copy kept for a save that did not happen";
}

TEST_F(KeysCommand, FilesThatCannotBeReadOrWrittenExit1WithTheWindowsTexts) {
  const std::string shorter = Card("SYSFTM300D.dat", test::kFactoryKeys, 610);
  EXPECT_EQ(Run({"set", shorter, "P3=SCAN"}), cli::kRefused);
  EXPECT_EQ(Err(), "palvero-keys: The file \"" + shorter +
                       "\" is too short to hold the key settings: 610 bytes, at least 611 are needed\n");
  EXPECT_EQ(ReadFileBytes(shorter).size(), 610u);

  // A failure before the write: nothing changed. Once the write has begun,
  // the message says the file may hold the new keys.
  struct Case {
    const char* name;
    Faults faults;
    std::string message;
  };
  // Placeholder %s is replaced per case by that case's path.
  const std::string mayHold = "; the file \"%s\" may hold the new keys: check it with palvero-keys show\n";
  // Faults injected through the opener: a read failing at offset 608, a write failing at 609, or a
  // failing flush.
  for (const Case& c : {Case{"read", Faults::ReadAt(608), "Stream read error\n"},
                        Case{"write", Faults::WriteAt(609), "Stream write error" + mayHold},
                        Case{"flush", Faults::Flush(), "Stream write error" + mayHold}}) {
    SCOPED_TRACE(c.name);
    const std::string path = Card("SYSFTM300D.dat");
    std::string message = c.message;
    if (const std::size_t at = message.find("%s"); at != std::string::npos) message.replace(at, 2, path);
    const std::vector<std::uint8_t> before = ReadFileBytes(path);
    EXPECT_EQ(Run({"set", path, "P3=SCAN"}, TUiLanguage::English, test::FaultyFileOpener(c.faults)), cli::kRefused);
    EXPECT_EQ(Err(), "palvero-keys: " + message) << "and no \"Saved\"";
    // Only a read fault promises an untouched file. After a write or flush fault, the message
    // itself says the file may hold the new keys.
    if (c.faults.ReadFailsAt) {
      EXPECT_EQ(ReadFileBytes(path), before);
    }
  }
  const std::string path = Card("SYSFTM300D.dat");
  EXPECT_EQ(Run({"set", path, "P3=SCAN"}, TUiLanguage::Polish, test::FaultyFileOpener(Faults::Flush())),
            cli::kRefused);
  EXPECT_EQ(Err(), "palvero-keys: Stream write error; plik „" + path +
                       "” może mieć już nowe klawisze: należy go sprawdzić poleceniem palvero-keys show\n");
}

// Output that cannot be written (a full disk, a closed descriptor) fails the
// command, which says so; no output reached is no success.
TEST_F(KeysCommand, OutputThatCannotBeWrittenExits1) {
  const std::string path = Card("SYSFTM300D.dat");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"list"}, {"show", path, "--json"},
                                               {"backups"}, {"--help"}, {"help", "set"}, {"--version"}}) {
    SCOPED_TRACE(args[0]);
    console_ = {};
    console_.outFails = true;
    // Calls RunKeys directly, because Run() resets console_ and would clear outFails.
    EXPECT_EQ(cli::RunKeys(args, console_, {}), cli::kRefused);
    EXPECT_EQ(console_.err, "palvero-keys: unable to write to standard output: No space left on device\n");
  }
}

TEST_F(KeysCommand, ACopyThatCannotBeKeptStopsTheSetWithTheFileUnchanged) {
  const std::string path = Card("SYSFTM300D.dat");
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  test::WriteFileBytes(dir_.File("a-file"), {1});
  // The backup folder's path is an existing plain file, so no copy can be kept there. The set must
  // stop before writing.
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
  // Bytes 607 to 610 are copied as they are, the unlisted 0xE6 included. The rest of the larger
  // target stays as it was.
  std::copy(fromBefore.begin() + 607, fromBefore.begin() + 611, expected.begin() + 607);
  EXPECT_EQ(ReadFileBytes(to), expected) << "a code not in the list is copied too";
  EXPECT_EQ(ReadFileBytes(from), fromBefore);

  // Between models the same codes mean other functions: refused.
  const std::string other = test::MakeSetupFile(card, "SYSFTM200D.dat", 700);
  const std::vector<std::uint8_t> otherBefore = ReadFileBytes(other);
  // The source's name tells one model and the target's the other, so the copy is refused.
  EXPECT_EQ(Run({"copy", from, other}), cli::kRefused);
  EXPECT_EQ(Err(), "palvero-keys: \"" + from + "\" is a setup file of the FTM 300, \"" + other +
                       "\" of the FTM 200: keys are copied between files of one model; nothing was written\n");
  EXPECT_EQ(ReadFileBytes(other), otherBefore);
}

TEST_F(KeysCommand, AKeptCopyListsAndPutsItsKeysBack) {
  EXPECT_EQ(Run({"backups"}), cli::kDone);
  EXPECT_EQ(Out(), "No copies kept in " + home_.Folder() + ".\n");

  const std::string path = Card("SYSFTM300D.dat", {0x11, 0xE6, 0xDE, 0xF9});
  const std::vector<std::uint8_t> original = ReadFileBytes(path);
  // Each of the three saves keeps one copy: the original, the all-GM state, and the club file as
  // it was.
  ASSERT_EQ(Run({"set", path, "P1=GM", "P2=GM", "P3=GM", "P4=GM"}), cli::kDone);
  ASSERT_EQ(Run({"set", path, "P4=SCAN"}), cli::kDone);
  const std::string club = Card("club.dat", {0x01, 0x02, 0x03, 0x04});
  ASSERT_EQ(Run({"set", club, "P1=GM", "--model", "ftm200"}), cli::kDone);
  const std::vector<std::string> kept = home_.Files();
  ASSERT_EQ(kept.size(), 3u);

  EXPECT_EQ(Run({"backups"}), cli::kDone);
  const std::string text = Out();
  EXPECT_EQ(text.rfind("Copies kept in " + home_.Folder() + ":\n", 0), 0u) << text;
  // 39 characters is a kept copy's name with a ten-letter stem: 10 + '-' + 8 + '-' + 6 + '-' + 8 +
  // ".dat" (4). The first listed entry is parsed for the time shown beside it.
  const std::optional<TKeptCopyName> name = ParseKeptCopyFileName(text.substr(text.find('\n') + 1, 39));
  ASSERT_TRUE(name) << text;
  EXPECT_NE(text.find("  FTM 300  " + TimeText(name->Time) + "\n  P1  11  DOWN\n  P2  E6  Code E6 (not in the list)\n"
                      "  P3  DE  SCAN\n  P4  F9  B (A/B)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  P1  17  GM\n  P2  17  GM\n  P3  17  GM\n  P4  17  GM\n"), std::string::npos) << text;
  // A copy whose name tells no model is listed without a model, and its codes are printed without
  // function names.
  EXPECT_NE(text.find("  model not known  "), std::string::npos) << text;
  EXPECT_NE(text.find("\n  P1  01\n  P2  02\n  P3  03\n  P4  04\n"), std::string::npos) << text;

  // Each copy by the model its own name tells: --model only names the model
  // of the copy whose name tells none.
  EXPECT_EQ(Run({"backups", "--json", "--model", "ftm200"}), cli::kDone);
  test::TJsonFields fields = test::ReadJson(Out());
  // --model applies only to the club copy. The two copies named after the first model keep that
  // model.
  EXPECT_EQ(fields.Values["copies[].model"], (std::vector<std::string>{"\"ftm300\"", "\"ftm300\"", "\"ftm200\""}))
      << Out();
  EXPECT_NE(Out().find("{\"key\":\"P1\",\"code\":17,\"hex\":\"0x11\",\"function\":\"DOWN\",\"text\":\"DOWN\"}"),
            std::string::npos)
      << Out();
  EXPECT_EQ(Run({"backups", "--json"}), cli::kDone);
  fields = test::ReadJson(Out());
  EXPECT_EQ(fields.Values["copies[].model"].back(), "null");
  EXPECT_NE(Out().find("{\"key\":\"P1\",\"code\":1,\"hex\":\"0x01\",\"function\":null,\"text\":null}"),
            std::string::npos)
      << Out();
  EXPECT_NE(Out().find("{\"key\":\"P2\",\"code\":230,\"hex\":\"0xE6\",\"function\":null,"
                       "\"text\":\"Code E6 (not in the list)\"}"),
            std::string::npos)
      << Out();
  // The time with its offset from UTC, as ISO 8601 writes it.
  for (const std::string& time : fields.Values["copies[].time"]) {
    SCOPED_TRACE(time);
    ASSERT_EQ(time.size(), 27u);
    EXPECT_EQ(time[11], 'T');
    EXPECT_TRUE(time[20] == '+' || time[20] == '-');
    EXPECT_EQ(time[23], ':');
  }

  // The original's keys back onto the card, the copy named as listed.
  std::string first;
  // Picks the copy that holds the original bytes, out of the two kept from this card.
  for (const std::string& file : kept)
    if (file.starts_with("SYSFTM300D-") && ReadFileBytes(home_.File(file)) == original) first = file;
  ASSERT_FALSE(first.empty());
  // A bare name is looked up in the backup folder. Copying back is itself a save, so the card's
  // state before it is kept as a fourth copy.
  EXPECT_EQ(Run({"copy", first, path}), cli::kDone) << Err();
  EXPECT_EQ(ReadFileBytes(path), original);
  EXPECT_EQ(home_.Files().size(), 4u) << "the card as it was before the copy went back is kept too";
  // The same copy given by full path finds nothing to change, so no new copy is kept.
  EXPECT_EQ(Run({"copy", home_.File(first), path}), cli::kDone) << Err();
  EXPECT_EQ(Err(), path + ": nothing changed: the file holds these keys already\n");
  EXPECT_EQ(ReadFileBytes(path), original);
  EXPECT_EQ(home_.Files().size(), 4u);
}

// Every field of every document is in the manual page, and the manual page
// names no field the documents do not have.
TEST_F(KeysCommand, TheJsonFieldsAreTheManualPages) {
  std::ifstream page(std::filesystem::u8path(PALVERO_KEYS_MANUAL));
  ASSERT_TRUE(page) << PALVERO_KEYS_MANUAL;
  std::map<std::string, std::set<std::string>> documented;
  std::string line, document;
  bool inJson = false, field = false;
  // In the "JSON OUTPUT" section, each ".SS" line names a document. A ".B" line directly after a
  // ".TP" line names one of its fields; the flag remembers whether the previous line was ".TP".
  while (std::getline(page, line)) {
    if (line.starts_with(".SH")) inJson = line == ".SH JSON OUTPUT";
    if (!inJson) continue;
    if (line.starts_with(".SS ")) document = line.substr(4);
    if (field && line.starts_with(".B ")) documented[document].insert(line.substr(3));
    field = line == ".TP";
  }
  ASSERT_EQ(documented.size(), 3u) << "show, list and backups";

  const std::string path = Card("SYSFTM300D.dat", {0x11, 0xE6, 0xDE, 0xF9});
  ASSERT_EQ(Run({"set", path, "P1=GM"}), cli::kDone);
  // A kept copy too short to hold keys makes backups print its keys as null with an error, so
  // those fields appear in the output too.
  test::WriteFileBytes(home_.File("SYSFTM300D-20261217-143012-1a2b3c4d.dat"), {1, 2, 3});  // too short
  const std::pair<std::string, std::vector<std::string>> runs[] = {
      {"show", {"show", path, "--json"}}, {"list", {"list", "--json"}}, {"backups", {"backups", "--json"}}};
  for (const auto& [name, args] : runs) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Run(args), cli::kDone) << Err();
    const test::TJsonFields fields = test::ReadJson(Out());
    EXPECT_EQ(fields.Paths, documented[name]);
    EXPECT_EQ(fields.Values.at("version"), std::vector<std::string>{"1"});
  }
  // Out() still holds the last run, backups, where the short copy's entry must appear.
  EXPECT_NE(Out().find("\"keys\":null,\"error\":\"The file"), std::string::npos) << Out();
}

TEST_F(KeysCommand, MessagesInPolish) {
  const std::string path = Card("SYSFTM300D.dat");
  EXPECT_EQ(Run({"set", path, "P3=SCAN"}, TUiLanguage::Polish), cli::kDone);
  EXPECT_EQ(Err(), path + ": Plik zapisany\n");
  EXPECT_EQ(Run({"frob"}, TUiLanguage::Polish), cli::kWrongUse);
  EXPECT_EQ(Err(), "palvero-keys: nieznane polecenie „frob”\nUżycie: palvero-keys [--model ftm300|ftm200] "
                   "POLECENIE ...\nWięcej mówi palvero-keys --help.\n");
  // The usage line names the operands in Polish, as the help does.
  const std::pair<std::vector<std::string>, std::string> usages[] = {
      {{"show"}, "show PLIK [--json]"},
      {{"set", path}, "set PLIK Pn=FUNKCJA ..."},
      {{"copy", path}, "copy Z DO"},
      {{"help", "a", "b"}, "help [POLECENIE]"},
  };
  for (const auto& [args, usage] : usages) {
    EXPECT_EQ(Run(args, TUiLanguage::Polish), cli::kWrongUse);
    EXPECT_NE(Err().find("\nUżycie: palvero-keys [--model ftm300|ftm200] " + usage + "\n"), std::string::npos)
        << Err();
  }
  // A name with letters beyond ASCII is quoted back as given, in Polish quotes.
  EXPECT_EQ(Run({"set", path, "P3=ŻÓŁW"}, TUiLanguage::Polish), cli::kRefused);
  EXPECT_EQ(Err(), "palvero-keys: „ŻÓŁW” to nie funkcja modelu FTM 300 (listę podaje palvero-keys list --model "
                   "ftm300); nic nie zapisano\n");
  EXPECT_EQ(Run({"set", path, "P3=SCN"}, TUiLanguage::Polish), cli::kRefused);
  EXPECT_EQ(Err(), "palvero-keys: „SCN” to nie funkcja modelu FTM 300: może chodziło o „SCAN”? (listę podaje "
                   "palvero-keys list --model ftm300); nic nie zapisano\n");
  EXPECT_EQ(Run({"backups"}, TUiLanguage::Polish), cli::kDone);
  EXPECT_EQ(Out().rfind("Kopie zachowane w " + home_.Folder() + ":\n", 0), 0u) << Out();
}

TEST_F(KeysCommand, HelpForEachCommandFitsEightyColumnsInBothLanguages) {
  for (const TUiLanguage language : {TUiLanguage::English, TUiLanguage::Polish}) {
    const bool polish = language == TUiLanguage::Polish;
    // Three ways of asking for the general help, then each command's own --help.
    std::vector<std::vector<std::string>> asks = {{"--help"}, {"help"}, {"-h"}};
    for (const char* command : kCommands) asks.push_back({command, "--help"});
    for (const std::vector<std::string>& args : asks) {
      SCOPED_TRACE(args[0] + (polish ? " (pl)" : ""));
      EXPECT_EQ(Run(args, language), cli::kDone);
      EXPECT_EQ(Err(), "");
      const std::string help = Out();
      EXPECT_EQ(help.rfind(polish ? "Użycie: palvero-keys " : "Usage: palvero-keys ", 0), 0u) << help;
      EXPECT_NE(help.find(polish ? "\nPrzykład" : "\nExample"), std::string::npos) << help;
      const std::vector<std::size_t> widths = LineWidths(help);
      std::istringstream lines(help);
      std::string line;
      for (std::size_t i = 0; std::getline(lines, line); ++i)
        // The backup folder is the user's, on a line of its own.
        if (line != "  " + home_.Folder()) {
          EXPECT_LE(widths[i], 80u) << line;
        }
      // Its own words in Polish, the operands' names too.
      if (polish)
        for (const char* word : {"FILE", "FROM", "TO", "FUNCTION", "COMMAND", "Usage", "Example"})
          for (std::size_t at = help.find(word); at != std::string::npos; at = help.find(word, at + 1)) {
            const auto letter = [&](std::size_t i) {
              return i < help.size() && std::isalpha(static_cast<unsigned char>(help[i]));
            };
            EXPECT_TRUE((at > 0 && letter(at - 1)) || letter(at + std::strlen(word))) << word << " in " << help;
          }
    }
    // Each command's help, asked in either way.
    for (const char* command : kCommands) {
      // "help COMMAND" and "COMMAND -h" must print identical text.
      Run({"help", command}, language);
      const std::string asked = Out();
      Run({command, "-h"}, language);
      EXPECT_EQ(Out(), asked) << command;
    }
  }
  EXPECT_EQ(Run({"--help"}), cli::kDone);
  EXPECT_NE(Out().find("a copy of it as it was is kept in\n  " + home_.Folder() + "\n"), std::string::npos) << Out();
  EXPECT_NE(Out().find("1 refused or\nfailed: nothing was written, unless the message says the file may hold\n"
                       "the new keys; 2 wrong use.\n"),
            std::string::npos)
      << Out();
  EXPECT_EQ(Run({"--version"}), cli::kDone);
  // The expected version line is joined at compile time from the PALVERO_VERSION macro.
  EXPECT_EQ(Out(), "palvero-keys (PALVERO) " PALVERO_VERSION "\n");
}

#ifndef _WIN32  // (Wine makes no symbolic links)
// A link planted in the backup folder under a kept copy's name is no copy:
// copy, given that name, refuses it instead of reading the file it points at.
TEST_F(KeysCommand, ALinkUnderACopysNameInTheFolderIsNotCopiedFrom) {
  const std::string elsewhere = Card("SYSFTM300D.dat", {0xDE, 0xDE, 0xDE, 0xDE});
  test::TempDir card;
  const std::string to = test::MakeSetupFile(card, "SYSFTM300D.dat", 4096);
  const std::vector<std::uint8_t> before = ReadFileBytes(to);
  // This save creates the folder and keeps a real copy, so the link goes into a folder that
  // already exists.
  ASSERT_EQ(Run({"set", to, "P1=GM"}), cli::kDone);  // makes the folder and keeps the original
  const std::vector<std::uint8_t> saved = ReadFileBytes(to);
  // A name in the exact form of a kept copy, pointing at the file full of 0xDE codes.
  const std::string link = KeptCopyFileName({"SYSFTM300D", ".dat", {2025, 1, 1, 0, 0, 0}, 0x12345678});
  // Confirms that the name lands directly in the folder and not in a subfolder.
  ASSERT_EQ(std::filesystem::path(home_.File(link)).parent_path(), std::filesystem::path(home_.Folder()));
  std::filesystem::create_symlink(elsewhere, home_.File(link));
  EXPECT_EQ(Run({"copy", link, to}), cli::kRefused);
  EXPECT_EQ(ReadFileBytes(to), saved);
  // The set really changed the card, so finding it still equal to saved shows that the refused
  // copy wrote nothing.
  EXPECT_NE(before, saved);
}
#endif

}  // namespace
}  // namespace palvero
