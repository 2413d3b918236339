// The game's one door to the phone's vibrator: it honours the player's setting (the preference "Vibrator",
// greater than 0 = on, written as 1 on first read) and drives the vibrator of the running platform, chosen
// once when first used.
#pragma once
#include <cstdint>
#include <vector>

#include "gameplay/VibratorBase.h"

namespace Gameplay {

class Vibrator {
 public:
  static constexpr const char* keyEnabled = "Vibrator";

  static VibratorBase* ActiveVibrator();
  static bool IsEnabled();
  static void SetIsEnabled(bool on);
  static bool IsAbleToVibrate();
  static void Vibrate(int64_t milliseconds, float power);
  static void Vibrate(const std::vector<int64_t>& pattern, int repeat, float power);
  // Whatever the setting.
  static void Stop();
};

}  // namespace Gameplay
