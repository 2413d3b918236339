// Peak resident memory of the headless game: a fast run of the game program played to idle (start-up over,
// a minute of frames), against the same program that only prints its usage.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"

extern char** environ;

namespace {

// The peak resident set the kernel keeps for the process's own memory (VmHWM), in megabytes; 0 when it
// cannot be read (the process is gone).
double HighWater(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0;
}

// The child's peak resident set in megabytes, or a negative value when it failed. The rusage of wait4 will
// not do: its peak counts the memory of the spawning process too, which exec does not forget. The child's
// own high-water mark only grows, so the last reading before it exits is its peak.
double PeakOfRun(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  double peak = 0;
  int status = 0;
  for (;;) {
    peak = std::max(peak, HighWater(pid));
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || peak <= 0) return -1;
  return peak;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
  double peak = 0;
  for (auto _ : state) {
    peak = PeakOfRun(args);
    if (peak < 0) {
      state.SkipWithError("the game program failed");
      return;
    }
  }
  state.counters["peak_rss_mb"] = peak;
}

void BM_GameIdlePeakRss(benchmark::State& state) {
  bench::TempFolder data;
  Measure(state, {MV_BINARY_DIR "/mirthvale", "--frames", "3600", "--fast", "--data-dir", data.Path()});
}
BENCHMARK(BM_GameIdlePeakRss)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ProgramPeakRss(benchmark::State& state) { Measure(state, {MV_BINARY_DIR "/mirthvale", "--help"}); }
BENCHMARK(BM_ProgramPeakRss)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

const bool compared = [] {
  bench::CompareTo("BM_GameIdlePeakRss", "BM_ProgramPeakRss", "peak_rss_mb");
  bench::CompareToBudget("BM_GameIdlePeakRss", 30, "30 MB", "peak_rss_mb");
  return true;
}();

}  // namespace
