// The game's own easing formulas, for code that animates by hand (t usually in [0, 1]); the tween
// library's named curves are engine::Ease.
#pragma once

namespace Common {

struct Ease {
  static float EaseIn(float p);   // p²
  static float EaseOut(float p);  // −(p − 2) × p
  // 0 at 0 and 1 at 1, overshooting in between more as force grows.
  static float BackOut(float t, float force);
  // A spring settling on 1: swings of the given period, damped by fade.
  static float ElasticOut(float t, float period, float fade);
  // 0 at 0, farValue at farT, approaching 1 as t grows without bound.
  static float SaturateAtInfinity(float t, float farT, float farValue);
};

}  // namespace Common
