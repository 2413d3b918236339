// A tween set up in a scene file: it moves its object's scale, anchored position, group alpha or graphic
// colour between the value it had when created and an end value, forward or back on request, with an
// ease. Played forward from part way it finishes the rest in the remaining share of its duration.
#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/time/Ease.h"
#include "engine/time/Tween.h"

namespace engine {

class TweenAnimation : public Behaviour {
  MV_OBJECT(TweenAnimation, Behaviour, "Engine.TweenAnimation")
 public:
  enum class Kind : int32_t { Scale = 0, AnchorPosition = 1, Fade = 2, Color = 3 };

  void PlayForward() { PlayTo(1); }
  void PlayBackwards() { PlayTo(0); }
  // 0 at the start value, 1 at the end value.
  float progress() const { return progress_; }

  // "kind", "endValue" (x, y, z for scale and position; x for alpha), "endColor", "duration", "ease".
  void Fields(FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnDestroy() override { tween_.Kill(); }

 private:
  void PlayTo(float target);
  void Apply(float p);

  Kind kind_ = Kind::Scale;
  Vector3 endValue_{1, 1, 1};
  Color endColor_ = Color::White();
  float duration_ = 0.2f;
  Ease ease_ = Ease::OutQuad;
  Vector3 startValue_;
  Color startColor_;
  float progress_ = 0;
  Tween tween_;
};

}  // namespace engine
