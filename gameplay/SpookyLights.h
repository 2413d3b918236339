// Lights that wander and blink: every so often each light glides to where the next one stood (the last to
// the first), and now and then a random light that is out lights up for a while. Without lights set in the
// editor, the children with a mesh renderer become the lights. Both loops run while the component is
// enabled, one of each however often it is switched off and on.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/Material.h"
#include "gameplay/SpookyOneLight.h"

namespace Gameplay {

class SpookyLights : public engine::Behaviour {
  MV_OBJECT(SpookyLights, engine::Behaviour, "Gameplay.SpookyLights")
 public:
  const std::vector<engine::Ref<SpookyOneLight>>& Lights() const { return lights; }
  // The loops are not running.
  bool ReturnFromRoutine() const { return returnFromRoutine; }
  // Routines of the movement and blink loops now running (two while enabled, none while not).
  int RunningLoops() const;

  // "durationLightCurve", "cooldownLightCurve", "lightMovementCurve", "movingDuration", "movingCooldown",
  // "enabledMaterial", "disabledMaterial", "lights".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override { Begin(); }
  void Start() override { Begin(); }
  void OnDisable() override;

 private:
  void Begin();
  void FindLights();
  engine::Routine Moving();
  engine::Routine Blinking();
  // Ends a move cut short where it was going, so the lights keep their places apart.
  void FinishMove();

  // Seconds lit and seconds between blinks for a random pick in 0..1; the moved fraction over a move.
  engine::AnimationCurve durationLightCurve;
  engine::AnimationCurve cooldownLightCurve;
  engine::AnimationCurve lightMovementCurve;
  float movingDuration = 2;
  float movingCooldown = 5;
  engine::Ref<engine::Material> enabledMaterial;
  engine::Ref<engine::Material> disabledMaterial;
  std::vector<engine::Ref<SpookyOneLight>> lights;
  bool returnFromRoutine = true;

  engine::RoutineHandle moving, blinking;
  // The move under way: each light's start and goal.
  std::vector<engine::Vector3> from, to;
  bool moveUnderWay = false;
};

}  // namespace Gameplay
