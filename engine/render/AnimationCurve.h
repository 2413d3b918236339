// Keyframed float curves, as clips, particle modules and game code use them: cubic Hermite segments
// between keys, and a wrap mode on each side that says what the curve does before its first key and
// after its last one.
#pragma once
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace engine {

// How a time outside [first key, last key] (a curve) or [0, length] (a clip) maps back inside. Once and
// Clamp are one mode; Default defers to the owner (a clip's player; for a curve it clamps).
enum class WrapMode { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct Keyframe {
  float time = 0;
  float value = 0;
  // Slopes (value per second) arriving at and leaving the key. An infinite one makes the segment a step
  // that holds the left key's value.
  float inTangent = 0;
  float outTangent = 0;

  constexpr Keyframe() = default;
  constexpr Keyframe(float t, float v, float in = 0, float out = 0)
      : time(t), value(v), inTangent(in), outTangent(out) {}
  constexpr bool operator==(const Keyframe&) const = default;

  void Fields(FieldVisitor& v) {
    v("time", time)("value", value)("inTangent", inTangent)("outTangent", outTangent);
  }
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (t0, v0) to (t1, v1); a single key when the times are equal.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // The value v from t0 to t1.
  static AnimationCurve Constant(float t0, float t1, float v);
  // From (t0, v0) to (t1, v1) with flat ends; a single key when the times are equal.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  // 0 without keys; the key's value with one.
  float Evaluate(float time) const;

  // Keys stay sorted by time. AddKey returns the new key's index, or -1 (nothing added) when a key
  // already sits at that time.
  int AddKey(const Keyframe& key);
  // Replaces key `index` by `key`, re-sorting; returns its new index, or -1 when the index is out of
  // range or another key holds that time.
  int MoveKey(int index, const Keyframe& key);
  void RemoveKey(int index);
  const std::vector<Keyframe>& keys() const { return keys_; }
  void SetKeys(std::vector<Keyframe> keys);
  int length() const { return static_cast<int>(keys_.size()); }
  const Keyframe& operator[](int index) const { return keys_.at(static_cast<size_t>(index)); }

  bool operator==(const AnimationCurve&) const = default;

  WrapMode preWrapMode = WrapMode::Clamp;
  WrapMode postWrapMode = WrapMode::Clamp;

  void Fields(FieldVisitor& v);

 private:
  void Sort();
  std::vector<Keyframe> keys_;
};

}  // namespace engine
