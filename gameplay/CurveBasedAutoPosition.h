// Moves its object about where it was made by three curves of game time, one per local axis (a bob, a
// sway), each curve repeating beyond its keys as its wrap mode says. The offset is laid on after the
// frame's updates. Off screen it waits where it is.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/render/AnimationCurve.h"
#include "gameplay/PropVisibility.h"

namespace Gameplay {

class CurveBasedAutoPosition : public engine::Behaviour {
  MV_OBJECT(CurveBasedAutoPosition, engine::Behaviour, "Gameplay.CurveBasedAutoPosition")
 public:
  // Applies each axis's wrap mode to both ends of its curve; runs on creation, call it after editing.
  void ApplyWrapModes();
  // The offset at a game time.
  engine::Vector3 OffsetAt(float time) const;
  engine::Vector3 BeginLocalPosition() const { return onBeginLocalPosition; }

  // "wrapModeAxisX", "curveAxisX", "wrapModeAxisY", "curveAxisY", "wrapModeAxisZ", "curveAxisZ".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  engine::WrapMode wrapModeAxisX = engine::WrapMode::PingPong;
  engine::AnimationCurve curveAxisX = engine::AnimationCurve::Linear(0, 0, 3, 0);
  engine::WrapMode wrapModeAxisY = engine::WrapMode::PingPong;
  engine::AnimationCurve curveAxisY = engine::AnimationCurve::Linear(0, 0, 3, 0);
  engine::WrapMode wrapModeAxisZ = engine::WrapMode::PingPong;
  engine::AnimationCurve curveAxisZ = engine::AnimationCurve::Linear(0, 0, 3, 0);
  engine::Vector3 onBeginLocalPosition;
  PropVisibility visibility;
};

}  // namespace Gameplay
