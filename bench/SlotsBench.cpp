// The slot files: a local save pass with every slot dirty against writing the same bytes to the same folder
// raw (write and fsync per file), the main thread's share of that pass, and slot documents written and read
// against nlohmann-json on the very same documents.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "data/Buildings.h"
#include "data/LocalMediator.h"
#include "data/ProgressState.h"
#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "engine/time/Clock.h"

namespace {

using Data::Progress;
using LocalMediator = Progress::Distributor::LocalMediator;

// A progress well into the game: every building owned and built part way, a few boosts and many quests.
std::shared_ptr<Progress::State> PlayedState() {
  auto state = std::make_shared<Progress::State>(Progress::StateSource::Local, engine::Clock::UtcNow());
  Progress::GlobalSlot& g = state->Global();
  g.ownedBuildings.clear();
  int n = 0;
  // Walks the whole catalogue: a building without a slot in this state is still listed as owned,
  // and n advances for it too.
  for (const auto* info : Data::Buildings::Instance()->All()) {
    g.ownedBuildings.push_back(info->Name());
    if (Progress::BuildingSlot* b = state->TryGetBuilding(info->Name())) {
      for (const auto& e : info->Elements()) {
        Progress::BuildingSlot::ElementData& d = b->GetOrAddElement(e.element.get());
        // n cycles the buildings through a quarter, a half and three quarters of each element's
        // steps, so neighbouring buildings hold different progress.
        d.step = e.stepsCount * (n % 3 + 1) / 4;
        d.isRewarded = n % 2 == 0;
      }
      // Stays between 0 and 254 and varies by building: n = 7 gives 259 % 255 = 4.
      b->decorBits = n * 37 % 255;
    }
    ++n;
  }
  // n is now the number of buildings in the catalogue; with 9 of them each amount is 1234567892.5.
  for (double& m : g.money) m = 123456789.25 * (1 + n);
  g.level = 42;
  g.bankLevel = 7;
  // Each entry moves its last two numbers on by 60 and keeps them 300 apart: i = 3 gives 1.8e9 +
  // 180 and 1.8e9 + 480.
  for (int i = 0; i < 4; ++i)
    g.temporalBoosts.push_back(
        {Data::BoostType::IncomeRate, "IncomeX2", 1.8e9 + i * 60, 1.8e9 + i * 60 + 300});
  for (int i = 0; i < 60; ++i)
    state->Quests().Put({"quest_" + std::to_string(i), i % 2, 10.0 * i, Data::QuestStatus::InProgress});
  return state;
}

// Both save benchmarks call this before every Save, so each pass starts from the same full set of
// marked slots.
void DirtyAll(Progress::State& state) {
  for (const auto& [name, slot] : state.Slots()) slot->SetDirty();
}

// Steps the engine on the calling thread until the task reports that it is done. There is no time
// limit, so a task that cannot finish holds the benchmark here.
void Await(const engine::Task<>& task) {
  while (!task.IsDone()) engine::Engine::Step(0);
}

void BM_SavePass(benchmark::State& state) {
  bench::TempFolder data;
  bench::FreshGameWorld(data.Path());
  auto progress = PlayedState();
  LocalMediator mediator;
  DirtyAll(*progress);
  Await(mediator.Save(progress));  // the first pass also checks the files it replaces
  size_t bytes = 0;
  for (auto _ : state) {
    // Marking the slots is part of the measured time here; the main thread benchmark leaves it
    // out.
    DirtyAll(*progress);
    Await(mediator.Save(progress));
  }
  // Sizes one pass after the loop, so that this extra serialising is not timed.
  for (const auto& [name, slot] : progress->Slots()) bytes += slot->ToString().size() + 3;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["slots"] = static_cast<double>(progress->Slots().size());
  engine::Engine::Init({.virtualClock = true});
}
// Wall time, because the CPU time of the benchmark thread would leave out the waiting for the
// disk.
BENCHMARK(BM_SavePass)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the main thread spends before a pass may go on without it.
void BM_SavePassMainThread(benchmark::State& state) {
  bench::TempFolder data;
  bench::FreshGameWorld(data.Path());
  auto progress = PlayedState();
  LocalMediator mediator;
  DirtyAll(*progress);
  Await(mediator.Save(progress));
  for (auto _ : state) {
    DirtyAll(*progress);
    // Only the call to Save lies between the two clock readings, up to the point where it hands
    // back its task.
    const auto start = std::chrono::steady_clock::now();
    engine::Task<> pass = mediator.Save(progress);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    // Finishes this pass, untimed, before the next iteration marks the slots again, so that passes
    // do not overlap.
    Await(pass);
  }
  engine::Engine::Init({.virtualClock = true});
}
BENCHMARK(BM_SavePassMainThread)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The same documents written to the same folder, each file written and synced once, nothing renamed.
void BM_RawWriteFsync(benchmark::State& state) {
  bench::TempFolder data;
  bench::FreshGameWorld(data.Path());
  auto progress = PlayedState();
  std::vector<std::pair<std::string, std::string>> files;
  size_t bytes = 0;
  // The texts are built once, ahead of the loop, which leaves only the file calls to be measured.
  for (const auto& [name, slot] : progress->Slots()) {
    files.emplace_back(engine::Files::Combine(data.Path(), name + ".raw"),
                       std::string(LocalMediator::ByteOrderMark) + slot->ToString());
    bytes += files.back().second.size();
  }
  for (auto _ : state) {
    for (const auto& [path, text] : files) {
      // O_CREAT serves the first iteration; O_TRUNC empties the file in later ones, so each
      // iteration writes the full text again.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      // The tests run left to right and stop at the first failure, so nothing is written to an
      // invalid descriptor. A short write counts as a failure and is not continued.
      if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
          ::fsync(fd) != 0) {
        state.SkipWithError("a raw write failed");
        if (fd >= 0) ::close(fd);
        break;
      }
      ::close(fd);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  engine::Engine::Init({.virtualClock = true});
}
BENCHMARK(BM_RawWriteFsync)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Slot documents: 0 the global slot, 1 the quests slot, 2 the largest building's slot.

struct Documents {
  bench::TempFolder data;
  std::shared_ptr<Progress::State> state;
  // Points into state and owns nothing, so it is valid only as long as state is.
  Progress::Slot* slot = nullptr;
  std::string text;
  bool ok = false;  // nlohmann-json takes it (it has no bare Infinity or NaN)

  // kind must be 0, 1 or 2: any other value leaves slot null, and the text is taken through it
  // below.
  explicit Documents(int64_t kind) {
    bench::FreshGameWorld(data.Path());
    state = PlayedState();
    if (kind == 0) slot = &state->Global();
    if (kind == 1) slot = &state->Quests();
    // Largest means the longest serialised text; of equally long ones the first met is kept.
    if (kind == 2) {
      size_t longest = 0;
      for (const auto& [name, b] : state->Buildings())
        if (b->ToString().size() > longest) longest = b->ToString().size(), slot = b;
    }
    text = slot->ToString();
    // accept answers with a bool where parse would throw, so the benchmarks can test ok before
    // they parse.
    ok = nlohmann::json::accept(text);
  }
  // The body runs before the members are destroyed, so the engine is initialised again while the
  // state and its folder still exist.
  ~Documents() { engine::Engine::Init({.virtualClock = true}); }
};

void BM_SlotWrite(benchmark::State& state) {
  Documents d(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(d.slot->ToString());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.text.size()));
}
BENCHMARK(BM_SlotWrite)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_NlohmannWrite(benchmark::State& state) {
  Documents d(state.range(0));
  if (!d.ok) return state.SkipWithError("nlohmann-json refuses the document");
  // Parsed once before the loop, so only dump is timed.
  const nlohmann::json json = nlohmann::json::parse(d.text);
  for (auto _ : state) benchmark::DoNotOptimize(json.dump());
  // Counts the slot document's length, not that of the dump, so both writers' rates refer to the
  // same amount of data.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.text.size()));
}
BENCHMARK(BM_NlohmannWrite)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Reads the text back into the very slot it came from, so each iteration parses into an object
// that is already filled.
void BM_SlotRead(benchmark::State& state) {
  Documents d(state.range(0));
  for (auto _ : state)
    if (!d.slot->Parse(d.text)) state.SkipWithError("the document did not read back");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.text.size()));
}
BENCHMARK(BM_SlotRead)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_NlohmannRead(benchmark::State& state) {
  Documents d(state.range(0));
  if (!d.ok) return state.SkipWithError("nlohmann-json refuses the document");
  // The parsed value is a temporary, so the time covers freeing the tree as well as building it.
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(d.text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.text.size()));
}
BENCHMARK(BM_NlohmannRead)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The initialiser runs during static initialisation, before main. The names must match the
// registered benchmarks, and the budget is in seconds: 0.0002 is the 0.2 ms of its label.
const bool compared = [] {
  bench::CompareTo("BM_SavePass", "BM_RawWriteFsync");
  bench::CompareToBudget("BM_SavePassMainThread", 0.0002, "0.2 ms");
  bench::CompareTo("BM_SlotWrite", "BM_NlohmannWrite");
  bench::CompareTo("BM_SlotRead", "BM_NlohmannRead");
  return true;
}();

}  // namespace
