/*
 * Spins an object at a constant velocity per axis. Start adds a random extra to each velocity and
 * reads the starting angles; Update advances those stored angles and writes them to the transform.
 */
#include "gameplay/AutoRotation.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/util/Random.h"

namespace Gameplay {

void AutoRotation::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("rotationVelocity", rotationVelocity)("randomizeVelocity", randomizeVelocity)("unscaledTime",
                                                                                  unscaledTime);
}

void AutoRotation::Start() {
  // The editor keeps each spread at 0 or more; a file could still say otherwise.
  auto spread = [](float r) { return std::isfinite(r) && r > 0 ? engine::Random::Range(0.f, r) : 0.f; };
  rotationVelocity.x += spread(randomizeVelocity.x);
  rotationVelocity.y += spread(randomizeVelocity.y);
  rotationVelocity.z += spread(randomizeVelocity.z);
  // Update builds on this copy and never reads the transform's angles back.
  angles = transform()->localEulerAngles();
}

void AutoRotation::Update() {
  // While not visible the angles stand still, and turning resumes from where it stopped.
  if (!visibility.Visible(transform())) return;
  const float dt = unscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
  auto turn = [dt](float angle, float velocity) {
    // Wraps into one turn: 350 degrees at velocity 90 after 0.25 seconds is 372.5, stored as 12.5.
    return engine::Mathf::Repeat(angle + velocity * dt, 360.f);
  };
  angles = {turn(angles.x, rotationVelocity.x), turn(angles.y, rotationVelocity.y),
            turn(angles.z, rotationVelocity.z)};
  transform()->SetLocalEulerAngles(angles);
}

}  // namespace Gameplay
