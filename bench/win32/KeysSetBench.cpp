// palvero-keys.exe set P3=HOME / P3=SCAN, in turn, on a 4 KiB setup file:
// every set changes the file, and both its contents are kept already; against
// the floor process (FloorKeysSet.cpp: open, read, write the four bytes,
// flush), each started the same way and timed from CreateProcessW to its end;
// medians of the runs, one after the other.
//   keys_set_bench.exe [RUNS]   (palvero-keys.exe is looked for in the build folder, two up)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Handles.h"
#include "bench/support/Figures.h"
#include "bench/support/Folders.h"
#include "base/Utf.h"

namespace {

using Clock = std::chrono::steady_clock;
using palvero::bench::FilesIn;
using palvero::bench::Median;
constexpr double kTarget = 1.5;

std::wstring Here() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

// Both get NUL for their output, as a script that does not read it.
double Run(std::wstring command) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  palvero::FileHandle nul(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                      OPEN_EXISTING, 0, nullptr));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = nul.Get();
  PROCESS_INFORMATION process{};
  const auto start = Clock::now();
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                      &process))
    throw std::runtime_error("cannot start " + palvero::Narrow(command));
  palvero::FileHandle owner(process.hProcess), thread(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  const double took = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  if (code != 0) throw std::runtime_error(palvero::Narrow(command) + " ended with " + std::to_string(code));
  return took;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  try {
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 31;
    const std::wstring here = Here();
    const std::wstring keys = here + L"..\\..\\palvero-keys.exe", floor = here + L"floor_keys_set.exe";
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"palvero-keys-bench-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    // The copies go into the bench's own folder, never the user's.
    SetEnvironmentVariableW(L"LOCALAPPDATA", folder.c_str());
    const std::wstring file = folder + L"\\SYSFTM300D.dat";
    {
      std::vector<unsigned char> bytes(4096);
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>((i * 7) & 0xFF);
      const unsigned char codes[4] = {0xDC, 0x17, 0xDE, 0xDC};
      std::copy(codes, codes + 4, bytes.begin() + 607);
      palvero::FileHandle out(
          CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
      DWORD put = 0;
      if (!out || !WriteFile(out.Get(), bytes.data(), 4096, &put, nullptr)) throw std::runtime_error("cannot write");
    }
    // The file holds SCAN (DE) at P3.
    const std::wstring programs[2] = {L"\"" + keys + L"\" set \"" + file + L"\" P3=HOME",
                                      L"\"" + keys + L"\" set \"" + file + L"\" P3=SCAN"};
    const std::wstring least = L"\"" + floor + L"\" \"" + file + L"\"";
    // The first two sets keep the file as it was with each of the two; from
    // then on each finds its copy.
    Run(programs[0]);
    Run(programs[1]);
    Run(least);
    std::vector<double> measured, baseline;
    for (int i = 0; i < runs; ++i) {
      measured.push_back(Run(programs[i % 2]));
      baseline.push_back(Run(least));
    }
    const int copies = FilesIn(folder + L"\\PALVERO\\Backups");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (copies != 2) throw std::runtime_error("2 copies should be kept, not " + std::to_string(copies));
    const double ratio = Median(measured) / Median(baseline);
    std::printf("palvero-keys set P3=HOME / P3=SCAN, 4 KiB, copy kept: %.0f us; floor (open, read, write 4 bytes, flush): "
                "%.0f us; %.2fx (median of %d; target %.1fx: %s)\n",
                Median(measured), Median(baseline), ratio, runs, kTarget, ratio <= kTarget ? "met" : "missed");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "keys_set_bench: %s\n", e.what());
    return 2;
  }
}
