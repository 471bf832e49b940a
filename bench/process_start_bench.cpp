// A `zorblux-sim share` process from fork to exit, beside two floors measured in the same iterations:
// /bin/true (the cost of any process) and zorblux-start-floor (a C++ program loading the same shared
// libraries as zorblux-sim, doing nothing). The three run in turn every iteration, so a busy machine
// slows them alike; each counter is the median of its runs, in milliseconds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// fork, exec with stdout and stderr on /dev/null, wait; the seconds it took, or a negative number when
// the program could not run or failed.
double RunOnce(const std::vector<const char*>& argv) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execv(argv[0], const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  if (pid < 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double MedianMs(std::vector<double> seconds) {
  if (seconds.empty()) return 0;
  std::sort(seconds.begin(), seconds.end());
  const std::size_t n = seconds.size();
  return 1000.0 * (n % 2 == 1 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2);
}

void BM_ShareProcessStart(benchmark::State& state) {
  // The tool never touches the player's save, but a scratch data directory makes sure of it.
  std::string dir = (std::filesystem::temp_directory_path() / "zorblux-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("no scratch directory");
    return;
  }
  setenv("ZORBLUX_DATA_DIR", dir.c_str(), 1);
  // $ZORBLUX_BENCH_SIM measures another build of the tool (an older one, for a before and after).
  const char* other = std::getenv("ZORBLUX_BENCH_SIM");
  const char* sim = other != nullptr && *other != '\0' ? other : ZORBLUX_SIM_PATH;
  const std::vector<std::vector<const char*>> programs = {
      {"/bin/true", nullptr},
      {ZORBLUX_START_FLOOR_PATH, nullptr},
      {sim, "share", "--stars", "3", "--time", "12.341", "--level", "5", nullptr},
  };
  std::vector<std::vector<double>> times(programs.size());
  std::size_t turn = 0;
  for (auto _ : state) {
    // A different program first each time, so none always follows another's exit.
    for (std::size_t k = 0; k < programs.size(); ++k) {
      const std::size_t i = (turn + k) % programs.size();
      const double seconds = RunOnce(programs[i]);
      if (seconds < 0) {
        state.SkipWithError((std::string(programs[i][0]) + " did not run").c_str());
        break;
      }
      times[i].push_back(seconds);
    }
    ++turn;
    state.SetIterationTime(times.back().empty() ? 0 : times.back().back());
  }
  unsetenv("ZORBLUX_DATA_DIR");
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  state.counters["true_ms"] = MedianMs(times[0]);
  state.counters["floor_ms"] = MedianMs(times[1]);
  state.counters["share_ms"] = MedianMs(times[2]);
  state.counters["share_over_floor"] = MedianMs(times[1]) > 0 ? MedianMs(times[2]) / MedianMs(times[1]) : 0;
}
BENCHMARK(BM_ShareProcessStart)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
