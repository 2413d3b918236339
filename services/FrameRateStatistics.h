// Counts the frame rate of every frame into a histogram of whole frames per second (0 to 60) for the
// analytics sampler, which reads a robust minimum and maximum (the lowest and highest 1 % of frames are
// spikes and ignored) and the most frequent rate. Nothing is representative before 61 frames are counted.
// It counts from its creation for the whole run; the copy a reloaded game scene brings is a duplicate.
#pragma once
#include <array>
#include <climits>

#include "foundation/SingletonBehaviour.h"

namespace Gameplay {

class FrameRateStatistics : public Common::SingletonBehaviour<FrameRateStatistics> {
  MV_OBJECT(FrameRateStatistics, engine::Behaviour, "Gameplay.FrameRateStatistics")
 public:
  static constexpr int FpsMax = 60;

  // One frame of `duration` seconds. A duration that is 0, negative or not a number counts as the cap.
  void Count(double duration);
  // Each true when the result is representative (more than representativeFramesCount frames counted).
  bool GetMin(int& value) const;
  bool GetMax(int& value) const;
  bool GetMode(int& value) const;
  const std::array<int, FpsMax + 1>& FpsHistogram() const { return fpsHistogram; }
  int Volume() const { return fpsHistogramVolume; }

  // "ignoreSpikesRatio", "representativeFramesCount".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Update() override;

 private:
  int SpikeBudget() const;
  bool Representative() const { return fpsHistogramVolume > representativeFramesCount; }

  float ignoreSpikesRatio = 0.01f;
  int representativeFramesCount = 60;
  int fpsMin = INT_MAX;
  int fpsMax = INT_MIN;
  std::array<int, FpsMax + 1> fpsHistogram{};
  int fpsHistogramVolume = 0;
};

}  // namespace Gameplay
