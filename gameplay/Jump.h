// A jump out and back: when enabled the object moves from where it stands to there + `force` over the
// curve's length, the curve saying how far along it is at each moment (0 start, 1 the end), and when
// `repeatDelay` has a minimum of 0 or more it jumps again after a random pause from that range (unscaled
// time). A UI rectangle jumps by its anchored position, in x and y. Disabling it stops the jump and puts
// the object back where it started, whenever a start was recorded.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/render/AnimationCurve.h"
#include "engine/time/Tween.h"
#include "foundation/FloatRange.h"

namespace Gameplay {

class Jump : public engine::Behaviour {
  MV_OBJECT(Jump, engine::Behaviour, "Gameplay.Jump")
 public:
  // The time of the curve's last key; 0 without keys.
  float Duration() const;
  bool IsLooped() const { return repeatDelay.min >= 0; }
  bool HasInitialPosition() const { return hasInitialPosition; }
  engine::Vector3 InitialPosition() const { return initialPosition; }
  bool IsJumping() const { return tween.IsActive(); }

  // "force", "curve", "repeatDelay", "initialPosition".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Play();
  engine::Vector3 Position() const;
  void SetPosition(engine::Vector3 p);
  void Rest();

  engine::Vector3 force;
  engine::AnimationCurve curve = engine::AnimationCurve::Constant(0, 1, 0);
  Common::FloatRange repeatDelay{-1, -1};
  engine::Tween tween;
  // Kept for files that carry it; whether a start was recorded is the flag below, since any place,
  // this sentinel included, can be a real start.
  engine::Vector3 initialPosition{4096, 4096, 4096};
  bool hasInitialPosition = false;
};

}  // namespace Gameplay
