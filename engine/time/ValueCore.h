// A value tween: one value driven through a getter and a setter. Internal to the tween library.
#pragma once
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/time/TweenCore.h"

namespace engine::detail::tweening {

// Lerp, and the shift one Incremental loop adds, per value type.
template <class T> struct Values {
  static T Lerp(const T& a, const T& b, float t) { return T::LerpUnclamped(a, b, t); }
  static T Shift(const T& v, const T& a, const T& b, int64_t k) {
    return v + (b - a) * static_cast<float>(k);
  }
};
template <> struct Values<float> {
  static float Lerp(float a, float b, float t) { return Mathf::LerpUnclamped(a, b, t); }
  static float Shift(float v, float a, float b, int64_t k) { return v + (b - a) * static_cast<float>(k); }
};
template <> struct Values<double> {
  static double Lerp(double a, double b, float t) { return a + (b - a) * t; }
  static double Shift(double v, double a, double b, int64_t k) {
    return v + (b - a) * static_cast<double>(k);
  }
};
template <> struct Values<int> {
  static int Clamp(double v) {
    return static_cast<int>(std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
  }
  static int Lerp(int a, int b, float t) {
    return Clamp(std::nearbyint(a + (static_cast<double>(b) - a) * t));  // half to even, as RoundToInt
  }
  static int Shift(int v, int a, int b, int64_t k) {
    return Clamp(v + (static_cast<double>(b) - a) * static_cast<double>(k));
  }
};

// A tween of one value through a getter and a setter.
template <class T> class ValueCore final : public TweenCore {
 public:
  ValueCore() : TweenCore(false) {}
  std::function<T()> getter;
  std::function<void(T)> setter;
  T start{}, end{};
  bool from = false;  // `start` was given and `end` is read

  void Capture() override {
    T now{};
    Call([&] { now = getter(); });
    (from ? end : start) = now;
  }
  void Render(int64_t inc) override { Set(inc); }
  void PlayLoopTo(int64_t inc) override { Set(inc); }
  void RewindContent(int64_t inc) override {
    if (captured) Set(inc);
  }

 private:
  void Set(int64_t inc) {
    double u = duration > 0 ? pos / duration : 1;
    if (Backward()) u = 1 - u;
    const float e = Eased(static_cast<float>(u), Ease::OutQuad);
    // The ends exactly, not as a lerp's rounding of them.
    T v = e == 0 ? start : e == 1 ? end : Values<T>::Lerp(start, end, e);
    const int64_t k = inc + OwnIncrement();
    if (k != 0) v = Values<T>::Shift(v, start, end, k);
    Call([&] { setter(v); });
  }
};

}  // namespace engine::detail::tweening
