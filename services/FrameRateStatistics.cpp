/*
 * Turns frame durations into whole rates and answers questions about them from the histogram
 * alone. Update feeds Count with the unscaled frame time, so the game's time scale does not bend
 * the figures. The readers walk the buckets between the lowest and highest rate seen, so a query
 * costs at most 61 steps however long the run.
 */
#include "services/FrameRateStatistics.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Time.h"

namespace Gameplay {

void FrameRateStatistics::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("ignoreSpikesRatio", ignoreSpikesRatio)("representativeFramesCount", representativeFramesCount);
}

void FrameRateStatistics::Update() { Count(engine::Time::unscaledDeltaTime()); }

void FrameRateStatistics::Count(double duration) {
  // A frame too short to measure (or a broken clock) is as fast as we count: no division by zero and no
  // infinity turned into an int.
  int fps = FpsMax;
  // A 3 s stall rounds to 0 and a 10 ms frame gives 100, cut to 60, so the result is a valid
  // histogram index.
  if (std::isfinite(duration) && duration > 0)
    fps = static_cast<int>(std::min<double>(FpsMax, std::round(1.0 / duration)));
  fpsMin = std::min(fpsMin, fps);
  fpsMax = std::max(fpsMax, fps);
  ++fpsHistogram[static_cast<size_t>(fps)];
  if (fpsHistogramVolume < INT_MAX) ++fpsHistogramVolume;
}

// How many frames may be skipped at one end: 1000 frames at the ratio 0.01 give 10. A ratio that
// is not finite skips none.
int FrameRateStatistics::SpikeBudget() const {
  const double ratio = std::isfinite(ignoreSpikesRatio) ? std::clamp(ignoreSpikesRatio, 0.f, 1.f) : 0.0;
  return static_cast<int>(std::round(ratio * fpsHistogramVolume));
}

// Walks up until the budget is overspent. With a budget of 10, 4 frames at 12 and 9 at 30, it goes
// 6, then -3, and answers 30. With nothing counted the loop does not run and value becomes
// INT_MIN, so check the result first.
bool FrameRateStatistics::GetMin(int& value) const {
  int budget = SpikeBudget();
  for (int fps = std::max(fpsMin, 0); fps <= std::min(fpsMax, FpsMax); ++fps) {
    budget -= fpsHistogram[static_cast<size_t>(fps)];
    if (budget < 0) {
      value = fps;
      return Representative();
    }
  }
  value = fpsMax;
  return false;
}

bool FrameRateStatistics::GetMax(int& value) const {
  int budget = SpikeBudget();
  for (int fps = std::min(fpsMax, FpsMax); fps >= std::max(fpsMin, 0); --fps) {
    budget -= fpsHistogram[static_cast<size_t>(fps)];
    if (budget < 0) {
      value = fps;
      return Representative();
    }
  }
  value = fpsMin;
  return false;
}

// The strict comparison lets the lower rate win a tie; an empty histogram gives 0.
bool FrameRateStatistics::GetMode(int& value) const {
  value = 0;
  for (int fps = 1; fps <= FpsMax; ++fps)
    if (fpsHistogram[static_cast<size_t>(fps)] > fpsHistogram[static_cast<size_t>(value)]) value = fps;
  return Representative();
}

}  // namespace Gameplay
