// Plays every clip of its clip player once, one after the other in the player's order, each for its own
// length, instead of the player's automatic start.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/render/Animation.h"

namespace Gameplay {

class AnimationAsSequence : public engine::Behaviour {
  MV_OBJECT(AnimationAsSequence, engine::Behaviour, "Gameplay.AnimationAsSequence")
 public:
  // "animation".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine Playing();
  engine::Ref<engine::Animation> animation;
};

}  // namespace Gameplay
