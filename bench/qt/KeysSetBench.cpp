// palvero-keys set P3=HOME / P3=SCAN, in turn, on a 4 KiB setup file: every
// set changes the file, and both its contents are kept already; against the
// floor process (FloorKeysSet.cpp: open, read, write the four bytes, fsync),
// each started the same way and timed from its start to its end; medians of
// the runs, one after the other, in the same folder.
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
  // The copies go into the bench's own folder, never the user's.
  setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
  const std::string file = folder + "/SYSFTM300D.dat";
  {
    std::vector<char> bytes(4096);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7) & 0xFF);
    const unsigned char keys[4] = {0xDC, 0x17, 0xDE, 0xDC};
    std::copy(keys, keys + 4, bytes.begin() + 607);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // The file holds SCAN (DE) at P3.
  const std::vector<std::string> programs[2] = {{argv[1], "set", file, "P3=HOME"}, {argv[1], "set", file, "P3=SCAN"}};
  const std::vector<std::string> floor{argv[2], file};
  // The first two sets keep the file as it was with each of the two; from
  // then on each finds its copy.
  Run(programs[0]);
  Run(programs[1]);
  Run(floor);
  std::vector<double> keys, least;
  for (int i = 0; i < runs; ++i) {
    keys.push_back(Run(programs[i % 2]));
    least.push_back(Run(floor));
  }
  const int copies = palvero::bench::FilesIn(folder + "/data/PALVERO/backups");
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  const double ratio = Median(keys) / Median(least);
  std::printf("palvero-keys set P3=HOME / P3=SCAN, 4 KiB, copy kept: %.0f us; floor (open, read, write 4 bytes, "
              "fsync): %.0f us; %.2fx (median of %d; target %.1fx: %s); %d copies kept\n",
              Median(keys), Median(least), ratio, runs, kTarget, ratio <= kTarget ? "met" : "missed", copies);
  if (copies != 2) {
    std::fprintf(stderr, "keys_set_bench: 2 copies should be kept\n");
    return 1;
  }
  return 0;
}
