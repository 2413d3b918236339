// The Android vibrator: the activity's vibrator service, one-shots and waveforms at an amplitude from the
// requested power when the device controls amplitude, and the older duration and pattern calls below
// system level 26.
#pragma once
#include <map>
#include <string>

#include "foundation/IntRange.h"
#include "gameplay/VibratorBase.h"

namespace Platform {
class VibratorService;
}

namespace Gameplay {

class AndroidVibrator : public VibratorBase {
 public:
  AndroidVibrator();

  bool HasVibrator() override;
  void Execute(int64_t milliseconds, float power) override;
  void Execute(const std::vector<int64_t>& millisecondsPattern, int repeat, float power) override;
  void Stop() override;

  int ApiLevel() const { return apiLevel_; }
  bool SupportVibrationEffect() const { return apiLevel_ > 25; }
  bool SupportPredefinedEffect() const { return apiLevel_ > 28; }
  bool HasAmplitudeControl();
  const std::map<std::string, int>& PredefinedEffects() const { return predefinedEffects_; }

 private:
  int Amplitude(float power);

  Common::IntRange amplitudeRange_{1, 255};
  std::map<std::string, int> predefinedEffects_ = {{"DEFAULT_AMPLITUDE", 0},
                                                   {"EFFECT_CLICK", 0},
                                                   {"EFFECT_DOUBLE_CLICK", 0},
                                                   {"EFFECT_HEAVY_CLICK", 0},
                                                   {"EFFECT_TICK", 0}};
  int apiLevel_ = 1;
  // The service as the activity gave it when the vibrator was made; asked again on each use, so a
  // service taken away later is never called.
  bool hadService_ = false;
  Platform::VibratorService* Service() const;
};

}  // namespace Gameplay
