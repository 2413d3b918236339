/*
 * Drives a row of lights from a single number: a coroutine counts an offset from 0 to Step() - 1
 * and repaints the row for each value. Starting again begins at offset 0.
 */
#include "gameplay/InRowLightSwitcher.h"

#include "engine/io/Log.h"
#include "gameplay/PropTime.h"
#include "gameplay/PropVisibility.h"

namespace Gameplay {

void InRowLightSwitcher::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("direction", direction)("stepSize", stepSize)("delay", delay);
  v("enabledMaterial", enabledMaterial)("disabledMaterial", disabledMaterial)("lights", lights);
}

void InRowLightSwitcher::SetLights(std::vector<engine::MeshRenderer*> renderers) {
  lights.assign(renderers.begin(), renderers.end());
}

void InRowLightSwitcher::SetMaterials(engine::Material* enabled, engine::Material* disabled) {
  enabledMaterial = enabled;
  disabledMaterial = disabled;
}

bool InRowLightSwitcher::IsBlinking() const { return engine::Routines::IsRunning(mainRoutine); }

void InRowLightSwitcher::StartBlinking() {
  // Two loops would paint the same row with different offsets.
  StopBlinking();
  if (!gameObject()->activeInHierarchy()) return;
  // An empty chain has nothing to switch: no loop at all.
  if (lights.empty()) return;
  if (stepSize < 1)
    engine::Log::WarningFormat("InRowLightSwitcher {0}: stepSize {1} is below 1; every light stays lit",
                               gameObject()->name(), stepSize);
  mainRoutine = StartCoroutine(Blinking());
}

void InRowLightSwitcher::StopBlinking() {
  StopCoroutine(mainRoutine);
  mainRoutine = {};
}

void InRowLightSwitcher::Switch(int offset) {
  const int step = Step();
  const int change = direction == Direction::Clockwise ? -1 : 1;
  int k = offset;
  // With step 3, offset 1 and Clockwise the counters run 1, 0, -1, -2, so lights 1, 4, 7 are lit;
  // negative multiples also leave remainder 0. A missing renderer still uses up its count, which
  // keeps the spacing.
  for (const auto& light : lights) {
    if (engine::MeshRenderer* r = light.get())
      r->SetSharedMaterial(k % step == 0 ? enabledMaterial.get() : disabledMaterial.get());
    k += change;
  }
}

engine::Routine InRowLightSwitcher::Blinking() {
  int offset = 0;
  while (true) {
    // Off screen the pattern goes on counting, and nothing is switched.
    if (PropVisibility::OnScreen(transform())) Switch(offset);
    // Step() is read anew on each tick, and >= still wraps when the step was lowered below the
    // current offset.
    if (++offset >= Step()) offset = 0;
    co_await engine::WaitForSeconds{PropTime::Seconds(delay)};
  }
}

}  // namespace Gameplay
