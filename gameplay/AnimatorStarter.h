// Starts an animator `delay` seconds after its object starts (a frame at least), so that copies of one
// animated prop placed together do not move in step. Switched off before its time, it starts the animator
// once switched on again.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/render/Animator.h"

namespace Gameplay {

class AnimatorStarter : public engine::Behaviour {
  MV_OBJECT(AnimatorStarter, engine::Behaviour, "Gameplay.AnimatorStarter")
 public:
  bool IsWaiting() const { return waiting; }

  // "delay", "animator".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  void Wait();
  engine::Routine Waiting();

  float delay = 0;
  engine::Ref<engine::Animator> animator;
  bool waiting = false;
  engine::RoutineHandle routine;
};

}  // namespace Gameplay
