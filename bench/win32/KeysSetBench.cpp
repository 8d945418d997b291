// palvero-keys.exe set P3=HOME / P3=SCAN, in turn, on a 4 KiB setup file
// whose two contents are kept already, beside 0, 100 and 2,000 kept copies of
// other contents (each count a backup folder of its own); against the floor
// process (FloorKeysSet.cpp: open, read, write the four bytes, flush), each
// started the same way and timed from CreateProcessW to its end. Each round
// runs the floor, then the set beside each count of copies, so that drift on
// the machine hits all alike; each ratio is of two runs of one round. Then
// palvero-keys backups beside 0 and 2,000 copies (no target).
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
#include "bench/support/OtherCopies.h"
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
    // The copies go into the bench's own folders, never the user's.
    constexpr int kCounts[] = {0, 100, 2000};
    std::vector<std::wstring> homes;
    for (int count : kCounts) {
      homes.push_back(folder + L"\\data" + std::to_wstring(count));
      std::filesystem::create_directories(homes.back() + L"\\PALVERO\\Backups");
      palvero::bench::AddOtherCopies(homes.back() + L"\\PALVERO\\Backups", 0, count, 4096);
    }
    auto use = [&](std::size_t home) { SetEnvironmentVariableW(L"LOCALAPPDATA", homes[home].c_str()); };
    // The file holds SCAN (DE) at P3. In each folder the first two sets keep
    // the file as it was with each of the two; from then on each finds its copy.
    const std::wstring programs[2] = {L"\"" + keys + L"\" set \"" + file + L"\" P3=HOME",
                                      L"\"" + keys + L"\" set \"" + file + L"\" P3=SCAN"};
    const std::wstring least = L"\"" + floor + L"\" \"" + file + L"\"";
    int next = 0;
    for (std::size_t home = 0; home < homes.size(); ++home) {
      use(home);
      Run(programs[next++ % 2]);
      Run(programs[next++ % 2]);
    }
    Run(least);
    std::vector<double> baseline;
    std::vector<std::vector<double>> measured(homes.size()), ratios(homes.size()), againstNone(homes.size());
    for (int round = 0; round < runs; ++round) {
      baseline.push_back(Run(least));
      for (std::size_t k = 0; k < homes.size(); ++k) {
        const std::size_t home = (k + static_cast<std::size_t>(round)) % homes.size();
        use(home);
        measured[home].push_back(Run(programs[next++ % 2]));
      }
      for (std::size_t home = 0; home < homes.size(); ++home) {
        ratios[home].push_back(measured[home].back() / baseline.back());
        againstNone[home].push_back(measured[home].back() / measured[0].back());
      }
    }
    for (std::size_t home = 0; home < homes.size(); ++home) {
      const int copies = FilesIn(homes[home] + L"\\PALVERO\\Backups");
      if (copies != kCounts[home] + 2)
        throw std::runtime_error(std::to_string(kCounts[home] + 2) + " copies should be kept, not " +
                                 std::to_string(copies));
    }

    // What listing the copies costs beside many (it reads the keys of each).
    const std::wstring list = L"\"" + keys + L"\" backups";
    std::vector<double> listing[2];
    for (int round = 0; round < 7; ++round)
      for (std::size_t at : {std::size_t{0}, homes.size() - 1}) {
        use(at);
        listing[at ? 1 : 0].push_back(Run(list));
      }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    using palvero::bench::RatioAndSpread;
    std::printf("palvero-keys set P3=HOME / P3=SCAN, 4 KiB, its copy kept, against the floor (open, read, write 4 "
                "bytes, flush): %.0f us;\nmedian of %d rounds, ratios of each round's runs: median (middle half)\n",
                Median(baseline), runs);
    for (std::size_t home = 0; home < homes.size(); ++home)
      std::printf("  beside %4d other copies: %5.0f us  %-22s  against none: %s\n", kCounts[home],
                  Median(measured[home]), RatioAndSpread(ratios[home]).c_str(),
                  home ? RatioAndSpread(againstNone[home]).c_str() : "");
    const double ratio = Median(ratios[0]);
    // The same within the spread: 1.00x lies in the middle half of the ratios.
    const bool flat = palvero::bench::Quantile(againstNone.back(), 0.25) <= 1.0 &&
                      palvero::bench::Quantile(againstNone.back(), 0.75) >= 1.0;
    std::printf("  target %.1fx the floor: %s; the cost beside %d copies the same as beside none, within the spread: %s\n",
                kTarget, ratio <= kTarget ? "met" : "missed", kCounts[2], flat ? "met" : "missed");
    std::printf("palvero-keys backups: beside 0 copies %.1f ms, beside %d %.1f ms (%.0f us a copy; no target)\n",
                Median(listing[0]) / 1000, kCounts[2], Median(listing[1]) / 1000,
                (Median(listing[1]) - Median(listing[0])) / kCounts[2]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "keys_set_bench: %s\n", e.what());
    return 2;
  }
}
