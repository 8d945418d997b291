// What a full load and save of a setup file costs through TSetupFile, against
// two floors measured in the same run on the same file:
//  - the plain floor, the least the system can do: one CreateFileW, one
//    ReadFile of the whole file, the four key bytes written at 607 and
//    FlushFileBuffers (the program flushes, so the floor does too);
//  - the floor that keeps the program's promises: the same, and between the
//    read and the write the file read again and compared, and the kept copy
//    of it opened, read and compared, in the program's blocks.
// Each side allocates its memory afresh on every run, as opening a file does.
// The first save keeps the file as it was; every save after it finds that
// copy and compares it byte for byte. The target is against the second floor,
// at every size.
//   setupfile_bench.exe [runs per size]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
using palvero::bench::RatioAndSpread;
using palvero::bench::SizeName;

constexpr double kTarget = 1.15;  // against the floor that keeps the same promises, at every size
// The program's blocks: the check reads the file again in these, the copy is compared in these.
constexpr std::size_t kCheckBlock = 256 * 1024, kCopyBlock = 64 * 1024;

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
  const bool ok = ReadFile(file, buffer.get(), count, &got, nullptr) && got == count &&
                  SetFilePointer(file, TSetupFile::KeyAreaOffset, nullptr, FILE_BEGIN) == TSetupFile::KeyAreaOffset &&
                  WriteFile(file, buffer.get() + TSetupFile::KeyAreaOffset, TSetupFile::KeyCount, &put, nullptr) &&
                  put == TSetupFile::KeyCount && FlushFileBuffers(file);
  CloseHandle(file);
  const double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  if (!ok) Fail("baseline read/write failed");
  return elapsed;
}

// Whether file holds bytes from offset 0, read in blocks at their offsets.
bool HoldsTheSame(HANDLE file, const std::uint8_t* bytes, std::size_t size, std::size_t blockSize) {
  auto block = std::make_unique_for_overwrite<std::uint8_t[]>(std::min(blockSize, size));
  for (std::size_t done = 0; done < size;) {
    const auto count = static_cast<DWORD>(std::min(blockSize, size - done));
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(done);
    DWORD got = 0;
    if (!ReadFile(file, block.get(), count, &got, &at) || got != count ||
        std::memcmp(block.get(), bytes + done, count) != 0)
      return false;
    done += count;
  }
  return true;
}

// The program's promises in the fewest calls: the plain floor's read, then
// the file read again and compared, the kept copy opened, read and compared,
// then the plain floor's write and flush.
double SamePromisesRun(const std::wstring& path, const std::wstring& copy) {
  const auto start = Clock::now();
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail("the same-promises floor cannot open the file");
  LARGE_INTEGER size{};
  GetFileSizeEx(file, &size);
  const auto count = static_cast<DWORD>(size.QuadPart);
  auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(count);
  DWORD got = 0, put = 0;
  bool ok = ReadFile(file, buffer.get(), count, &got, nullptr) && got == count &&
            HoldsTheSame(file, buffer.get(), count, kCheckBlock);
  const HANDLE kept = CreateFileW(copy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  ok = ok && kept != INVALID_HANDLE_VALUE && HoldsTheSame(kept, buffer.get(), count, kCopyBlock);
  if (kept != INVALID_HANDLE_VALUE) CloseHandle(kept);
  ok = ok && SetFilePointer(file, TSetupFile::KeyAreaOffset, nullptr, FILE_BEGIN) == TSetupFile::KeyAreaOffset &&
       WriteFile(file, buffer.get() + TSetupFile::KeyAreaOffset, TSetupFile::KeyCount, &put, nullptr) &&
       put == TSetupFile::KeyCount && FlushFileBuffers(file);
  CloseHandle(file);
  const double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  if (!ok) Fail("the same-promises floor's read, comparison or write failed");
  return elapsed;
}

// The one file of that size in folder.
std::wstring OnlyFileOfSize(const std::wstring& folder, std::int64_t size) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file() && static_cast<std::int64_t>(entry.file_size()) == size) return entry.path().wstring();
  throw std::runtime_error("no kept copy of that size");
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
  std::printf("setup file open + load + decode 4 keys + write back (its copy found) + close, against the plain\n"
              "floor: CreateFileW + one ReadFile + the 4 key bytes written at 607 + FlushFileBuffers, and the\n"
              "same-promises floor: the plain one + the file read again and compared + the kept copy read and\n"
              "compared; same file, runs in turn; times: median (best); ratios of each round's runs: median\n"
              "(middle half); target: within %.2fx the same-promises floor at every size\n\n",
              kTarget);
  std::printf("  %-7s %5s %20s %20s %20s %22s %22s\n", "size", "runs", "program", "plain floor", "same promises",
              "against plain", "against same promises");
  for (const Case& c : cases) {
    const std::wstring path = std::wstring(temp) + L"palvero_setupfile_bench_" +
                              palvero::Widen(std::to_string(c.size)) + L".dat";
    try {
      const std::vector<std::uint8_t> bytes = SetupFileContents(c.size);
      Generate(path, bytes);
      const std::string utf8 = palvero::Narrow(path);
      const int runs = asked ? asked : c.runs;
      const int copiesBefore = FilesIn(copies);
      std::vector<double> program, baseline, same, againstPlain, againstSame;
      // Warm-up: the file in the cache, the code paged in, the file kept as
      // it was; from then on each save finds that copy.
      ProgramRun(utf8);
      BaselineRun(path);
      if (FilesIn(copies) != copiesBefore + 1) throw std::runtime_error("the first save kept no copy");
      const std::wstring copy = OnlyFileOfSize(copies, c.size);
      SamePromisesRun(path, copy);
      // In turn, each first in a third of the rounds, so that drift on the
      // machine hits all alike.
      for (int r = 0; r < runs; ++r) {
        for (int k = 0; k < 3; ++k) switch ((k + r) % 3) {
            case 0: program.push_back(ProgramRun(utf8)); break;
            case 1: baseline.push_back(BaselineRun(path)); break;
            default: same.push_back(SamePromisesRun(path, copy)); break;
          }
        againstPlain.push_back(program.back() / baseline.back());
        againstSame.push_back(program.back() / same.back());
      }
      if (!SameContents(path, bytes)) throw std::runtime_error("the file changed on write back");
      if (FilesIn(copies) != copiesBefore + 1) throw std::runtime_error("a save kept a copy kept already");
      const double ratio = Median(againstSame);
      missed = missed || ratio > kTarget;
      std::printf("  %-7s %5d %20s %20s %20s %22s %22s  %s\n", SizeName(c.size).c_str(), runs,
                  MedianAndBest(program).c_str(), MedianAndBest(baseline).c_str(), MedianAndBest(same).c_str(),
                  RatioAndSpread(againstPlain).c_str(), RatioAndSpread(againstSame).c_str(),
                  ratio <= kTarget ? "met" : "MISSED");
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
