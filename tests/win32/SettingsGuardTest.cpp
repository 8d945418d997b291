// Tests that change HKCU\PALVERO, run as if on a developer's own machine
// (outside the throwaway Wine prefix): they leave the stored settings alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/SettingsKey.h"
#include "support/TestFiles.h"
#include "base/Utf.h"

namespace palvero::test {
namespace {

// name becomes the instance's test suffix, program is looked up in this test program's own
// directory, and filter goes to --gtest_filter.
struct GuardedSuite {
  const char* name;
  const wchar_t* program;  // beside this test program
  const wchar_t* filter;
};

class SettingsGuard : public SettingsKeyTest, public testing::WithParamInterface<GuardedSuite> {};

// The test's environment block with WINEPREFIX pointing at a user's own prefix.
std::wstring EnvironmentOfADeveloper() {
  std::wstring block;
  wchar_t* all = GetEnvironmentStringsW();
  // Copies each NUL-ended entry with its NUL until the empty entry that ends the block; only
  // WINEPREFIX, matched without regard to case, is altered.
  for (const wchar_t* entry = all; *entry; entry += wcslen(entry) + 1) {
    const std::wstring text = entry;
    if (_wcsnicmp(text.c_str(), L"WINEPREFIX=", 11) == 0) {
      block += text + L"/home/developer/.wine";
      block += L'\0';
    } else {
      block += text;
      block += L'\0';
    }
  }
  FreeEnvironmentStringsW(all);
  // The extra NUL ends the block, as CREATE_UNICODE_ENVIRONMENT expects.
  block += L'\0';
  return block;
}

TEST_P(SettingsGuard, OutsideTheThrowawayPrefixTheStoredSettingsStay) {
  const GuardedSuite& suite = GetParam();
  // Seeded before the child runs; both must read back unchanged at the end.
  PutValue(L"Model", REG_SZ, Utf16Bytes(L"menuitem13"));  // the developer's own
  PutValue(L"Lang", REG_SZ, Utf16Bytes(L"PL"));

  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring dir = self;
  // Keeps the trailing backslash: C:\t\guard.exe gives C:\t\.
  dir.erase(dir.find_last_of(L'\\') + 1);
  TempDir temp;
  const std::string report = temp.File("report.json");
  // --gtest_also_run_disabled_tests lets the DISABLED_AbortChild filter match.
  std::wstring command = L"\"" + dir + suite.program + L"\" --gtest_also_run_disabled_tests --gtest_filter=" +
                         suite.filter + L" --gtest_output=json:" + Widen(report);
  std::wstring environment = EnvironmentOfADeveloper();
  // The child's own report goes to the JSON file, not into this test's output.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  // Inheritable so that the child, started with bInheritHandles TRUE, writes its output to NUL.
  HANDLE quiet = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = si.hStdError = quiet;
  PROCESS_INFORMATION pi{};
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                      environment.data(), nullptr, &si, &pi);
  // The child holds its own inherited copy, so the parent's is closed before the start is checked.
  CloseHandle(quiet);
  ASSERT_TRUE(started) << GetLastError();
  // Waits at most 120000 ms, two minutes.
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, 120000), WAIT_OBJECT_0);
  // 99 stays if GetExitCodeProcess fails, so the exit check then fails.
  DWORD code = 99;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);

  EXPECT_EQ(code, 0u);
  std::ifstream in(report);
  std::stringstream text;
  text << in.rdbuf();
  // An exit code of 0 also fits a child that ran and passed; only the SKIPPED result in the JSON
  // shows that it skipped.
  EXPECT_NE(text.str().find("\"SKIPPED\""), std::string::npos) << "the test did not say it skipped:\n" << text.str();
  DWORD type = 0;
  std::vector<BYTE> model, lang;
  ASSERT_TRUE(GetValue(L"Model", type, model)) << "the stored settings were erased";
  EXPECT_EQ(model, Utf16Bytes(L"menuitem13"));
  ASSERT_TRUE(GetValue(L"Lang", type, lang));
  EXPECT_EQ(lang, Utf16Bytes(L"PL"));
}

// Names each instance by its suite's name, e.g.
// Suites/SettingsGuard.OutsideTheThrowawayPrefixTheStoredSettingsStay/TheWindow.
INSTANTIATE_TEST_SUITE_P(
    Suites, SettingsGuard,
    testing::Values(
        GuardedSuite{"TheWindow", L"window_test.exe", L"StoredPreferences.FirstRunStartsAsFtm300InEnglishAndStoresAtClose"},
        GuardedSuite{"TheAbortChild", L"window_test.exe", L"ErrorBox.DISABLED_AbortChild"},
        GuardedSuite{"TheProgramFromOutside", L"endtoend_test.exe", L"EndToEnd.*"},
        GuardedSuite{"TheSettings", L"preferences_test.exe", L"SettingsTest.FirstRunCreatesAnEmptyKeyAndClosingStoresTheTokens"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace palvero::test
