// Step effects: while the player holds the buy button (bricks landing in quick succession) a particle
// effect plays where a brick lands, at most one per spawnStepParticleCooldown. A single brick after a
// pause gets none. Effects come from a pool of clones of the effect template and go back to it once their
// particles are gone, so the pool never holds more than the effects that can be alive at once.
#pragma once
#include <string>
#include <vector>

#include "data/Element.h"
#include "engine/core/Behaviour.h"
#include "engine/render/ParticleSystem.h"
#include "foundation/Pool.h"
#include "foundation/SingletonBehaviour.h"

namespace Gameplay {

class FXManager : public Common::SingletonBehaviour<FXManager> {
  MV_OBJECT(FXManager, engine::Behaviour, "Gameplay.FXManager")
 public:
  // One pooled effect.
  class Particle : public Common::Poolable<engine::ParticleSystem> {};

  // The pool of one effect template, with the local scale its clones play at. Set in the editor:
  // "name", "template" (the effect's particle system), "parent" (where clones live; none: the scene root),
  // "spawnLocalScale".
  class ParticlesPool : public Common::Pool<Particle, engine::ParticleSystem> {
   public:
    engine::Vector3 SpawnLocalScale() const { return spawnLocalScale; }
    // The pool over the editor's settings, made on first use (references resolve after the fields load).
    ParticlesPool& Ready();
    void Fields(engine::FieldVisitor& v);

   private:
    std::string name = "StepParticles";
    engine::Ref<engine::ParticleSystem> tpl;
    engine::Ref<engine::Transform> parent;
    engine::Vector3 spawnLocalScale{1, 1, 1};
    bool made_ = false;
  };

  bool Destroyable() const override { return true; }

  // Follows landed bricks and starts the holding clock now. Listens once however often it is called.
  void Init();

  // The previous brick landed at most allowedHoldingDeltaTime ago.
  bool IsHolding() const;
  // The last effect is at least spawnStepParticleCooldown old.
  bool IsReadyToSpawnStep() const;
  // Plays an effect of the first pool at a world position.
  void SpawnStep(engine::Vector3 worldPosition);
  // Effects whose particles are gone return to their pool (also done each frame).
  void ReleaseFinished();

  // The first pool, or null when none is set.
  ParticlesPool* StepPool();
  // When the last effect started, in unscaled engine seconds.
  double LastStepSpawnTime() const { return lastStepSpawnTime; }

  // The BuildableBricks::OnBrickAnimated listener Init attaches: a brick landed.
  void OnBrickAnimated(Data::Element* element, engine::Vector3 position);

  // "particlesPool", "allowedHoldingDeltaTime", "spawnStepParticleCooldown".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Update() override { ReleaseFinished(); }

 private:
  std::vector<ParticlesPool> particlesPool;
  float allowedHoldingDeltaTime = 0.2f;
  float spawnStepParticleCooldown = 0.1f;
  // Double seconds: a float's step passes the cooldown itself after a day of play.
  double lastStepDoneTime = 0;
  double lastStepSpawnTime = -1e9;
  bool listening_ = false;
};

}  // namespace Gameplay
