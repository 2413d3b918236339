/*
 * Benchmark files add their comparisons to one shared table during static initialisation, and the
 * program reads it back after the run. The rest prepares what a benchmark runs on: a folder that
 * lives as long as its object, and an engine started afresh.
 */
#include "bench/BenchSupport.h"

#include <unistd.h>

#include <filesystem>
#include <random>

#include "app/Boot.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"

namespace bench {
namespace {
// A local static is built on first use, so registrations work whatever order the files are
// initialised in.
std::vector<Comparison>& Table() {
  static std::vector<Comparison> table;
  return table;
}
}  // namespace

void CompareTo(const std::string& subject, const std::string& anchor, const std::string& metric) {
  Table().push_back({subject, anchor, metric, 0});
}

void CompareToBudget(const std::string& subject, double budget, const std::string& budgetName,
                     const std::string& metric) {
  Table().push_back({subject, budgetName, metric, budget});
}

const std::vector<Comparison>& Comparisons() { return Table(); }

TempFolder::TempFolder(const std::string& parent) {
  const std::filesystem::path base =
      parent.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(parent);
  const std::filesystem::path p =
      base / ("mirthvale-bench-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(p);
  path_ = p.string();
}

TempFolder::~TempFolder() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void FreshGameWorld(const std::string& dataDir) {
  // Types are registered once per process, however many worlds are started.
  static const bool registered = [] {
    App::RegisterAllTypes();
    return true;
  }();
  (void)registered;
  engine::Log::SetEcho(false);
  engine::Engine::Config config;
  config.dataPath = dataDir;
  config.virtualClock = true;
  engine::Engine::Init(config);
}

}  // namespace bench
