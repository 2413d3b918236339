/*
 * Picks a vibrator for the platform on first use and forwards calls to it. Both Vibrate forms pass
 * through IsAbleToVibrate, which checks the player's setting and then the device, while Stop goes
 * straight to the vibrator.
 */
#include "gameplay/Vibrator.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/io/Application.h"
#include "engine/io/PlayerPrefs.h"
#include "gameplay/AndroidVibrator.h"

namespace Gameplay {

namespace {
std::unique_ptr<VibratorBase>& Active() { return engine::WorldValue<std::unique_ptr<VibratorBase>>(); }
}  // namespace

// The default case covers the remaining platforms, so the result is never null.
VibratorBase* Vibrator::ActiveVibrator() {
  std::unique_ptr<VibratorBase>& active = Active();
  if (!active) {
    switch (engine::Application::info().platform) {
      case engine::RuntimePlatform::Android:
        active = std::make_unique<AndroidVibrator>();
        break;
      case engine::RuntimePlatform::IPhonePlayer:
        active = std::make_unique<AppleVibrator>();
        break;
      default:
        active = std::make_unique<PseudoVibrator>();
    }
  }
  return active.get();
}

bool Vibrator::IsEnabled() {
  if (!engine::PlayerPrefs::HasKey(keyEnabled)) engine::PlayerPrefs::SetInt(keyEnabled, 1);
  return engine::PlayerPrefs::GetInt(keyEnabled, 1) > 0;
}

void Vibrator::SetIsEnabled(bool on) { engine::PlayerPrefs::SetInt(keyEnabled, on ? 1 : 0); }

// The setting is tested first, so while it is off no vibrator is created or asked here.
bool Vibrator::IsAbleToVibrate() {
  if (!IsEnabled()) return false;
  VibratorBase* v = ActiveVibrator();
  return v && v->HasVibrator();
}

void Vibrator::Vibrate(int64_t milliseconds, float power) {
  if (IsAbleToVibrate()) ActiveVibrator()->Execute(milliseconds, power);
}

void Vibrator::Vibrate(const std::vector<int64_t>& pattern, int repeat, float power) {
  if (IsAbleToVibrate()) ActiveVibrator()->Execute(pattern, repeat, power);
}

// Skipping the setting lets a buzz that began before the player switched vibration off still be
// ended.
void Vibrator::Stop() {
  if (VibratorBase* v = ActiveVibrator()) v->Stop();
}

}  // namespace Gameplay
