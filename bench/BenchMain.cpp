// The benchmark program's entry: Google Benchmark's usual run, then each measure against its anchor from
// the same run (medians when repeated).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"

namespace {

// The reported time is in the unit each benchmark chose, so it is brought to seconds before two of
// them are divided: 2.5 in milliseconds becomes 0.0025.
double Seconds(const benchmark::BenchmarkReporter::Run& run) {
  double t = run.GetAdjustedRealTime();
  switch (run.time_unit) {
    case benchmark::kNanosecond:
      return t * 1e-9;
    case benchmark::kMicrosecond:
      return t * 1e-6;
    case benchmark::kMillisecond:
      return t * 1e-3;
    case benchmark::kSecond:
      return t;
  }
  return t;
}

// The console's output, keeping each instance's median (or its single run) for the comparisons.
class KeepingReporter : public benchmark::ConsoleReporter {
 public:
  struct Kept {
    std::string function, args;
    double seconds = 0;
    std::map<std::string, double> counters;
  };

  void ReportRuns(const std::vector<Run>& reports) override {
    ConsoleReporter::ReportRuns(reports);
    for (const Run& run : reports) {
      // A run that was skipped with an error has no time worth comparing.
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      // With repetitions, the separate runs are passed over here and only their median is kept;
      // without them there is no median, and the one run counts.
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (!median && !single) continue;
      Kept k{run.run_name.function_name, run.run_name.args, Seconds(run), {}};
      for (const auto& [name, counter] : run.counters) k.counters[name] = counter.value;
      kept.push_back(std::move(k));
    }
  }

  std::vector<Kept> kept;
};

// "time" is reserved for the duration; other names are looked up among the counters. When there is
// no such counter, out is left untouched.
bool Value(const KeepingReporter::Kept& k, const std::string& metric, double& out) {
  if (metric == "time") {
    out = k.seconds;
    return true;
  }
  auto it = k.counters.find(metric);
  if (it == k.counters.end()) return false;
  out = it->second;
  return true;
}

std::string Name(const KeepingReporter::Kept& k) {
  return k.args.empty() ? k.function : k.function + "/" + k.args;
}

void PrintComparisons(const std::vector<KeepingReporter::Kept>& kept) {
  bool header = false;
  for (const bench::Comparison& c : bench::Comparisons()) {
    for (const KeepingReporter::Kept& s : kept) {
      if (s.function != c.subject) continue;
      double subject = 0, anchor = 0;
      if (!Value(s, c.metric, subject)) continue;
      std::string anchorName = c.anchor;
      // A positive budget is the anchor itself, in the metric's own unit, and the registered name
      // serves only as its label.
      if (c.budget > 0) {
        anchor = c.budget;
      } else {
        const KeepingReporter::Kept* match = nullptr;
        int instances = 0;
        for (const KeepingReporter::Kept& a : kept) {
          if (a.function != c.anchor) continue;
          ++instances;
          // Equal arguments win and end the search; the first instance is held as a fallback.
          if (a.args == s.args || (!match && instances == 1)) match = &a;
          if (a.args == s.args) break;
        }
        // The fallback counts only when it is the sole instance. BM_BackendWrites/10 finds just
        // one BM_SqliteWrites and uses it; with several instances and none of equal arguments, the
        // row is left out.
        if (!match || (instances > 1 && match->args != s.args) || !Value(*match, c.metric, anchor)) continue;
        anchorName = Name(*match);
      }
      // A zero anchor would make the ratio meaningless.
      if (anchor == 0) continue;
      if (!header) {
        std::printf("\nRatios to the anchors of this run (%s):\n", "medians when repeated");
        header = true;
      }
      std::printf("  %-48s %-8s / %-40s = %.4g\n", Name(s).c_str(), c.metric.c_str(), anchorName.c_str(),
                  subject / anchor);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has taken out the flags it knows, so what remains is a mistyped option.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  KeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintComparisons(reporter.kept);
  benchmark::Shutdown();
  return 0;
}
