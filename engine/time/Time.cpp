/*
 * Keeps game, real and fixed time in one static state. BeginFrame advances the frame's clocks,
 * then NextFixedStep is called until it returns false, and during those steps deltaTime and time
 * answer with the fixed values.
 */
#include "engine/time/Time.h"

#include <algorithm>

#include "engine/time/Clock.h"

namespace engine {
namespace {
struct TimeState {
  float delta = 0, unscaledDelta = 0, smoothDelta = 0, fixedDelta = 0.02f, scale = 1;
  double time = 0, unscaledTime = 0, fixedTime = 0, levelLoadTime = 0;
  int frame = 0;
  bool inFixed = false;
  float savedDelta = 0;
};
TimeState& T() {
  static TimeState t;
  return t;
}
}  // namespace

float Time::deltaTime() { return T().inFixed ? T().fixedDelta : T().delta; }
float Time::unscaledDeltaTime() { return T().unscaledDelta; }
float Time::smoothDeltaTime() { return T().smoothDelta; }
float Time::fixedDeltaTime() { return T().fixedDelta; }
float Time::timeScale() { return T().scale; }
double Time::time() { return T().inFixed ? T().fixedTime : T().time; }
double Time::unscaledTime() { return T().unscaledTime; }
double Time::fixedTime() { return T().fixedTime; }
double Time::realtimeSinceStartup() { return Clock::Realtime(); }
double Time::timeSinceLevelLoad() { return T().time - T().levelLoadTime; }
int Time::frameCount() { return T().frame; }
void Time::SetTimeScale(float s) { T().scale = std::max(0.f, s); }
// The floor keeps the step above zero, as a zero step would let NextFixedStep return true forever.
void Time::SetFixedDeltaTime(float dt) { T().fixedDelta = std::max(0.0001f, dt); }

void Time::BeginFrame(float unscaled) {
  auto& t = T();
  unscaled = std::max(0.f, unscaled);
  t.frame++;
  t.unscaledDelta = unscaled;
  t.delta = unscaled * t.scale;
  t.time += t.delta;
  t.unscaledTime += unscaled;
  // The first frame seeds the average and later ones move it a fifth of the way: 0.010 with a
  // delta of 0.020 becomes 0.012.
  t.smoothDelta = t.frame == 1 ? t.delta : t.smoothDelta + (t.delta - t.smoothDelta) * 0.2f;
}

bool Time::NextFixedStep() {
  auto& t = T();
  // Fixed steps catch up with game time, never run ahead of it.
  if (t.fixedTime + t.fixedDelta > t.time + 1e-9) {
    t.inFixed = false;
    return false;
  }
  // With time at 0.05 and a step of 0.02, this runs twice, to 0.04; the remaining 0.01 waits for a
  // later frame.
  t.fixedTime += t.fixedDelta;
  t.inFixed = true;
  return true;
}

void Time::EndFixedSteps() { T().inFixed = false; }
void Time::OnLevelLoaded() { T().levelLoadTime = T().time; }
void Time::Reset() { T() = TimeState{}; }

}  // namespace engine
