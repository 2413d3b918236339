// Turns an object toward the gameplay camera on the chosen axes (decorations that face the player),
// easing in when switched on and back out when switched off.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Gameplay {

class LookAtCamera : public engine::Behaviour {
  MV_OBJECT(LookAtCamera, engine::Behaviour, "Gameplay.LookAtCamera")
 public:
  bool IsActive() const { return isActive; }
  void SetIsActive(bool on) { isActive = on; }
  float ActiveRatio() const { return activeRatio; }

  // "isActive", "anchor", "eulerOffset", "axisX", "axisY", "axisZ".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void LateUpdate() override;

 private:
  bool isActive = true;
  engine::Ref<engine::Transform> anchor;
  engine::Vector3 eulerOffset;
  bool axisX = true, axisY = true, axisZ = true;
  float activeRatio = 0;
};

}  // namespace Gameplay
