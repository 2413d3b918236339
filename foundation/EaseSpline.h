// A custom ease drawn as a cubic Bézier through four values: it starts at `start`, leaves towards
// `startOut`, arrives from `finishIn` and ends at `finish`. Set in the editor and handed to the tween
// library through AsEase().
#pragma once
#include "engine/core/FieldVisitor.h"
#include "engine/time/Ease.h"

namespace Common {

struct EaseSpline {
  float start = 0;
  float startOut = 0;
  float finishIn = 1;
  float finish = 1;

  // 0 at both ends, so a tween with it swings out to its end value and back.
  static const EaseSpline SineLoop;

  EaseSpline() = default;
  EaseSpline(float start_, float startOut_, float finishIn_, float finish_)
      : start(start_), startOut(startOut_), finishIn(finishIn_), finish(finish_) {}

  // The curve at u = time / duration, not clamped. The last two arguments are the tween library's
  // amplitude and period, which a spline has no use for.
  float Evaluate(float time, float duration, float amplitude = 0, float period = 0) const;
  // The curve as the tween library's custom ease over a loop's progress.
  engine::EaseFunction AsEase() const;

  bool operator==(const EaseSpline&) const = default;
  void Fields(engine::FieldVisitor& v) {
    v("start", start)("startOut", startOut)("finishIn", finishIn)("finish", finish);
  }
};

}  // namespace Common
