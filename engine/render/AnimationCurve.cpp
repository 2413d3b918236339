/*
 * Turns a sorted list of keys into a value at any time. Evaluate first maps a time outside the
 * keys back inside or returns an end value, then finds the surrounding pair of keys and blends
 * them with Hermite. That search relies on the keys being in time order, so the constructor,
 * SetKeys and loading sort, while AddKey inserts at the right place.
 */
#include "engine/render/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The weights h00 and h01 sum to 1. With flat tangents, keys (0, 0) and (2, 10) at t = 1 give s =
// 0.5, both weights 0.5, and the result 5. Tangents are slopes per second, so they are scaled by
// the span to match s, which runs 0..1.
float Hermite(const Keyframe& a, const Keyframe& b, float t) {
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  const float span = b.time - a.time;
  const float s = (t - a.time) / span;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { Sort(); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
  const float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({Keyframe(t0, v0, slope, slope), Keyframe(t1, v1, slope, slope)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  if (t0 == t1) return AnimationCurve({Keyframe(t0, v)});
  return AnimationCurve({Keyframe(t0, v), Keyframe(t1, v)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
  return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0;
  const Keyframe& first = keys_.front();
  const Keyframe& last = keys_.back();
  const float span = last.time - first.time;
  if (keys_.size() == 1 || span <= 0) return t < first.time ? first.value : last.value;
  if (t < first.time || t > last.time) {
    WrapMode mode = t < first.time ? preWrapMode : postWrapMode;
    // With keys from 1 to 3, t = 3.5 loops to 1.5 and ping-pongs to 2.5.
    if (mode == WrapMode::Loop)
      t = first.time + Mathf::Repeat(t - first.time, span);
    else if (mode == WrapMode::PingPong)
      t = first.time + Mathf::PingPong(t - first.time, span);
    else
      return t < first.time ? first.value : last.value;
  }
  // The segment whose left key is the last one at or before t.
  auto right = std::upper_bound(keys_.begin(), keys_.end(), t,
                                [](float time, const Keyframe& k) { return time < k.time; });
  // Reached when t equals the last key's time. Otherwise right is strictly later than t, so
  // Hermite never divides by a zero span, even with duplicate key times.
  if (right == keys_.end()) return last.value;
  return Hermite(*(right - 1), *right, t);
}

int AnimationCurve::AddKey(const Keyframe& key) {
  for (const auto& k : keys_)
    if (k.time == key.time) return -1;
  auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](float time, const Keyframe& k) { return time < k.time; });
  const auto index = at - keys_.begin();
  keys_.insert(at, key);
  return static_cast<int>(index);
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
  if (index < 0 || index >= length()) return -1;
  for (int i = 0; i < length(); ++i)
    if (i != index && keys_[static_cast<size_t>(i)].time == key.time) return -1;
  // Collisions were ruled out above, so a refused move leaves the curve untouched and this AddKey
  // finds a free time.
  keys_.erase(keys_.begin() + index);
  return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
  if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  keys_ = std::move(keys);
  Sort();
}

void AnimationCurve::Sort() {
  // Stable, so keys sharing a time keep their given order; unlike AddKey, sorting does not reject
  // them.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::Fields(FieldVisitor& v) {
  v("keys", keys_)("preWrapMode", preWrapMode)("postWrapMode", postWrapMode);
  if (v.IsReading()) Sort();
}

}  // namespace engine
