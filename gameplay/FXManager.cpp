/*
 * Plays a particle effect at animated bricks while they follow each other quickly enough to count
 * as holding. Each brick event is tested against the time of the previous brick and of the last
 * effect, then becomes the new previous one. Effects come from the first pool in the list and go
 * back to it when a later spawn finds them finished.
 */
#include "gameplay/FXManager.h"

#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "gameplay/BuildableBricks.h"

namespace Gameplay {
namespace {

// Unscaled, so slowing or pausing the game does not stretch the holding window or the cooldown.
double Now() { return engine::Time::unscaledTime(); }

}  // namespace

void FXManager::ParticlesPool::Fields(engine::FieldVisitor& v) {
  v("name", name)("template", tpl)("parent", parent)("spawnLocalScale", spawnLocalScale);
}

FXManager::ParticlesPool& FXManager::ParticlesPool::Ready() {
  // The pool is built on first use, because its name, template and parent are filled in by Fields
  // after construction. Without a template the flag stays false and the next call tries again.
  if (!made_ && tpl) {
    made_ = true;
    // Assigns only the base part, leaving the fields read by Fields as they are.
    static_cast<Common::Pool<Particle, engine::ParticleSystem>&>(*this) =
        Common::Pool<Particle, engine::ParticleSystem>(name, tpl, parent);
  }
  return *this;
}

void FXManager::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("particlesPool", particlesPool)("allowedHoldingDeltaTime", allowedHoldingDeltaTime);
  v("spawnStepParticleCooldown", spawnStepParticleCooldown);
}

void FXManager::Init() {
  if (!listening_) {
    listening_ = true;
    BuildableBricks::OnBrickAnimated().AddListener(
        this,
        [this](Data::Element* element, engine::Vector3 position) { OnBrickAnimated(element, position); });
  }
  // Init counts as a step, so a brick that comes within the allowed time after it is already
  // holding.
  lastStepDoneTime = Now();
}

bool FXManager::IsHolding() const { return Now() <= lastStepDoneTime + allowedHoldingDeltaTime; }

bool FXManager::IsReadyToSpawnStep() const { return Now() >= lastStepSpawnTime + spawnStepParticleCooldown; }

void FXManager::OnBrickAnimated(Data::Element* /*element*/, engine::Vector3 position) {
  // Tested before the time is updated, or every brick would count as holding. A brick after a
  // longer pause spawns nothing and only opens a new window.
  if (IsHolding() && IsReadyToSpawnStep()) SpawnStep(position);
  lastStepDoneTime = Now();
}

FXManager::ParticlesPool* FXManager::StepPool() {
  return particlesPool.empty() ? nullptr : &particlesPool.front().Ready();
}

void FXManager::SpawnStep(engine::Vector3 worldPosition) {
  ParticlesPool* pool = StepPool();
  if (!pool) return;
  // Finished effects go back first, so the pool can hand them out again for this step.
  ReleaseFinished();
  const engine::Vector3 scale = pool->SpawnLocalScale();
  pool->Retain(1, [worldPosition, scale](Particle& item, int) {
    engine::ParticleSystem* effect = item.Item.get();
    if (!effect) return;
    effect->transform()->SetPosition(worldPosition);
    effect->transform()->SetLocalScale(scale);
    effect->Play();
  });
  // Not reached when there is no pool, so a failed spawn of that kind starts no cooldown.
  lastStepSpawnTime = Now();
}

void FXManager::ReleaseFinished() {
  for (ParticlesPool& pool : particlesPool) {
    // A copy: releasing changes the list of items in use.
    const std::vector<Particle*> actives = pool.Actives();
    for (Particle* item : actives) {
      const engine::ParticleSystem* effect = item->Item.get();
      // An item whose effect is gone is released too, or it would stay in use for good.
      if (!effect || !effect->IsAlive()) pool.Release(*item);
    }
  }
}

}  // namespace Gameplay
