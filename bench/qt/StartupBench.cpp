// Start-up of the native Linux edition against the minimal Qt window with the
// same controls, started the same way in the same run, in turn: the time from
// starting the process to its window's first frame flushed to the display,
// as Qt's own painting log tells it (qt.widgets.painting, "Flushing ... of"
// the top-level window; the log costs both programs alike). PALVERO is
// started as it is installed: stripped the way the Debian package strips it.
// Median and spread of the runs, and the ratio of each pair of runs; the same
// for the CPU time the process had used by then (all its threads, as the
// scheduler counts it), which a busy machine disturbs less; then the size of
// the program as installed and as built.
//   startup_bench PALVERO MINIMAL [RUNS]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/Figures.h"

extern char** environ;

namespace {

using palvero::bench::Median;
using palvero::bench::Quantile;

using Clock = std::chrono::steady_clock;

// The CPU time of every thread of the process so far, in milliseconds.
double CpuMilliseconds(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* folder = opendir(tasks.c_str());
  if (!folder) return -1;
  double ns = 0;
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    if (FILE* stat = std::fopen((tasks + "/" + entry->d_name + "/schedstat").c_str(), "r")) {
      unsigned long long onCpu = 0;
      if (std::fscanf(stat, "%llu", &onCpu) == 1) ns += static_cast<double>(onCpu);
      std::fclose(stat);
    }
  }
  closedir(folder);
  return ns / 1e6;
}

struct TStart {
  double Ms;     // from the spawn to the first flush of the top-level window
  double CpuMs;  // the CPU time the process had used by then
};

TStart StartOnce(const char* program, const std::string& configHome) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) std::exit(2);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "QT_LOGGING_RULES=", 17) && std::strncmp(*e, "XDG_CONFIG_HOME=", 16) &&
        std::strncmp(*e, "QT_FORCE_STDERR_LOGGING=", 24))
      env.emplace_back(*e);
  env.emplace_back("QT_LOGGING_RULES=qt.widgets.painting=true");
  // Not to the journal, where Qt logs when stderr is no terminal.
  env.emplace_back("QT_FORCE_STDERR_LOGGING=1");
  env.emplace_back("XDG_CONFIG_HOME=" + configHome);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program), nullptr};

  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program, &actions, nullptr, argv, envp.data()) != 0) {
    std::fprintf(stderr, "cannot start %s\n", program);
    std::exit(2);
  }
  close(pipeFds[1]);
  std::string seen;
  char buffer[65536];
  double ms = -1, cpuMs = -1;
  for (;;) {
    if (Clock::now() - start > std::chrono::seconds(20)) break;
    const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(got));
    std::size_t line = 0;
    bool done = false;
    for (std::size_t end; (end = seen.find('\n', line)) != std::string::npos; line = end + 1) {
      const std::string text = seen.substr(line, end - line);
      if (text.find("painting: Flushing QRegion(") != std::string::npos && text.find(" of Q") != std::string::npos) {
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        cpuMs = CpuMilliseconds(pid);
        done = true;
        break;
      }
    }
    seen.erase(0, line);
    if (done) break;
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(pipeFds[0]);
  posix_spawn_file_actions_destroy(&actions);
  if (ms < 0 || cpuMs < 0) {
    std::fprintf(stderr, "%s showed no painted window\n", program);
    std::exit(2);
  }
  return {ms, cpuMs};
}

void PrintSpread(const char* name, const std::vector<double>& ms) {
  std::printf("  %-22s median %7.1f ms   middle half %7.1f - %7.1f ms   all %7.1f - %7.1f ms\n", name, Median(ms),
              Quantile(ms, 0.25), Quantile(ms, 0.75), Quantile(ms, 0), Quantile(ms, 1));
}

long long FileSize(const char* path) {
  struct stat status {};
  return stat(path, &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

// A copy of program as the Debian package installs it (cmake/DebPackage.cmake
// strips it so); false when strip cannot be run.
bool StripInto(const char* program, const std::string& copy) {
  const char* argv[] = {"strip", "--remove-section=.comment", "--remove-section=.note", "-o", copy.c_str(),
                        program, nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "strip", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PALVERO MINIMAL [RUNS]\n", argv[0]);
    return 2;
  }
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "needs a display (DISPLAY): run it through scripts/bench.sh\n");
    return 2;
  }
  const int runs = std::max(1, argc > 3 ? std::atoi(argv[3]) : 15);
  char folder[] = "/tmp/palvero-bench-XXXXXX";
  if (!mkdtemp(folder)) return 2;
  const std::string installed = std::string(folder) + "/palvero";
  const bool stripped = StripInto(argv[1], installed);
  if (!stripped) std::fprintf(stderr, "strip could not be run: starting the program as built\n");
  const char* program = stripped ? installed.c_str() : argv[1];
  // One start of each first, to warm the caches for both alike.
  StartOnce(program, folder);
  StartOnce(argv[2], folder);
  // In turn, so that drift on the machine hits both alike.
  std::vector<double> palvero, minimal, ratios, palveroCpu, minimalCpu, cpuRatios;
  for (int i = 0; i < runs; ++i) {
    const TStart ours = StartOnce(program, folder), floor = StartOnce(argv[2], folder);
    palvero.push_back(ours.Ms);
    minimal.push_back(floor.Ms);
    ratios.push_back(ours.Ms / floor.Ms);
    palveroCpu.push_back(ours.CpuMs);
    minimalCpu.push_back(floor.CpuMs);
    cpuRatios.push_back(ours.CpuMs / floor.CpuMs);
  }
  constexpr double kTarget = 1.10;
  const char* name = stripped ? "PALVERO (as installed)" : "PALVERO (as built)";
  const double ratio = Median(palvero) / Median(minimal);
  std::printf("start to first painted window, %d runs of each in turn:\n", runs);
  PrintSpread(name, palvero);
  PrintSpread("minimal Qt window", minimal);
  std::printf("  ratio of the medians %.2fx (target: within %.2fx) %s; of each pair: median %.2fx, middle half %.2f - %.2fx\n",
              ratio, kTarget, ratio <= kTarget ? "met" : "NOT MET", Median(ratios), Quantile(ratios, 0.25),
              Quantile(ratios, 0.75));
  const double cpuRatio = Median(palveroCpu) / Median(minimalCpu);
  std::printf("CPU time used by then:\n");
  PrintSpread(name, palveroCpu);
  PrintSpread("minimal Qt window", minimalCpu);
  std::printf("  ratio of the medians %.2fx (target: within %.2fx) %s; of each pair: median %.2fx, middle half %.2f - %.2fx\n",
              cpuRatio, kTarget, cpuRatio <= kTarget ? "met" : "NOT MET", Median(cpuRatios), Quantile(cpuRatios, 0.25),
              Quantile(cpuRatios, 0.75));
  if (stripped)
    std::printf("program size as installed (stripped): %lld bytes; as built: %lld bytes (%s)\n", FileSize(installed.c_str()),
                FileSize(argv[1]), argv[1]);
  else
    std::printf("program size as built: %lld bytes (%s)\n", FileSize(argv[1]), argv[1]);
  unlink(installed.c_str());
  rmdir(folder);
  return 0;
}
