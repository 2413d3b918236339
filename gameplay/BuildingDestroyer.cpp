/*
 * Awake stores the local pose of each unbuilt part, Destruct gives each one a lifetime, a velocity
 * and a spin, and DestructionRoutine moves them frame by frame until the last has expired. Restore
 * then writes the stored poses back before the callback runs and the component goes. The list made
 * in Awake is the only state these steps share.
 */
#include "gameplay/BuildingDestroyer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/util/Random.h"
#include "gameplay/Buildable.h"
#include "gameplay/Building.h"

namespace Gameplay {
namespace {

bool IsFinite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

engine::Vector3 BuildingDestroyer::gravity{0, -30, 0};

void BuildingDestroyer::Awake() {
  if (!GetComponent<Building>()) {
    engine::Destroy(this);
    return;
  }
  for (Buildable* part : GetComponentsInChildren<Buildable>(true)) {
    // Parts with a step already built are left out and stay in place.
    if (part->Step() != 0) continue;
    const engine::Transform* t = part->transform();
    PartPhysics physics;
    physics.initialPosition = t->localPosition();
    physics.initialRotation = t->localRotation();
    physics.initialScale = t->localScale();
    destructables.emplace_back(engine::Ref<Buildable>(part), physics);
  }
}

const BuildingDestroyer::PartPhysics* BuildingDestroyer::Physics(const Buildable* part) const {
  for (const auto& [ref, physics] : destructables)
    if (ref.get() == part) return &physics;
  return nullptr;
}

void BuildingDestroyer::Destruct(engine::Vector3 position, float force, std::function<void()> onFinish) {
  // A call during a running destruction is dropped together with its onFinish.
  if (running_) return;
  if (!std::isfinite(force)) force = 0;
  for (auto& [ref, physics] : destructables) {
    Buildable* part = ref.get();
    if (!part) continue;
    // Between 0.25 and 2.25 seconds.
    physics.lifetime =
        engine::Random::Range(lifetimeMean - lifetimeDeviation, lifetimeMean + lifetimeDeviation);
    engine::Vector3 centre = part->GetBounds().center;
    if (!IsFinite(centre)) centre = part->transform()->position();
    // An unusable position gives a zero offset: no push and no spin, so the part simply falls.
    const engine::Vector3 d = IsFinite(position) ? centre - position : engine::Vector3{};
    // Speed equals force at distance 1, is half of it at 0.5, and fades to about a fifth at 10 (10
    // / 100^0.85).
    physics.velocity = d * force / std::pow(std::max(1.f, d.SqrMagnitude()), 0.85f);
    const engine::Vector3 axis = engine::Vector3::Cross(d, centre);
    // Full spin within one unit, 360 degrees per second at ten.
    physics.angularAxisVelocity = {axis.x, axis.y, axis.z, angularVelocityMax / std::max(1.f, d.Magnitude())};
  }
  running_ = true;
  StartCoroutine(DestructionRoutine(std::move(onFinish)));
}

engine::Routine BuildingDestroyer::DestructionRoutine(std::function<void()> onFinish) {
  while (true) {
    const float dt = engine::Time::deltaTime();
    bool anyActive = false;
    for (auto& [ref, physics] : destructables) {
      Buildable* part = ref.get();
      // Running one frame past zero lets the scale below reach 0. The negated test also stops a
      // lifetime that is not a number.
      if (!part || !(physics.lifetime > -dt)) continue;
      anyActive = true;
      engine::Transform* t = part->transform();
      const engine::Vector3 centre = part->GetBounds().center;
      t->SetPosition(t->position() + physics.velocity * dt);
      const engine::Vector3 axis{physics.angularAxisVelocity.x, physics.angularAxisVelocity.y,
                                 physics.angularAxisVelocity.z};
      // A zero axis would make a quaternion that scales instead of turning.
      if (axis.SqrMagnitude() > 1e-8f && IsFinite(centre)) {
        const engine::Quaternion turn =
            engine::Quaternion::AngleAxis(physics.angularAxisVelocity.w * dt, axis);
        // The centre was read before the move, so the same step is added to it.
        const engine::Vector3 pivot = centre + physics.velocity * dt;
        t->SetPosition(pivot + turn * (t->position() - pivot));
        t->SetRotation(turn * t->rotation());
      }
      // Shrinking fills the last third of a second: 0.2 seconds left gives 0.6 of the size.
      t->SetLocalScale(physics.initialScale * engine::Mathf::Clamp(physics.lifetime * 3, 0.f, 1.f));
      physics.velocity += gravity * dt;
      physics.lifetime -= dt;
    }
    // Waiting before the exit test means onFinish comes a frame later at the earliest, even with
    // no parts.
    co_await engine::NextFrame{};
    if (!anyActive) break;
  }
  Restore();
  running_ = false;
  if (onFinish) onFinish();
  engine::Destroy(this);
}

void BuildingDestroyer::Restore() {
  for (const auto& [ref, physics] : destructables) {
    if (Buildable* part = ref.get()) {
      engine::Transform* t = part->transform();
      // Local poses stay right even if the building was moved meanwhile.
      t->SetLocalPosition(physics.initialPosition);
      t->SetLocalRotation(physics.initialRotation);
      t->SetLocalScale(physics.initialScale);
    }
  }
}

}  // namespace Gameplay
