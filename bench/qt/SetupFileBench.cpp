// What a load and a save of a setup file cost through TSetupFile on Linux,
// against the least the system can do with the same file in the same run:
// open, one read of the whole file into fresh memory, the four key bytes
// written back at 607, fsync, close (the program syncs before "Saved", so the
// floor does too). The program's side is what the window does: open, load,
// decode the four keys, save (check the file, find its copy kept by the first
// save and compare it byte for byte, write, sync), close. The program reads a
// file of 2 MiB and more into huge pages (base/Bytes), the floor into plain
// memory: for those sizes a second floor, with its buffer in huge pages too,
// shows what the rest of the program costs (no target).
//   linux_setupfile_bench [runs per size]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/Figures.h"
#include "bench/support/Folders.h"
#include "bench/support/SetupFileRuns.h"
#include "base/Bytes.h"
#include "keys/SetupFile.h"

namespace {

using palvero::TSetupFile;
using Clock = std::chrono::steady_clock;
using palvero::bench::FilesIn;
using palvero::bench::ProgramRun;
using palvero::bench::SetupFileContents;
using palvero::bench::Median;
using palvero::bench::MedianAndBest;
using palvero::bench::SizeName;

constexpr double kTarget = 1.5;                // allowed ratio ...
constexpr std::int64_t kTargetFrom = 1 << 20;  // ... from this size up
constexpr std::int64_t kHugeFrom = 2 << 20;  // the program's image is in huge pages from here

void Generate(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

bool SameContents(const std::string& path, const std::vector<std::uint8_t>& expected) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == expected;
}

// The system's way: one call of each, nothing in between; the buffer plain
// memory, or memory as the program's image (huge pages for a large file).
double FloorRun(const std::string& path, bool likeTheProgram = false) {
  const auto start = Clock::now();
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd == -1) throw std::runtime_error("the floor cannot open the file");
  struct stat status {};
  bool ok = fstat(fd, &status) == 0;
  const auto size = static_cast<std::size_t>(status.st_size);
  std::unique_ptr<std::uint8_t[]> plain;
  palvero::TBytes bytes;
  std::uint8_t* buffer = nullptr;
  if (likeTheProgram) {
    bytes = palvero::AllocateBytes(size);
    buffer = bytes.get();
  } else {
    plain = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    buffer = plain.get();
  }
  for (std::size_t got = 0; ok && got < size;) {
    const ssize_t read = ::read(fd, buffer + got, size - got);
    ok = read > 0;
    got += ok ? static_cast<std::size_t>(read) : 0;
  }
  ok = ok && pwrite(fd, buffer + TSetupFile::KeyAreaOffset, TSetupFile::KeyCount, TSetupFile::KeyAreaOffset) ==
                 TSetupFile::KeyCount;
  ok = ok && fsync(fd) == 0;
  close(fd);
  const double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  if (!ok) throw std::runtime_error("the floor's read or write failed");
  return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  const int asked = argc > 1 ? std::max(1, std::atoi(argv[1])) : 0;
  struct Case {
    std::int64_t size;
    int runs;
  } const cases[] = {{611, 41}, {4 << 10, 41}, {1 << 20, 41}, {std::int64_t{64} << 20, 9}, {std::int64_t{256} << 20, 7}};

  const char* temp = std::getenv("TMPDIR");
  std::string folder = std::string(temp && *temp ? temp : "/tmp") + "/palvero-setupfile-bench-XXXXXX";
  if (!mkdtemp(folder.data())) {
    std::fprintf(stderr, "cannot make a folder in %s\n", temp && *temp ? temp : "/tmp");
    return 2;
  }

  // Each save keeps the file as it was first (keys/Backups.h): in a folder of
  // the bench's own, never the user's.
  const std::string kept = folder + "/data";
  setenv("XDG_DATA_HOME", kept.c_str(), 1);

  const std::string copies = kept + "/PALVERO/backups";
  int result = 0;
  bool missed = false;
  std::string huge;  // the lines against the second floor
  std::printf("setup file open + load + decode 4 keys + save (check, find the kept copy, write, fsync) + close,\n"
              "against open + one read of the whole file + the 4 key bytes written at 607 + fsync, same file\n"
              "target: within %.1fx at 1 MiB and above; median (best) of alternating runs\n\n",
              kTarget);
  std::printf("  %-7s %5s %22s %22s %7s\n", "size", "runs", "program", "floor", "ratio");
  for (const Case& c : cases) {
    const std::string path = folder + "/SYSFTM300D-" + std::to_string(c.size) + ".dat";
    try {
      const std::vector<std::uint8_t> bytes = SetupFileContents(c.size);
      Generate(path, bytes);
      const int runs = asked ? asked : c.runs;
      const bool second = c.size >= kHugeFrom;
      std::vector<double> program, floor, floorLikeTheProgram;
      // Warm-up: the file in the cache and on the device, the code paged in,
      // the file kept as it was; from then on each save finds that copy.
      ProgramRun(path);
      FloorRun(path);
      if (FilesIn(copies, c.size) != 1) throw std::runtime_error("the first save kept no copy");
      // Alternate, so that drift on the machine hits both alike.
      for (int r = 0; r < runs; ++r) {
        if (r % 2) {
          floor.push_back(FloorRun(path));
          program.push_back(ProgramRun(path));
        } else {
          program.push_back(ProgramRun(path));
          floor.push_back(FloorRun(path));
        }
        if (second) floorLikeTheProgram.push_back(FloorRun(path, true));
      }
      if (!SameContents(path, bytes)) throw std::runtime_error("the file changed on save");
      if (FilesIn(copies, c.size) != 1) throw std::runtime_error("a save kept a copy kept already");
      const double p = Median(program), f = Median(floor), ratio = p / f;
      std::string verdict;
      if (c.size < kTargetFrom) {
        verdict = "no target below 1 MiB";
      } else if (ratio <= kTarget) {
        verdict = "met";
      } else {
        verdict = "MISSED: over 1.5x";
        missed = true;
      }
      std::printf("  %-7s %5d %22s %22s %6.2fx  %s\n", SizeName(c.size).c_str(), runs, MedianAndBest(program).c_str(),
                  MedianAndBest(floor).c_str(), ratio, verdict.c_str());
      std::fflush(stdout);
      if (second) {
        char line[160];
        std::snprintf(line, sizeof line, "  %-7s %5d %22s %22s %6.2fx\n", SizeName(c.size).c_str(), runs,
                      MedianAndBest(program).c_str(), MedianAndBest(floorLikeTheProgram).c_str(),
                      p / Median(floorLikeTheProgram));
        huge += line;
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", SizeName(c.size).c_str(), e.what());
      result = 1;
    }
    unlink(path.c_str());
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (!huge.empty())
    std::printf("\nagainst the same floor with its buffer in huge pages too, as the program's image (no target):\n"
                "  %-7s %5s %22s %22s %7s\n%s",
                "size", "runs", "program", "floor, huge pages", "ratio", huge.c_str());
  std::printf("\n%s\n", result   ? "setup file bench: FAILED to run every size"
                        : missed ? "setup file bench: TARGET MISSED"
                                 : "setup file bench: target met");
  return result;
}
