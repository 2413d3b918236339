#include "gameplay/ProjectileSpawner.h"

#include <cmath>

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
  StopCoroutine(mainRoutine);
  mainRoutine = StartCoroutine(Loop());
}

engine::Routine ProjectileSpawner::Loop() {
  while (true) {
    for (int i = 0; i < shotsInLine; ++i) {
      Spawn();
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
    t->SetParent(nullptr);
    t->SetPosition(position->position());
    // Looking along the position's forward with the world's up: yaw and pitch, no roll.
    const engine::Vector3 f = position->forward();
    const float yaw = std::atan2(f.x, f.z) * 57.29578f;
    const float pitch = -std::asin(std::fmax(-1.f, std::fmin(1.f, f.y))) * 57.29578f;
    t->SetRotation(engine::Quaternion::Euler(pitch, yaw, 0));
    t->SetLocalScale(engine::Vector3::One());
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
  t->SetPosition(t->position() + t->forward() * (speedMovement * dt) +
                 engine::Vector3::Up() * (gravityModifier * dt));
  if (timer >= lifetime) gameObject()->SetActive(false);
}

}  // namespace Gameplay
