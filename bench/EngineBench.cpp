// The frame loop's cost per behaviour and an event's cost per listener: both run every frame.
#include <benchmark/benchmark.h>

#include "app/Boot.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "foundation/Event.h"

namespace {
// One addition is nearly no work, so the time measured is mostly the engine's cost of reaching
// each behaviour.
class Spinner : public engine::Behaviour {
  MV_OBJECT(Spinner, engine::Behaviour, "Bench.Spinner")
 public:
  float angle = 0;

 protected:
  void Update() override { angle += 1.f; }
};

void Fresh() {
  engine::Log::SetEcho(false);
  engine::Engine::Init({.virtualClock = true});
}

void BM_FrameWithBehaviours(benchmark::State& state) {
  Fresh();
  for (int i = 0; i < state.range(0); ++i) engine::GameObject::Create("s")->AddComponent<Spinner>();
  // One step outside the timing, so that work done only on the first frame is not counted.
  engine::Engine::Step(0.016f);
  for (auto _ : state) engine::Engine::Step(0.016f);
  // Counts behaviour updates rather than frames, which lets the three sizes be compared per
  // behaviour.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(100)->Arg(1000)->Arg(10000);

struct Raiser {
  Common::EventOf<Raiser, int> e;
  void Raise() { e.Invoke(1); }
};

void BM_EventInvoke(benchmark::State& state) {
  Fresh();
  Raiser raiser;
  auto* owner = engine::GameObject::Create("owner");
  long sum = 0;
  for (int i = 0; i < state.range(0); ++i) raiser.e.AddListener(owner, [&sum](int v) { sum += v; });
  for (auto _ : state) raiser.Raise();
  // Uses the total the listeners built up, so the compiler cannot drop their additions as unused.
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventInvoke)->Arg(1)->Arg(16)->Arg(256);
}  // namespace
