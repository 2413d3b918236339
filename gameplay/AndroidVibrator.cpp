/*
 * Turns vibration requests into calls on the platform vibrator service, choosing the request kind
 * by system level and amplitude control. The constructor reads the level once; each later call
 * fetches the service anew through Service() and does nothing when it is null.
 */
#include "gameplay/AndroidVibrator.h"

#include <algorithm>
#include <cmath>

#include "platform/AndroidBridge.h"
#include "platform/VibratorService.h"

namespace Gameplay {

using Request = Platform::VibratorService::Request;
using Kind = Platform::VibratorService::Kind;

AndroidVibrator::AndroidVibrator() {
  apiLevel_ = Platform::AndroidBridge::GetStaticInt("android.os.Build$VERSION", "SDK_INT").value_or(1);
  hadService_ = Platform::VibratorService::Get() != nullptr;
  // Ids stay 0 below level 29, where these effects are not offered, and for a name that cannot be
  // read.
  if (apiLevel_ >= 29)
    for (auto& [name, id] : predefinedEffects_)
      id = Platform::AndroidBridge::GetStaticInt("android.os.VibrationEffect", name).value_or(0);
}

Platform::VibratorService* AndroidVibrator::Service() const {
  return hadService_ ? Platform::VibratorService::Get() : nullptr;
}

bool AndroidVibrator::HasVibrator() {
  Platform::VibratorService* s = Service();
  return s && s->HasVibrator();
}

bool AndroidVibrator::HasAmplitudeControl() {
  Platform::VibratorService* s = Service();
  return HasVibrator() && apiLevel_ >= 26 && s->HasAmplitudeControl();
}

// With amplitude control, power 0.5 gives 127.5, rounded to 128; power 0 or a non-finite power
// gives 0, which the range lifts to 1. Without control the result is 255 whatever the power.
int AndroidVibrator::Amplitude(float power) {
  power = std::isfinite(power) ? std::clamp(power, 0.f, 1.f) : 0.f;
  const int amplitude = HasAmplitudeControl() ? static_cast<int>(std::lround(power * 255)) : 255;
  return amplitudeRange_.Clamp(amplitude);
}

void AndroidVibrator::Execute(int64_t milliseconds, float power) {
  Platform::VibratorService* s = Service();
  if (!s) return;
  const int amplitude = Amplitude(power);
  // The legacy request carries no amplitude, so power has no effect there; -1 means no repeat.
  if (!SupportVibrationEffect())
    s->Vibrate(Request{Kind::LegacyOneShot, {milliseconds}, {}, -1});
  else
    s->Vibrate(Request{Kind::OneShot, {milliseconds}, {amplitude}, -1});
}

void AndroidVibrator::Execute(const std::vector<int64_t>& pattern, int repeat, float power) {
  // Ends a pattern that may still be repeating before the new one starts.
  Stop();
  Platform::VibratorService* s = Service();
  if (!s) return;
  const int amplitude = Amplitude(power);
  if (!SupportVibrationEffect())
    s->Vibrate(Request{Kind::LegacyPattern, pattern, {}, repeat});
  else if (HasAmplitudeControl())
    s->Vibrate(Request{Kind::Waveform, pattern, std::vector<int>(pattern.size(), amplitude), repeat});
  else
    s->Vibrate(Request{Kind::Waveform, pattern, {}, repeat});
}

void AndroidVibrator::Stop() {
  if (Platform::VibratorService* s = Service()) s->Cancel();
}

}  // namespace Gameplay
