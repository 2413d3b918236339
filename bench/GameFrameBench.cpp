// The game scene's idle frame once start-up is over, with 1, 10 and 19 loaded buildings, against an empty
// world's frame and the 60 Hz frame budget. The player owns exactly the buildings that load.
//
// The frames run on the virtual clock, which makes each frame wait for the work it handed to worker
// threads so that tests play the same every time. The game on the system clock never waits: the save
// pass's file work (write, sync, rename, about 0.2 ms once a game second) runs beside its frames. So the
// timed frames go on beside their workers as the game's do (start-up still waits, as in tests), and the
// run fails if the save pass saved nothing meanwhile.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "bench/BenchSupport.h"
#include "data/Buildings.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Files.h"
#include "engine/time/Task.h"
#include "foundation/InitFramework.h"
#include "gameplay/GameplayController.h"

namespace {

constexpr float kFrame = 1.f / 60;

// The data folder lives in memory where the machine has one, so the save loop's syncs (a second's worth of
// income makes a slot dirty) do not stand in for the frame's own work.
std::string FastFolderParent() { return std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : ""; }

bool OwnAndStart(int count, const std::string& dataDir) {
  std::string list;
  int listed = 0;
  for (const auto* info : Data::Buildings::Instance()->All()) {
    if (listed++ == count) break;
    list += (list.empty() ? "\"" : ", \"") + info->Name() + "\"";
  }
  std::ofstream(std::filesystem::path(dataDir) / "global.slot", std::ios::binary)
      << R"({"version": 7, "ownedBuildings": [)" + list + "]}";
  engine::SceneManager::LoadScene("Game");
  auto* c = Gameplay::GameplayController::Instance();
  if (!engine::Engine::StepUntil([&] { return Common::InitFramework::IsInitialized(c); }, 3000, kFrame))
    return false;
  // Start-up loads the newest ten; focusing the lowest loaded one brings in the next below it.
  while (static_cast<int>(c->Buildings().size()) < count) {
    const size_t before = c->Buildings().size();
    Gameplay::Building* lowest = nullptr;
    for (Gameplay::Building* b : c->Buildings())
      if (!lowest || b->Bounds().min().y < lowest->Bounds().min().y) lowest = b;
    c->OnBuildingFocused(lowest);
    if (!engine::Engine::StepUntil([&] { return c->Buildings().size() > before; }, 600, kFrame)) return false;
  }
  // Long enough for every start-up show, tween and pop-up to have ended: what is left is the idle frame.
  engine::Engine::StepFrames(60 * 20, kFrame);
  return static_cast<int>(c->Buildings().size()) == count;
}

// The timed frames, beside their worker jobs; waited for again once they are over.
void TimedFrames(benchmark::State& state) {
  engine::Engine::SetAwaitWorkers(false);
  for (auto _ : state) engine::Engine::Step(kFrame);
  engine::Engine::SetAwaitWorkers(std::nullopt);
  engine::Tasks::WaitForWorkers();
}

void BM_GameFrame(benchmark::State& state) {
  bench::TempFolder data(FastFolderParent());
  bench::FreshGameWorld(data.Path());
  if (!OwnAndStart(static_cast<int>(state.range(0)), data.Path())) {
    state.SkipWithError("the game did not start with that many loaded buildings");
    return;
  }
  const std::string slot = (std::filesystem::path(data.Path()) / "global.slot").string();
  const auto before = engine::Files::ReadAllText(slot);
  TimedFrames(state);
  // Income moves the money every game second, so a run of several seconds must have saved it.
  if (state.iterations() > 60 * 5 && engine::Files::ReadAllText(slot) == before)
    state.SkipWithError("the save pass saved nothing while the frames went on beside it");
  state.counters["buildings"] = static_cast<double>(state.range(0));
  engine::Engine::Init({.virtualClock = true});
}
BENCHMARK(BM_GameFrame)->Arg(1)->Arg(10)->Arg(19)->Unit(benchmark::kMicrosecond);

// The engine's own frame over no objects at all.
void BM_EmptyFrame(benchmark::State& state) {
  bench::TempFolder data(FastFolderParent());
  bench::FreshGameWorld(data.Path());
  TimedFrames(state);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

const bool compared = [] {
  bench::CompareTo("BM_GameFrame", "BM_EmptyFrame");
  bench::CompareToBudget("BM_GameFrame", 1.0 / 60, "the 60 Hz frame (16.7 ms)");
  return true;
}();

}  // namespace
