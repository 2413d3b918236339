/*
 * Holds the fields of the vibration presets and picks one for a device. Off Android the answer is
 * the built-in default; on Android the list is narrowed by system level first and by amplitude
 * control second, with the default again when no preset is left.
 */
#include "data/VibratorPresets.h"

#include <algorithm>

#include "engine/io/Application.h"

namespace Data {

const VibratorPresets::VibratorPreset VibratorPresets::VibratorPreset::Default(
    "Default", 20, 1.f, OnBuildingVibrationHandler::OnStepDone);

// Clamped on reading only: a stored 1.5 is returned as 1, while Fields still passes on 1.5.
float VibratorPresets::VibratorPreset::Power() const { return std::clamp(power, 0.f, 1.f); }

void VibratorPresets::VibratorPreset::Fields(engine::FieldVisitor& v) {
  v("name", name)("power", power)("duration", duration)("eventType", eventType);
}

void VibratorPresets::AndroidVibratorPreset::Fields(engine::FieldVisitor& v) {
  VibratorPreset::Fields(v);
  v("minApiLevel", minApiLevel)("supportedAmplitudeControl", supportedAmplitudeControl);
}

const VibratorPresets::VibratorPreset& VibratorPresets::GetSuitablePreset(int deviceApiLevel,
                                                                          bool hasAmplitudeControl) const {
  if (engine::Application::info().platform != engine::RuntimePlatform::Android)
    return VibratorPreset::Default;
  return GetSuitableAndroidPreset(deviceApiLevel, hasAmplitudeControl);
}

const VibratorPresets::VibratorPreset& VibratorPresets::GetSuitableAndroidPreset(
    int deviceApiLevel, bool hasAmplitudeControl) const {
  // Points into androidPresets, as does the returned reference, so neither may outlive a change to
  // that list.
  std::vector<const AndroidVibratorPreset*> candidates;
  for (const auto& p : androidPresets)
    if (p.MinApiLevel() <= deviceApiLevel) candidates.push_back(&p);
  if (candidates.empty()) return VibratorPreset::Default;
  if (hasAmplitudeControl) {
    const AndroidVibratorPreset* firstAmplitude = nullptr;
    for (const auto* p : candidates) {
      if (!p->SupportedAmplitudeControl()) continue;
      if (p->EventHandleType() == OnBuildingVibrationHandler::OnBuyButtonPressed) return *p;
      if (!firstAmplitude) firstAmplitude = p;
    }
    if (firstAmplitude) return *firstAmplitude;
  }
  // List order decides, not the closest level: with presets for 21 and 26 in that order, a device
  // at level 30 gets the first.
  return *candidates.front();
}

}  // namespace Data
