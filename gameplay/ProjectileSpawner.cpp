/*
 * Keeps inactive clones of a template ready and places one at each spawn position per shot. The
 * switch between active and inactive is the whole hand-over: Spawn takes an inactive clone and
 * activates it, which zeroes the projectile's timer, and Projectile deactivates itself once the
 * timer reaches its lifetime, which makes it free for a later shot.
 */
#include "gameplay/ProjectileSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/time/Time.h"

namespace Gameplay {

void ProjectileSpawner::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("startLoopInEnable", startLoopInEnable)("metaCooldown", metaCooldown)("shotsInLine", shotsInLine);
  v("microCooldown", microCooldown)("projectileTemplate", projectileTemplate)("spawnPositions",
                                                                              spawnPositions);
}

engine::GameObject* ProjectileSpawner::MakeClone() {
  if (!projectileTemplate) return nullptr;
  engine::GameObject* clone = engine::Instantiate(projectileTemplate.get(), transform());
  if (!clone) return nullptr;
  // Inactive before it joins the pool, since Spawn takes an inactive clone to be free.
  clone->SetActive(false);
  spawnedProjectiles.emplace_back(clone);
  return clone;
}

void ProjectileSpawner::Init() {
  if (!projectileTemplate) {
    engine::Log::WarningFormat("ProjectileSpawner {0} has no projectile template", gameObject()->name());
    return;
  }
  for (int i = 0; i < shotsInLine; ++i) MakeClone();
}

void ProjectileSpawner::OnEnable() {
  if (startLoopInEnable) StartLoop();
}

void ProjectileSpawner::StartLoop() {
  // Enabling again or calling this twice would otherwise leave two loops shooting at once.
  StopCoroutine(mainRoutine);
  mainRoutine = StartCoroutine(Loop());
}

engine::Routine ProjectileSpawner::Loop() {
  while (true) {
    for (int i = 0; i < shotsInLine; ++i) {
      Spawn();
      // This wait follows the last shot too, so with the defaults two lines are 0.25 + 2.5 = 2.75
      // seconds apart.
      co_await engine::WaitForSeconds{microCooldown};
    }
    co_await engine::WaitForSeconds{metaCooldown};
  }
}

void ProjectileSpawner::Spawn() {
  for (const auto& position : spawnPositions) {
    if (!position) continue;
    engine::GameObject* projectile = nullptr;
    for (const auto& p : spawnedProjectiles)
      if (p && !p->activeSelf()) {
        projectile = p.get();
        break;
      }
    if (!projectile) projectile = MakeClone();
    if (!projectile) return;
    engine::Transform* t = projectile->transform();
    // Detached from the spawner, so it does not move with it in flight.
    t->SetParent(nullptr);
    t->SetPosition(position->position());
    t->SetRotation(engine::Quaternion::LookRotation(position->forward()));
    t->SetLocalScale(engine::Vector3::One());
    // Last, so the projectile starts from its final place.
    projectile->SetActive(true);
  }
}

void Projectile::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("speedMovement", speedMovement)("lifetime", lifetime)("gravityModifier", gravityModifier);
}

void Projectile::FixedUpdate() {
  if (timer >= lifetime) return;
  const float dt = engine::Time::fixedDeltaTime();
  timer += dt;
  engine::Transform* t = transform();
  // The vertical part is a speed, not an acceleration: a modifier of -2 sinks 2 units each second.
  t->SetPosition(t->position() + t->forward() * (speedMovement * dt) +
                 engine::Vector3::Up() * (gravityModifier * dt));
  if (timer >= lifetime) gameObject()->SetActive(false);
}

}  // namespace Gameplay
