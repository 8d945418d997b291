// The built palvero-keys in its own process: its exit codes and output as a
// script sees them, a file another program holds locked, and the language the
// locale asks for.
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/PosixFileStream.h"
#include "cli/Console.h"
#include "support/BackupHome.h"
#include "support/TestFiles.h"

// This is the process environment, which RunProgram copies and edits before each child starts.
extern char** environ;

namespace palvero {
namespace {

using test::ReadFileBytes;

// status holds the exit code, or -1 if the child did not exit normally, for example when a signal
// killed it.
struct Finished {
  int status = -1;
  std::string out, err;
};

// Runs the program (palvero-keys unless another is named) with args in this
// process's environment, changed by changes (an empty value unsets the variable).
Finished RunProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& changes = {},
                    const char* program = PALVERO_KEYS_PROGRAM) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    // A variable named in changes is dropped whatever its new value, so an empty value leaves it
    // unset rather than set to empty.
    if (!changes.count(text.substr(0, text.find('=')))) environment.push_back(text);
  }
  for (const auto& [name, value] : changes)
    if (!value.empty()) environment.push_back(name + "=" + value);
  // execve takes mutable char* arrays that end in nullptr; these point into args and environment,
  // which outlive the call.
  std::vector<char*> argv{const_cast<char*>(program)}, envp;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  for (std::string& entry : environment) envp.push_back(entry.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
  const pid_t pid = fork();
  if (pid == -1) throw std::runtime_error("fork");
  // In the child, stdout and stderr become the pipes' write ends; if execve fails, the child exits
  // with 127, the status shells use for a command not found.
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The parent closes its write ends so that read returns 0 once the child closes its own;
  // otherwise the loop would never see end of file.
  close(out[1]);
  close(err[1]);
  Finished finished;
  // Both pipes are drained together, so a child that fills one pipe's buffer cannot block while
  // the test waits on the other.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&finished.out, &finished.err};
  for (int open = 2; open > 0;) {
    // A poll error, or 30 seconds with no output on either pipe, ends reading early and leaves the
    // output cut short.
    if (poll(fds, 2, 30000) <= 0) break;
    for (int i = 0; i < 2; ++i) {
      // A finished pipe is marked with fd -1, which poll ignores; a hang-up also sets revents, and
      // the read that follows returns 0.
      if (fds[i].fd < 0 || !fds[i].revents) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        // End of file (0) and a read error (-1) both close that pipe and count it down.
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  // The wait comes only after both pipes close, so status is the child's final exit.
  waitpid(pid, &status, 0);
  finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return finished;
}

// Each test gets a fresh home_, whose Files() lists the backups a run made, and a fresh dir_ for
// its setup files.
class KeysProgram : public testing::Test {
 protected:
  test::ScopedBackupHome home_;
  test::TempDir dir_;
};

TEST_F(KeysProgram, SetShowAndTheExitCodesAsAScriptSeesThem) {
  const std::string path = test::MakeSetupFile(dir_, "SYSFTM300D.dat", 4096);
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  std::vector<std::uint8_t> expected = before;
  // Offset 609 is P3 here: the set below writes 0xDE for SCAN, which the JSON then shows as code
  // 222, hex "0xDE".
  expected[609] = 0xDE;

  Finished run = RunProgram({"set", path, "P3=SCAN"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, path + ": Saved\n");
  EXPECT_EQ(ReadFileBytes(path), expected);
  // A save leaves exactly one backup, holding the file as it was before the change.
  ASSERT_EQ(home_.Files().size(), 1u);
  EXPECT_EQ(ReadFileBytes(home_.File(home_.Files()[0])), before);

  run = RunProgram({"show", path, "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "{\"version\":1,\"path\":\"" + path + "\",\"file\":\"SYSFTM300D.dat\",\"model\":\"ftm300\",\"keys\":["
                     "{\"key\":\"P1\",\"code\":220,\"hex\":\"0xDC\",\"function\":\"BUTTON OFF\",\"text\":\"BUTTON OFF\"},"
                     "{\"key\":\"P2\",\"code\":23,\"hex\":\"0x17\",\"function\":\"GM\",\"text\":\"GM\"},"
                     "{\"key\":\"P3\",\"code\":222,\"hex\":\"0xDE\",\"function\":\"SCAN\",\"text\":\"SCAN\"},"
                     "{\"key\":\"P4\",\"code\":220,\"hex\":\"0xDC\",\"function\":\"BUTTON OFF\",\"text\":\"BUTTON OFF\"}]}\n");

  // An unknown function exits 1 and a missing assignment exits 2 with usage; neither one touches
  // the file.
  run = RunProgram({"set", path, "P3=NOTHING"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadFileBytes(path), expected);
  run = RunProgram({"set", path});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("\nUsage: palvero-keys "), std::string::npos) << run.err;
  EXPECT_EQ(ReadFileBytes(path), expected);
  EXPECT_EQ(RunProgram({"--version"}).status, 0);
}

TEST_F(KeysProgram, AFileAnotherProgramHoldsLockedIsRefusedUnchanged) {
  const std::string path = test::MakeSetupFile(dir_, "SYSFTM200D.dat", 4096);
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  {
    // The lock is held only inside this block; while it is held, set, show and even a copy onto
    // the same path are all refused with status 1.
    test::OtherProcessLock lock(path);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", path, "P3=SCAN"}, {"show", path}, {"copy", path, path}}) {
      const Finished run = RunProgram(args);
      EXPECT_EQ(run.status, 1) << args[0];
      EXPECT_EQ(run.err, "palvero-keys: Unable to open file \"" + path + "\": " +
                             TPosixFileStream::HeldByAnotherProgram + "\n")
          << args[0];
    }
  }
  // Once the lock is released, the file is unchanged, no backup exists, and a set succeeds.
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_TRUE(home_.Files().empty());
  EXPECT_EQ(RunProgram({"set", path, "P3=SCAN"}).status, 0) << "once the lock is gone";
}

TEST_F(KeysProgram, SpeaksPolishWhenTheLocaleAsksForIt) {
  struct Case {
    std::map<std::string, std::string> locale;
    bool polish;
  };
  // LC_ALL wins over LC_MESSAGES, which wins over LANG: LC_ALL=C overrides a Polish LANG. With
  // every variable empty, and so unset, the last case has no locale and gets English.
  const Case cases[] = {
      {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "pl_PL.UTF-8"}}, true},
      {{{"LC_ALL", "pl_PL.UTF-8"}, {"LC_MESSAGES", ""}, {"LANG", "C.UTF-8"}}, true},
      {{{"LC_ALL", "C"}, {"LC_MESSAGES", ""}, {"LANG", "pl_PL.UTF-8"}}, false},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "pl_PL"}, {"LANG", "en_GB.UTF-8"}}, true},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", ""}}, false},
  };
  const std::string path = test::MakeSetupFile(dir_, "SYSFTM300D.dat", 700);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.at("LC_ALL") + "/" + c.locale.at("LC_MESSAGES") + "/" + c.locale.at("LANG"));
    Finished run = RunProgram({"frob"}, c.locale);
    EXPECT_EQ(run.status, 2);
    // An unknown command exits 2; only the first line of stderr is compared, because usage follows
    // it.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              c.polish ? "palvero-keys: nieznane polecenie „frob”" : "palvero-keys: unknown command \"frob\"");
    run = RunProgram({"set", path, "P2=SCAN"}, c.locale);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, path + (c.polish ? ": Plik zapisany\n" : ": Saved\n"));
    // Setting P2 back to GM means every case's set changes P2 from the same GM.
    ASSERT_EQ(RunProgram({"set", path, "P2=GM"}, c.locale).status, 0);
  }
}

// A full disk, a closed descriptor: what a script reads is not all there,
// and the exit code says so.
TEST_F(KeysProgram, OutputThatCannotBeWrittenExits1) {
  const std::string path = test::MakeSetupFile(dir_, "SYSFTM300D.dat", 700);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"list"}, {"show", path, "--json"}, {"backups", "--json"}, {"--help"}}) {
    // sh points stdout at /dev/full, where writes fail, or closes it, then execs the program with
    // "$0" and "$@", so the program inherits the broken stdout.
    for (const char* shell : {"exec >/dev/full; exec \"$0\" \"$@\"", "exec >&-; exec \"$0\" \"$@\""}) {
      std::vector<std::string> command{"-c", shell, PALVERO_KEYS_PROGRAM};
      command.insert(command.end(), args.begin(), args.end());
      const Finished run = RunProgram(command, {}, "/bin/sh");
      SCOPED_TRACE(args[0] + std::string(" / ") + shell);
      EXPECT_EQ(run.status, 1) << run.err;
      // An rfind at 0 checks only that stderr starts with the message, whatever reason follows it.
      EXPECT_EQ(run.err.rfind("palvero-keys: unable to write to standard output: ", 0), 0u) << run.err;
    }
  }
}

// A write-protected card or a read-only copy is shown; a save is refused
// with the system's reason. (Root may write any file: only a user sees this.)
TEST_F(KeysProgram, AFileWithoutWriteRightsIsShownAndCopiedFromButNotSet) {
  if (test::RunningAsRoot()) GTEST_SKIP() << "root may write a file without write rights";
  // The copy below must carry these four bytes to offsets 607 to 610, P1 to P4, where P3's 0xDE
  // shows as SCAN.
  const std::string path = test::MakeSetupFile(dir_, "SYSFTM300D.dat", 4096, {0x11, 0xE6, 0xDE, 0xF9});
  test::TempDir card;
  const std::string to = test::MakeSetupFile(card, "SYSFTM300D.dat", 4096);
  // At 0444 nobody may write the file: show and copy only read it, but set must open it for
  // writing and gets the system's Permission denied.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  Finished run = RunProgram({"show", path});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("  P3  DE  SCAN\n"), std::string::npos) << run.out;
  run = RunProgram({"copy", path, to});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::uint8_t> written = ReadFileBytes(to);
  EXPECT_EQ(std::vector<std::uint8_t>(written.begin() + 607, written.begin() + 611),
            (std::vector<std::uint8_t>{0x11, 0xE6, 0xDE, 0xF9}));
  run = RunProgram({"set", path, "P1=GM"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "palvero-keys: Unable to open file \"" + path + "\": Permission denied\n");
}

// Another program's read lock (fcntl's or flock's) keeps writers out, not readers.
TEST_F(KeysProgram, AFileAnotherProgramReadsIsShownButNotSet) {
  const std::string path = test::MakeSetupFile(dir_, "SYSFTM300D.dat", 4096);
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  // Each lock kind is held for one loop pass only, and released before the next kind is tried.
  for (const test::TLockKind kind : {test::TLockKind::Read, test::TLockKind::FlockShared}) {
    SCOPED_TRACE(test::LockKindName(kind));
    test::HeldByAnotherProgram reader(path, kind);
    Finished run = RunProgram({"show", path, "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    run = RunProgram({"set", path, "P3=SCAN"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "palvero-keys: Unable to open file \"" + path + "\": " +
                           TPosixFileStream::HeldByAnotherProgram + "\n");
  }
  // Neither lock let any set change the file.
  EXPECT_EQ(ReadFileBytes(path), before);
}

TEST(LocaleLanguage, PolishForEveryFormOfAPolishLocaleName) {
  // Any locale whose language part is exactly "pl" counts as Polish, whatever territory, codeset
  // or modifier follows; "plx" and "nl_PL" show that neither a longer prefix nor a Polish
  // territory is enough.
  for (const char* polish : {"pl", "pl_PL", "pl_PL.UTF-8", "pl_PL.ISO-8859-2", "pl_PL@euro", "pl.UTF-8"})
    EXPECT_EQ(cli::LanguageOfLocale(polish), TUiLanguage::Polish) << polish;
  for (const char* other : {"", "C", "POSIX", "C.UTF-8", "en_US.UTF-8", "plx", "de_DE", "nl_PL"})
    EXPECT_EQ(cli::LanguageOfLocale(other), TUiLanguage::English) << other;
}

}  // namespace
}  // namespace palvero
