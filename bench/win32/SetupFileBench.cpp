// What a full load and save of a setup file costs through TSetupFile, against
// the least the system can do with the same file in the same run: one
// CreateFileW, one ReadFile of the whole file, one WriteFile of it back at
// offset 0 and FlushFileBuffers (the program flushes, so the baseline does too).
// Both sides allocate their buffer afresh on every run, as opening a file does.
// The first save keeps the file as it was; every save after it finds that
// copy and compares it byte for byte.
//   setupfile_bench.exe [runs per size]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/Figures.h"
#include "bench/support/Folders.h"
#include "bench/support/SetupFileRuns.h"
#include "keys/SetupFile.h"
#include "base/Handles.h"
#include "base/Utf.h"

namespace {

using palvero::TSetupFile;
using Clock = std::chrono::steady_clock;
using palvero::bench::FilesIn;
using palvero::bench::ProgramRun;
using palvero::bench::SetupFileContents;
using palvero::bench::Median;
using palvero::bench::MedianAndBest;
using palvero::bench::SizeName;

constexpr double kTarget = 1.5;                     // allowed ratio ...
constexpr std::int64_t kTargetFrom = 1 << 20;       // ... from this size up

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + " (error " + std::to_string(GetLastError()) + ")");
}

void Generate(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  palvero::FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) Fail("cannot create " + palvero::Narrow(path));
  DWORD put = 0;
  if (!WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) ||
      put != bytes.size())
    Fail("cannot write " + palvero::Narrow(path));
}

bool SameContents(const std::wstring& path, const std::vector<std::uint8_t>& expected) {
  palvero::FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  std::vector<std::uint8_t> actual(expected.size() + 1);
  DWORD got = 0;
  if (!ReadFile(file.Get(), actual.data(), static_cast<DWORD>(actual.size()), &got, nullptr)) return false;
  actual.resize(got);
  return actual == expected;
}

// The system's way: one call of each, nothing in between.
double BaselineRun(const std::wstring& path) {
  const auto start = Clock::now();
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail("baseline cannot open the file");
  LARGE_INTEGER size{};
  GetFileSizeEx(file, &size);
  const auto count = static_cast<DWORD>(size.QuadPart);
  auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(count);
  DWORD got = 0, put = 0;
  const LARGE_INTEGER zero{};
  const bool ok = ReadFile(file, buffer.get(), count, &got, nullptr) && got == count &&
                  SetFilePointerEx(file, zero, nullptr, FILE_BEGIN) &&
                  WriteFile(file, buffer.get(), count, &put, nullptr) && put == count &&
                  FlushFileBuffers(file);
  CloseHandle(file);
  const double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  if (!ok) Fail("baseline read/write failed");
  return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  const int asked = argc > 1 ? std::max(1, std::atoi(argv[1])) : 0;
  struct Case {
    std::int64_t size;
    int runs;
  } cases[] = {{4 << 10, 41}, {1 << 20, 21}, {std::int64_t{64} << 20, 9}};

  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0 || length > MAX_PATH) {
    std::fprintf(stderr, "no temp folder\n");
    return 1;
  }

  // Each save keeps the file as it was first (keys/Backups.h): in a folder
  // of the bench's own, never the user's.
  const std::wstring kept = std::wstring(temp) + L"palvero_setupfile_bench_copies";
  SetEnvironmentVariableW(L"LOCALAPPDATA", kept.c_str());
  std::error_code ignored;
  std::filesystem::remove_all(kept, ignored);  // what an earlier run left

  const std::wstring copies = kept + L"\\PALVERO\\Backups";
  int result = 0;
  bool missed = false;
  std::printf("setup file open + load + decode 4 keys + write back (its copy found) + close, against\n"
              "CreateFileW + one ReadFile + one WriteFile at 0 + FlushFileBuffers, same file\n"
              "target: within %.1fx at 1 MiB and above; median (best) of alternating runs\n\n",
              kTarget);
  std::printf("  %-7s %5s %22s %22s %7s\n", "size", "runs", "program", "baseline", "ratio");
  for (const Case& c : cases) {
    const std::wstring path = std::wstring(temp) + L"palvero_setupfile_bench_" +
                              palvero::Widen(std::to_string(c.size)) + L".dat";
    try {
      const std::vector<std::uint8_t> bytes = SetupFileContents(c.size);
      Generate(path, bytes);
      const std::string utf8 = palvero::Narrow(path);
      const int runs = asked ? asked : c.runs;
      const int copiesBefore = FilesIn(copies);
      std::vector<double> program, baseline;
      // Warm-up: the file in the cache, the code paged in, the file kept as
      // it was; from then on each save finds that copy.
      ProgramRun(utf8);
      BaselineRun(path);
      if (FilesIn(copies) != copiesBefore + 1) throw std::runtime_error("the first save kept no copy");
      // Alternate, so drift on the machine hits both alike.
      for (int r = 0; r < runs; ++r) {
        if (r % 2) {
          baseline.push_back(BaselineRun(path));
          program.push_back(ProgramRun(utf8));
        } else {
          program.push_back(ProgramRun(utf8));
          baseline.push_back(BaselineRun(path));
        }
      }
      if (!SameContents(path, bytes)) throw std::runtime_error("the file changed on write back");
      if (FilesIn(copies) != copiesBefore + 1) throw std::runtime_error("a save kept a copy kept already");
      const double p = Median(program), b = Median(baseline), ratio = p / b;
      std::string verdict;
      if (c.size < kTargetFrom) {
        verdict = "no target below 1 MiB";
      } else if (ratio <= kTarget) {
        verdict = "ok";
      } else {
        verdict = "MISSED: over 1.5x";
        missed = true;
      }
      std::printf("  %-7s %5d %22s %22s %6.2fx  %s\n", SizeName(c.size).c_str(), runs, MedianAndBest(program).c_str(),
                  MedianAndBest(baseline).c_str(), ratio, verdict.c_str());
      std::fflush(stdout);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", SizeName(c.size).c_str(), e.what());
      result = 1;
    }
    DeleteFileW(path.c_str());
  }
  std::filesystem::remove_all(kept, ignored);
  std::printf("\n%s\n", result ? "setup file bench: FAILED to run every size"
                        : missed ? "setup file bench: TARGET MISSED"
                                 : "setup file bench: target met");
  return result;
}
