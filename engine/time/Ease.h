// Easing curves for tweens: each maps the linear progress of one loop, t in [0, 1], to eased progress.
// Every named curve starts at exactly 0 and ends at exactly 1, so a finished tween lands on its end value;
// Back and Elastic leave [0, 1] in between (the overshoot), which is why tweens lerp unclamped.
#pragma once
#include <functional>

namespace engine {

// The usual curve families. Unset is "no choice made": a value tween then uses OutQuad, a sequence Linear,
// and Evaluate treats it as OutQuad. Back overshoots by 1.70158; Elastic swings with a period of 0.3
// (0.45 for InOut), the constants the common formulas use.
// clang-format off
enum class Ease {
  Unset,
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
// clang-format on

// A custom curve, e.g. one sampled from an animation curve. It is used as given: nothing pins its ends.
using EaseFunction = std::function<float(float)>;

// Eased progress for t; t outside [0, 1] is clamped first.
float Evaluate(Ease ease, float t);

}  // namespace engine
