/*
 * Runs two endless coroutines over one list of lights, one swapping their positions and one
 * lighting random ones. Enabling and starting both lead to the same entry point, where
 * returnFromRoutine decides whether the pair may be launched. Disabling stops the pair first and
 * then puts an interrupted move at its goal, using the target positions the movement loop left in
 * the members.
 */
#include "gameplay/SpookyLights.h"

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/util/Random.h"
#include "gameplay/PropTime.h"

namespace Gameplay {

void SpookyLights::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("durationLightCurve", durationLightCurve)("cooldownLightCurve", cooldownLightCurve);
  v("lightMovementCurve", lightMovementCurve)("movingDuration", movingDuration)("movingCooldown",
                                                                                movingCooldown);
  v("enabledMaterial", enabledMaterial)("disabledMaterial", disabledMaterial)("lights", lights);
}

int SpookyLights::RunningLoops() const {
  return (engine::Routines::IsRunning(moving) ? 1 : 0) + (engine::Routines::IsRunning(blinking) ? 1 : 0);
}

void SpookyLights::FindLights() {
  // Lights set in the editor, or found earlier, are kept as they are; they do not get this group's
  // materials.
  if (!lights.empty()) return;
  for (engine::MeshRenderer* r : GetComponentsInChildren<engine::MeshRenderer>(true)) {
    if (r->gameObject() == gameObject()) continue;  // the children are the lights, not the group
    SpookyOneLight* light = r->GetComponent<SpookyOneLight>();
    if (!light) light = r->gameObject()->AddComponent<SpookyOneLight>();
    light->Init(r, enabledMaterial.get(), disabledMaterial.get());
    lights.emplace_back(light);
  }
}

void SpookyLights::Begin() {
  FindLights();
  // OnEnable and Start both arrive here; the first to launch clears the flag, so the second does
  // nothing. With no lights the flag stays set and a later enable can try again.
  if (!returnFromRoutine || lights.empty() || !isActiveAndEnabled()) return;
  returnFromRoutine = false;
  moving = StartCoroutine(Moving());
  blinking = StartCoroutine(Blinking());
}

void SpookyLights::OnDisable() {
  returnFromRoutine = true;
  // The loops keep running while only the component is off; stopping them here is what keeps a later
  // enable from starting a second pair.
  StopCoroutine(moving);
  StopCoroutine(blinking);
  moving = blinking = {};
  FinishMove();
}

void SpookyLights::FinishMove() {
  if (!moveUnderWay) return;
  moveUnderWay = false;
  for (size_t i = 0; i < lights.size() && i < to.size(); ++i)
    if (SpookyOneLight* light = lights[i].get()) light->transform()->SetPosition(to[i]);
}

engine::Routine SpookyLights::Moving() {
  co_await engine::WaitForSeconds{1};
  while (true) {
    const size_t n = lights.size();
    from.assign(n, {});
    for (size_t i = 0; i < n; ++i)
      if (SpookyOneLight* light = lights[i].get()) from[i] = light->transform()->position();
    to.assign(n, {});
    // With three lights the goals are the starts of 1, 2 and 0. An empty list skips the loop, so
    // the modulo never sees zero.
    for (size_t i = 0; i < n; ++i) to[i] = from[(i + 1) % n];
    moveUnderWay = true;
    const float duration = movingDuration;
    // The negated test also catches NaN, which fails every comparison.
    float elapsed = 0;
    // A move of no length (or no number) goes the whole way at the first frame's end.
    const bool instant = !(duration > 0) || !std::isfinite(duration);
    do {
      co_await engine::WaitForEndOfFrame{};
      elapsed += engine::Time::deltaTime();
      // With a duration of 2 and frames of 0.5 s, t runs 0.25, 0.5, 0.75, 1; a longer last frame
      // takes it past 1, so the curve must hold its end value there.
      const float t = instant ? 1.f : elapsed / duration;
      const float f = engine::Mathf::Clamp01(lightMovementCurve.Evaluate(t));
      for (size_t i = 0; i < n; ++i)
        if (SpookyOneLight* light = lights[i].get())
          light->transform()->SetPosition(engine::Vector3::Lerp(from[i], to[i], f));
    } while (!instant && elapsed < duration);
    // Cleared before the pause, so a disable during the pause moves nothing.
    moveUnderWay = false;
    co_await engine::WaitForSeconds{PropTime::Seconds(movingCooldown)};
  }
}

engine::Routine SpookyLights::Blinking() {
  co_await engine::WaitForSeconds{1};
  while (true) {
    const int n = static_cast<int>(lights.size());
    if (n > 0) {
      SpookyOneLight* light = lights[static_cast<size_t>(engine::Random::Range(0, n))].get();
      // A light already lit is passed over, so its time is not extended.
      if (light && !light->IsTurnOn()) light->TurnOn(durationLightCurve.Evaluate(engine::Random::Value()));
    }
    if (returnFromRoutine) co_return;
    // Outside the test for lights, so an empty list still waits instead of spinning.
    co_await engine::WaitForSeconds{PropTime::Seconds(cooldownLightCurve.Evaluate(engine::Random::Value()))};
  }
}

}  // namespace Gameplay
