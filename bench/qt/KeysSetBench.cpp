// palvero-keys set P3=HOME / P3=SCAN, in turn, on a 4 KiB setup file whose
// two contents are kept already, beside 0, 100 and 2,000 kept copies of other
// contents (each count a backup folder of its own); against the floor process
// (FloorKeysSet.cpp: open, read, write the four bytes, fsync), each started
// the same way and timed from its start to its end. Each round runs the floor,
// then the set beside each count of copies, so that drift on the machine hits
// all alike; each ratio is of two runs of one round. Then palvero-keys backups
// beside 0 and 2,000 copies (no target).
//   keys_set_bench PALVERO-KEYS FLOOR [RUNS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/Figures.h"
#include "bench/support/Folders.h"
#include "bench/support/OtherCopies.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using palvero::bench::Median;
constexpr double kTarget = 1.5;

double Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    std::exit(2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double took = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s ended with %d\n", argv[0], status);
    std::exit(2);
  }
  return took;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PALVERO-KEYS FLOOR [RUNS]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 51;
  const char* base = std::getenv("TMPDIR");
  std::string folder = std::string(base && *base ? base : "/tmp") + "/palvero-keys-bench-XXXXXX";
  if (!mkdtemp(folder.data())) return 2;
  const std::string file = folder + "/SYSFTM300D.dat";
  {
    std::vector<char> bytes(4096);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7) & 0xFF);
    const unsigned char keys[4] = {0xDC, 0x17, 0xDE, 0xDC};
    std::copy(keys, keys + 4, bytes.begin() + 607);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // The copies go into the bench's own folders, never the user's.
  constexpr int kCounts[] = {0, 100, 2000};
  std::vector<std::string> homes;
  for (int count : kCounts) {
    homes.push_back(folder + "/data" + std::to_string(count));
    std::filesystem::create_directories(homes.back() + "/PALVERO/backups");
    palvero::bench::AddOtherCopies(homes.back() + "/PALVERO/backups", 0, count, 4096);
  }
  auto use = [&](std::size_t home) { setenv("XDG_DATA_HOME", homes[home].c_str(), 1); };
  // The file holds SCAN (DE) at P3. In each folder the first two sets keep
  // the file as it was with each of the two; from then on each finds its copy.
  const std::vector<std::string> programs[2] = {{argv[1], "set", file, "P3=HOME"}, {argv[1], "set", file, "P3=SCAN"}};
  const std::vector<std::string> floor{argv[2], file};
  int next = 0;
  for (std::size_t home = 0; home < homes.size(); ++home) {
    use(home);
    Run(programs[next++ % 2]);
    Run(programs[next++ % 2]);
  }
  Run(floor);
  std::vector<double> least;
  std::vector<std::vector<double>> keys(homes.size()), ratios(homes.size()), againstNone(homes.size());
  for (int round = 0; round < runs; ++round) {
    least.push_back(Run(floor));
    for (std::size_t k = 0; k < homes.size(); ++k) {
      const std::size_t home = (k + static_cast<std::size_t>(round)) % homes.size();
      use(home);
      keys[home].push_back(Run(programs[next++ % 2]));
    }
    for (std::size_t home = 0; home < homes.size(); ++home) {
      ratios[home].push_back(keys[home].back() / least.back());
      againstNone[home].push_back(keys[home].back() / keys[0].back());
    }
  }
  bool kept = true;
  for (std::size_t home = 0; home < homes.size(); ++home)
    kept = kept && palvero::bench::FilesIn(homes[home] + "/PALVERO/backups") == kCounts[home] + 2;

  // What listing the copies costs beside many (it reads the keys of each).
  const std::vector<std::string> list{argv[1], "backups"};
  std::vector<double> listing[2];
  for (int round = 0; round < 7; ++round)
    for (std::size_t at : {std::size_t{0}, homes.size() - 1}) {
      use(at);
      listing[at ? 1 : 0].push_back(Run(list));
    }
  std::error_code error;
  std::filesystem::remove_all(folder, error);

  using palvero::bench::RatioAndSpread;
  std::printf("palvero-keys set P3=HOME / P3=SCAN, 4 KiB, its copy kept, against the floor (open, read, write 4 bytes, "
              "fsync): %.0f us;\nmedian of %d rounds, ratios of each round's runs: median (middle half)\n",
              Median(least), runs);
  for (std::size_t home = 0; home < homes.size(); ++home)
    std::printf("  beside %4d other copies: %5.0f us  %-22s  against none: %s\n", kCounts[home], Median(keys[home]),
                RatioAndSpread(ratios[home]).c_str(), home ? RatioAndSpread(againstNone[home]).c_str() : "");
  const double ratio = Median(ratios[0]);
  // The same within the spread: 1.00x lies in the middle half of the ratios.
  const bool flat = palvero::bench::Quantile(againstNone.back(), 0.25) <= 1.0 &&
                    palvero::bench::Quantile(againstNone.back(), 0.75) >= 1.0;
  std::printf("  target %.1fx the floor: %s; the cost beside %d copies the same as beside none, within the spread: %s\n",
              kTarget, ratio <= kTarget ? "met" : "missed", kCounts[2], flat ? "met" : "missed");
  std::printf("palvero-keys backups: beside 0 copies %.1f ms, beside %d %.1f ms (%.0f us a copy; no target)\n",
              Median(listing[0]) / 1000, kCounts[2], Median(listing[1]) / 1000,
              (Median(listing[1]) - Median(listing[0])) / kCounts[2]);
  if (!kept) {
    std::fprintf(stderr, "keys_set_bench: each folder should hold its other copies and the file's two\n");
    return 1;
  }
  return 0;
}
