// Lets an event wired in the editor (a button, a clip event) play a clip player's default clip.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/render/Animation.h"

namespace Gameplay {

class AnimationCallsWrapper : public engine::Behaviour {
  MV_OBJECT(AnimationCallsWrapper, engine::Behaviour, "Gameplay.AnimationCallsWrapper")
 public:
  void Play();

  // "animation".
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<engine::Animation> animation;
};

}  // namespace Gameplay
