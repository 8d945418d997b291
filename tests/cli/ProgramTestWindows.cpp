// The built palvero-keys.exe in its own process, as a script or a console
// user runs it: exit codes, what reaches its pipes (UTF-8), a file another
// process holds open, and what a console shows. (Its language follows the
// locale Wine starts it in: keys_language.sh.)
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/Exceptions.h"
#include "base/FileStream.h"
#include "base/Handles.h"
#include "base/Utf.h"
#include "cli/Console.h"
#include "resources/Version.h"
#include "support/BackupHome.h"
#include "support/TestFiles.h"

namespace palvero {
namespace {

using test::ReadFileBytes;

// What one run left behind: status starts at 0xFFFFFFFF rather than 0, which every test here reads
// as success, and out and err hold everything the child wrote to its pipes.
struct Finished {
  DWORD status = 0xFFFFFFFF;
  std::string out, err;
};

// Reads until ReadFile fails or returns zero bytes, which for an anonymous pipe happens only once
// every write end is closed, so the caller must let go of its own write ends first or this never
// returns.
std::string ReadAll(HANDLE pipe) {
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  return text;
}

// Runs the program with args, in this process's environment changed by
// changes (an empty value removes the variable), its output through pipes,
// or its standard output to the handle out where one is given.
Finished RunProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& changes = {},
                    HANDLE out = nullptr) {
  // Each argument is wrapped in double quotes so a path with spaces reaches the program as one
  // argument.
  std::wstring command = L"\"" + Widen(PALVERO_KEYS_PROGRAM) + L"\"";
  for (const std::string& arg : args) command += L" \"" + Widen(arg) + L"\"";

  std::wstring environment;
  wchar_t* all = GetEnvironmentStringsW();
  // The block is a run of NUL-terminated name=value strings ended by an empty one; the name is cut
  // at the first '=' after position 0 because Windows keeps entries whose names begin with '='. A
  // variable named in changes is dropped here and added back below only when its value is not
  // empty.
  for (const wchar_t* entry = all; *entry; entry += wcslen(entry) + 1) {
    const std::string text = Narrow(entry);
    if (!changes.count(text.substr(0, text.find('=', 1)))) environment += std::wstring(entry) + L'\0';
  }
  FreeEnvironmentStringsW(all);
  for (const auto& [name, value] : changes)
    if (!value.empty()) environment += Widen(name + "=" + value) + L'\0';
  // The extra NUL ends the block, which CREATE_UNICODE_ENVIRONMENT tells CreateProcessW to read as
  // wide characters.
  environment += L'\0';

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
  if (!CreatePipe(&outRead, &outWrite, &inherit, 0) || !CreatePipe(&errRead, &errWrite, &inherit, 0))
    throw std::runtime_error("CreatePipe");
  FileHandle outR(outRead), outW(outWrite), errR(errRead), errW(errWrite);
  // Both pipes were made inheritable so the child can take the write ends; the read ends are then
  // marked not inheritable so the child receives only the write ends.
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  // With out given, standard output goes straight to that handle, outWrite is never written, and
  // finished.out comes back empty; standard input is this process's own.
  startup.hStdOutput = out ? out : outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                      environment.data(), nullptr, &startup, &process))
    throw std::runtime_error("cannot start " + std::string(PALVERO_KEYS_PROGRAM));
  FileHandle processHandle(process.hProcess), thread(process.hThread);
  // This process's write ends are let go right after the start: the child holds its own copies,
  // and each ReadAll ends only when the last write end of its pipe is closed.
  outW.Reset();
  errW.Reset();
  Finished finished;
  // Standard error is drained on its own thread while this one drains standard output, so a child
  // that fills one pipe's buffer while the other is read does not stall.
  std::thread errors([&] { finished.err = ReadAll(errRead); });
  finished.out = ReadAll(outRead);
  errors.join();
  // Both pipes are at end-of-file by now; the wait, of at most 60 seconds, lets the process end
  // before its exit code is read.
  WaitForSingleObject(process.hProcess, 60000);
  GetExitCodeProcess(process.hProcess, &finished.status);
  return finished;
}

class KeysProgram : public testing::Test {
 protected:
  // home_ lists the copies the program kept (Files, File) in a backup folder of the test's own,
  // and dir_ holds the setup files the program works on.
  test::ScopedBackupHome home_;
  test::TempDir dir_;
};

TEST_F(KeysProgram, SetShowAndTheExitCodesAsAScriptSeesThem) {
  const std::string path = test::MakeSetupFile(dir_, "SYSFTM300D.dat", 4096);
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  std::vector<std::uint8_t> expected = before;
  // Only one byte may change: offset 609, to 0xDE, which the JSON below reports for P3 as code
  // 222, SCAN.
  expected[609] = 0xDE;

  Finished run = RunProgram({"set", path, "P3=SCAN"});
  EXPECT_EQ(run.status, 0u) << run.err;
  EXPECT_EQ(run.err, path + ": Saved\n");
  EXPECT_EQ(ReadFileBytes(path), expected);
  // The save keeps exactly one copy, and it holds the file as it was before the save.
  ASSERT_EQ(home_.Files().size(), 1u);
  EXPECT_EQ(ReadFileBytes(home_.File(home_.Files()[0])), before);

  run = RunProgram({"show", path, "--json"});
  EXPECT_EQ(run.status, 0u) << run.err;
  std::string file;
  // JSON doubles each backslash, so C:\t\S.dat must appear as C:\\t\\S.dat.
  for (char c : path) file += c == '\\' ? std::string("\\\\") : std::string(1, c);
  EXPECT_EQ(run.out, "{\"version\":1,\"path\":\"" + file + "\",\"file\":\"SYSFTM300D.dat\",\"model\":\"ftm300\",\"keys\":["
                     "{\"key\":\"P1\",\"code\":220,\"hex\":\"0xDC\",\"function\":\"BUTTON OFF\",\"text\":\"BUTTON OFF\"},"
                     "{\"key\":\"P2\",\"code\":23,\"hex\":\"0x17\",\"function\":\"GM\",\"text\":\"GM\"},"
                     "{\"key\":\"P3\",\"code\":222,\"hex\":\"0xDE\",\"function\":\"SCAN\",\"text\":\"SCAN\"},"
                     "{\"key\":\"P4\",\"code\":220,\"hex\":\"0xDC\",\"function\":\"BUTTON OFF\",\"text\":\"BUTTON OFF\"}]}\n");

  // An unknown function exits 1 and a missing assignment exits 2 with usage text; in both cases
  // the file stays as the first save left it.
  run = RunProgram({"set", path, "P3=NOTHING"});
  EXPECT_EQ(run.status, 1u);
  EXPECT_EQ(ReadFileBytes(path), expected);
  run = RunProgram({"set", path});
  EXPECT_EQ(run.status, 2u);
  EXPECT_NE(run.err.find("\nUsage: palvero-keys "), std::string::npos) << run.err;
  EXPECT_EQ(ReadFileBytes(path), expected);
}

// This test's process holds the file as the window does (no sharing).
TEST_F(KeysProgram, AFileAnotherProcessHoldsIsRefusedUnchanged) {
  const std::string path = test::MakeSetupFile(dir_, "SYSFTM200D.dat", 4096);
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  {
    TFileStream held(path);
    // While the stream is held, set, show and copy must each exit 1 with the system's
    // sharing-violation text.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", path, "P3=SCAN"}, {"show", path}, {"copy", path, path}}) {
      const Finished run = RunProgram(args);
      EXPECT_EQ(run.status, 1u) << args[0];
      EXPECT_EQ(run.err, "palvero-keys: Unable to open file \"" + path + "\": " +
                             SystemErrorText(ERROR_SHARING_VIOLATION) + "\n")
          << args[0];
    }
  }
  // Once the stream is closed, the file is unchanged and no copy was kept; the same set then
  // succeeds.
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_TRUE(home_.Files().empty());
  EXPECT_EQ(RunProgram({"set", path, "P3=SCAN"}).status, 0u) << "once it is let go";
}

// A full disk under the output: what a script reads is not all there, and
// the exit code says so.
TEST_F(KeysProgram, OutputThatCannotBeWrittenExits1) {
  // The handle is made inheritable because RunProgram starts the child with bInheritHandles TRUE
  // and hands this handle over as its standard output; Wine maps Z: to the Unix root, where that
  // device takes no bytes.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  FileHandle full(CreateFileW(L"Z:\\dev\\full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              OPEN_EXISTING, 0, nullptr));
  // Where the device cannot be opened the test is skipped, not failed.
  if (!full) GTEST_SKIP() << "no full device here (" << GetLastError() << ")";
  const std::string path = test::MakeSetupFile(dir_, "SYSFTM300D.dat", 700);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"list"}, {"show", path, "--json"}, {"--help"}}) {
    SCOPED_TRACE(args[0]);
    const Finished run = RunProgram(args, {}, full.Get());
    EXPECT_EQ(run.status, 1u) << run.err;
    // rfind with position 0 checks that err begins with this text.
    EXPECT_EQ(run.err.rfind("palvero-keys: unable to write to standard output: ", 0), 0u) << run.err;
  }
}

// A read-only copy (attrib +r) is shown and copied from.
TEST_F(KeysProgram, AReadOnlyFileIsShownAndCopiedFrom) {
  const std::string path = test::MakeSetupFile(dir_, "SYSFTM300D.dat", 4096, {0x11, 0xE6, 0xDE, 0xF9});
  test::TempDir card;
  const std::string to = test::MakeSetupFile(card, "SYSFTM300D.dat", 4096);
  test::SetReadOnly(path, true);
  Finished run = RunProgram({"show", path});
  EXPECT_EQ(run.status, 0u) << run.err;
  EXPECT_NE(run.out.find("  P3  DE  SCAN\n"), std::string::npos) << run.out;
  run = RunProgram({"copy", path, to});
  EXPECT_EQ(run.status, 0u) << run.err;
  const std::vector<std::uint8_t> written = ReadFileBytes(to);
  // Bytes 607 to 610 must hold the four given key codes, the same span in which offset 609 was P3
  // in the first test.
  EXPECT_EQ(std::vector<std::uint8_t>(written.begin() + 607, written.begin() + 611),
            (std::vector<std::uint8_t>{0x11, 0xE6, 0xDE, 0xF9}));
  // The read-only mark is taken off at the end, which every path through this test reaches because
  // EXPECT does not return.
  test::SetReadOnly(path, false);
}

// What reaches a console is what the console shows: wide characters, Polish
// letters included, whatever its code page.
TEST(KeysConsole, AConsoleShowsPolishLettersRight) {
  // The process drops any console it had and makes a new one, so the code page and screen it reads
  // back are its own.
  FreeConsole();
  if (!AllocConsole()) GTEST_SKIP() << "no console can be made here (" << GetLastError() << ")";
  // Code page 437 has no Polish letters, so the text reads back right only if it reaches the
  // console as wide characters.
  SetConsoleOutputCP(437);  // a code page without Polish letters
  FileHandle screen(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(screen);
  const HANDLE before = GetStdHandle(STD_ERROR_HANDLE);
  // The standard error handle points at the console for this one write, then is put back.
  SetStdHandle(STD_ERROR_HANDLE, screen.Get());
  const COORD origin{0, 0};
  DWORD written = 0;
  // Three rows of 80 are blanked and the cursor is set to 0,0, so what is read back starts there
  // with nothing left over from before.
  FillConsoleOutputCharacterW(screen.Get(), L' ', 80 * 3, origin, &written);
  SetConsoleCursorPosition(screen.Get(), origin);
  cli::TStandardConsole().Err("Zażółć gęślą jaźń „X”\n");
  SetStdHandle(STD_ERROR_HANDLE, before);
  // The expected line is 21 wide characters without its newline; the 22nd element stays zero.
  wchar_t shown[22] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadConsoleOutputCharacterW(screen.Get(), shown, 21, origin, &read));
  screen.Reset();
  FreeConsole();
  EXPECT_EQ(std::wstring(shown, read), L"Zażółć gęślą jaźń „X”");
}

// Explorer's Properties and installers read the exe's version information.
TEST(KeysProgramFile, CarriesItsNameAndTheProjectsVersion) {
  const std::wstring path = Widen(PALVERO_KEYS_PROGRAM);
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  ASSERT_GT(size, 0u) << GetLastError();
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // dwFileVersionMS holds the major version in its high 16 bits and the minor in its low; MAKELONG
  // takes low then high, so version 2.5 gives 0x00020005.
  EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(PALVERO_VERSION_MINOR, PALVERO_VERSION_MAJOR)));
  auto text = [&](const wchar_t* name) {
    void* value = nullptr;
    UINT chars = 0;
    const std::wstring at = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    // A missing table or value reads as "(missing)", so a failed comparison shows that text
    // instead of dereferencing null.
    if (!VerQueryValueW(block.data(), at.c_str(), &value, &chars) || !value) return std::wstring(L"(missing)");
    return std::wstring(static_cast<const wchar_t*>(value));
  };
  EXPECT_EQ(text(L"OriginalFilename"), L"palvero-keys.exe");
  EXPECT_EQ(text(L"InternalName"), L"palvero-keys");
  EXPECT_EQ(text(L"ProductVersion"), Widen(PALVERO_VERSION));
  EXPECT_EQ(text(L"FileDescription"), Widen(PALVERO_TITLE " - the microphone keys from the command line"));
  // The program's icon, as the window's program has it.
  const HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON), nullptr);
  FreeLibrary(module);
}

}  // namespace
}  // namespace palvero
