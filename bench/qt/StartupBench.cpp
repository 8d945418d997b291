// Start-up of the native Linux edition against the minimal Qt window with the
// same controls, started the same way in the same run, in turn: the time from
// starting the process to its window's first frame flushed to the display,
// as Qt's own painting log tells it (qt.widgets.painting, "Flushing ... of"
// the top-level window; the log costs both programs alike). Median of runs.
// Then the size of the program.
//   startup_bench PALVERO MINIMAL [RUNS]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from the spawn to the first flush of the top-level window.
double StartOnce(const char* program, const std::string& configHome) {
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
  double ms = -1;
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
  if (ms < 0) {
    std::fprintf(stderr, "%s showed no painted window\n", program);
    std::exit(2);
  }
  return ms;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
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
  const int runs = argc > 3 ? std::atoi(argv[3]) : 15;
  char folder[] = "/tmp/palvero-bench-XXXXXX";
  if (!mkdtemp(folder)) return 2;
  // One start of each first, to warm the caches for both alike.
  StartOnce(argv[1], folder);
  StartOnce(argv[2], folder);
  std::vector<double> palvero, minimal;
  for (int i = 0; i < runs; ++i) {
    palvero.push_back(StartOnce(argv[1], folder));
    minimal.push_back(StartOnce(argv[2], folder));
  }
  const double p = Median(palvero), m = Median(minimal);
  std::printf("start to first painted window (median of %d): PALVERO %.1f ms, minimal Qt window %.1f ms, ratio %.2fx (target: within 1.20x) %s\n",
              runs, p, m, p / m, p / m <= 1.2 ? "met" : "NOT MET");
  struct stat status {};
  if (stat(argv[1], &status) == 0)
    std::printf("program size: %lld bytes (%s)\n", static_cast<long long>(status.st_size), argv[1]);
  rmdir(folder);
  return 0;
}
