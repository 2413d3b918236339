// The frame's time values, as game code reads them. Deltas are floats; absolute times are doubles so
// long sessions keep their precision.
#pragma once

namespace engine {

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float smoothDeltaTime();
  static float fixedDeltaTime();
  static float timeScale();
  static double time();
  static double unscaledTime();
  static double fixedTime();
  static double realtimeSinceStartup();
  static double timeSinceLevelLoad();
  static int frameCount();
  static void SetTimeScale(float scale);
  static void SetFixedDeltaTime(float dt);

  // Frame loop side.
  static void BeginFrame(float unscaledDelta);
  static bool NextFixedStep();  // true while another fixed step is due this frame
  static void EndFixedSteps();
  static void OnLevelLoaded();
  static void Reset();
};

}  // namespace engine
