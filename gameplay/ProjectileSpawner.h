// The decorative shooter inside decorations: lines of projectiles from each spawn position, with a short
// pause between the shots of a line and a long one between lines. The projectiles are a pool of clones
// that grows when every clone is still flying and never shrinks.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/time/Routine.h"

namespace Gameplay {

class ProjectileSpawner : public engine::Behaviour {
  MV_OBJECT(ProjectileSpawner, engine::Behaviour, "Gameplay.ProjectileSpawner")
 public:
  void Init();
  void StartLoop();
  void Spawn();
  size_t PoolSize() const { return spawnedProjectiles.size(); }

  // "startLoopInEnable", "metaCooldown", "shotsInLine", "microCooldown", "projectileTemplate",
  // "spawnPositions".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override { Init(); }
  void OnEnable() override;

 private:
  engine::GameObject* MakeClone();
  engine::Routine Loop();

  bool startLoopInEnable = true;
  float metaCooldown = 2.5f;
  int shotsInLine = 1;
  float microCooldown = 0.25f;
  engine::Ref<engine::GameObject> projectileTemplate;
  std::vector<engine::Ref<engine::Transform>> spawnPositions;
  std::vector<engine::Ref<engine::GameObject>> spawnedProjectiles;
  engine::RoutineHandle mainRoutine;
};

// Flies along its forward axis with a constant vertical drift and switches itself off after its lifetime.
class Projectile : public engine::Behaviour {
  MV_OBJECT(Projectile, engine::Behaviour, "Gameplay.Projectile")
 public:
  float Timer() const { return timer; }

  // "speedMovement", "lifetime", "gravityModifier".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override { timer = 0; }
  void FixedUpdate() override;

 private:
  float speedMovement = 1;
  float lifetime = 5;
  float gravityModifier = 0;
  float timer = 0;
};

}  // namespace Gameplay
