// Turns its object at a steady rate about its local axes (degrees per second about x, y and z), each rate
// raised once at start by a random amount up to `randomizeVelocity`, so that a row of the same prop does
// not turn in step. Scaled game time unless `unscaledTime`. Off screen it waits where it is.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "gameplay/PropVisibility.h"

namespace Gameplay {

class AutoRotation : public engine::Behaviour {
  MV_OBJECT(AutoRotation, engine::Behaviour, "Gameplay.AutoRotation")
 public:
  engine::Vector3 Velocity() const { return rotationVelocity; }

  // "rotationVelocity", "randomizeVelocity", "unscaledTime".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Vector3 rotationVelocity;
  engine::Vector3 randomizeVelocity;
  bool unscaledTime = false;
  // The angles this prop has turned to, kept here so that no reading back of angles from the rotation
  // (which folds them) makes it stutter; wrapped to a turn so they keep their precision.
  engine::Vector3 angles;
  PropVisibility visibility;
};

}  // namespace Gameplay
