// What a load and a save of a setup file cost through TSetupFile on Linux,
// against two floors measured in the same run on the same file:
//  - the plain floor, the least the system can do: open, one read of the
//    whole file into fresh memory, the four key bytes written back at 607,
//    fsync, close (the program syncs before "Saved", so the floor does too);
//  - the floor that keeps the program's promises: the same, and between the
//    read and the write the file read again and compared, and the kept copy
//    of it read and compared, in the program's blocks and memory.
// The program's side is what the window does: open, load, decode the four
// keys, save (check the file, find its copy kept by the first save and
// compare it byte for byte, write, sync), close. The target is against the
// second floor, at every size. The program reads a file of 2 MiB and more
// into huge pages (base/Bytes), the plain floor into plain memory: for those
// sizes a third floor, the plain one with its buffer in huge pages too, shows
// what the rest of the program costs (no target).
//   linux_setupfile_bench [runs per size]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
using palvero::bench::RatioAndSpread;
using palvero::bench::SizeName;

constexpr double kTarget = 1.15;             // against the floor that keeps the same promises, at every size
constexpr std::int64_t kHugeFrom = 2 << 20;  // the program's image is in huge pages from here
constexpr std::size_t kBlock = 256 * 1024;   // the program's blocks for the check and the copy's comparison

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

// Reads count bytes at offset into to, as many calls as it takes.
bool ReadFully(int fd, std::uint8_t* to, std::size_t count, off_t offset) {
  for (std::size_t got = 0; got < count;) {
    const ssize_t read = ::pread(fd, to + got, count - got, offset + static_cast<off_t>(got));
    if (read <= 0) return false;
    got += static_cast<std::size_t>(read);
  }
  return true;
}

// Whether the file fd holds bytes from offset 0, read a block at a time.
bool HoldsTheSame(int fd, const std::uint8_t* bytes, std::size_t size) {
  const palvero::TBytes block = palvero::AllocateBytes(std::min(kBlock, size));
  for (std::size_t done = 0; done < size;) {
    const std::size_t count = std::min(kBlock, size - done);
    if (!ReadFully(fd, block.get(), count, static_cast<off_t>(done)) ||
        std::memcmp(block.get(), bytes + done, count) != 0)
      return false;
    done += count;
  }
  return true;
}

// The program's promises in the fewest calls: the plain floor's read, then
// the file read again and compared, the kept copy opened, read and compared,
// then the plain floor's write and fsync.
double SamePromisesRun(const std::string& path, const std::string& copy) {
  const auto start = Clock::now();
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd == -1) throw std::runtime_error("the floor cannot open the file");
  struct stat status {};
  bool ok = fstat(fd, &status) == 0;
  const auto size = static_cast<std::size_t>(status.st_size);
  const palvero::TBytes bytes = palvero::AllocateBytes(size);
  ok = ok && ReadFully(fd, bytes.get(), size, 0) && HoldsTheSame(fd, bytes.get(), size);
  const int kept = open(copy.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  ok = ok && kept != -1 && HoldsTheSame(kept, bytes.get(), size);
  if (kept != -1) close(kept);
  ok = ok && pwrite(fd, bytes.get() + TSetupFile::KeyAreaOffset, TSetupFile::KeyCount, TSetupFile::KeyAreaOffset) ==
                 TSetupFile::KeyCount;
  ok = ok && fsync(fd) == 0;
  close(fd);
  const double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  if (!ok) throw std::runtime_error("the same-promises floor's read, comparison or write failed");
  return elapsed;
}

// The one file of that size in folder.
std::string OnlyFileOfSize(const std::string& folder, std::int64_t size) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file() && static_cast<std::int64_t>(entry.file_size()) == size) return entry.path().string();
  throw std::runtime_error("no kept copy of that size");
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
              "against the plain floor: open + one read of the whole file + the 4 key bytes written at 607 + fsync,\n"
              "and the same-promises floor: the plain one + the file read again and compared + the kept copy read\n"
              "and compared; same file, runs in turn; times: median (best); ratios of each round's runs: median\n"
              "(middle half); target: within %.2fx the same-promises floor at every size\n\n",
              kTarget);
  std::printf("  %-7s %5s %20s %20s %20s %22s %22s\n", "size", "runs", "program", "plain floor", "same promises",
              "against plain", "against same promises");
  for (const Case& c : cases) {
    const std::string path = folder + "/SYSFTM300D-" + std::to_string(c.size) + ".dat";
    try {
      const std::vector<std::uint8_t> bytes = SetupFileContents(c.size);
      Generate(path, bytes);
      const int runs = asked ? asked : c.runs;
      const bool second = c.size >= kHugeFrom;
      std::vector<double> program, floor, same, floorLikeTheProgram, againstFloor, againstSame;
      // Warm-up: the file in the cache and on the device, the code paged in,
      // the file kept as it was; from then on each save finds that copy.
      ProgramRun(path);
      FloorRun(path);
      if (FilesIn(copies, c.size) != 1) throw std::runtime_error("the first save kept no copy");
      const std::string copy = OnlyFileOfSize(copies, c.size);
      SamePromisesRun(path, copy);
      // In turn, each first in a third of the rounds, so that drift on the
      // machine hits all alike.
      for (int r = 0; r < runs; ++r) {
        for (int k = 0; k < 3; ++k) switch ((k + r) % 3) {
            case 0: program.push_back(ProgramRun(path)); break;
            case 1: floor.push_back(FloorRun(path)); break;
            default: same.push_back(SamePromisesRun(path, copy)); break;
          }
        againstFloor.push_back(program.back() / floor.back());
        againstSame.push_back(program.back() / same.back());
        if (second) floorLikeTheProgram.push_back(FloorRun(path, true));
      }
      if (!SameContents(path, bytes)) throw std::runtime_error("the file changed on save");
      if (FilesIn(copies, c.size) != 1) throw std::runtime_error("a save kept a copy kept already");
      const double ratio = palvero::bench::Median(againstSame);
      missed = missed || ratio > kTarget;
      std::printf("  %-7s %5d %20s %20s %20s %22s %22s  %s\n", SizeName(c.size).c_str(), runs,
                  MedianAndBest(program).c_str(), MedianAndBest(floor).c_str(), MedianAndBest(same).c_str(),
                  RatioAndSpread(againstFloor).c_str(), RatioAndSpread(againstSame).c_str(),
                  ratio <= kTarget ? "met" : "MISSED");
      std::fflush(stdout);
      if (second) {
        char line[160];
        std::snprintf(line, sizeof line, "  %-7s %5d %22s %22s %6.2fx\n", SizeName(c.size).c_str(), runs,
                      MedianAndBest(program).c_str(), MedianAndBest(floorLikeTheProgram).c_str(),
                      Median(program) / Median(floorLikeTheProgram));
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
    std::printf("\nagainst the plain floor with its buffer in huge pages too, as the program's image (no target):\n"
                "  %-7s %5s %22s %22s %7s\n%s",
                "size", "runs", "program", "floor, huge pages", "ratio", huge.c_str());
  std::printf("\n%s\n", result   ? "setup file bench: FAILED to run every size"
                        : missed ? "setup file bench: TARGET MISSED"
                                 : "setup file bench: target met");
  return result;
}
