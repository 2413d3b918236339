// The vibration patterns the game may play, and the choice of the one that suits the device.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/SingletonAsset.h"

namespace Data {

// When a building's vibration fires.
enum class OnBuildingVibrationHandler : int32_t { None = 0, OnStepDone = 1, OnBuyButtonPressed = 2 };

class VibratorPresets : public Common::SingletonAsset<VibratorPresets> {
  MV_OBJECT(VibratorPresets, engine::DataAsset, "Data.VibratorPresets")
 public:
  // One vibration pattern: its strength, its length and when it fires.
  class VibratorPreset {
   public:
    VibratorPreset() = default;
    VibratorPreset(std::string name, int64_t durationMs, float power, OnBuildingVibrationHandler eventType)
        : name(std::move(name)), power(power), duration(durationMs), eventType(eventType) {}
    virtual ~VibratorPreset() = default;

    // Used where no preset suits the device: a short full-strength pulse on each built step.
    static const VibratorPreset Default;

    const std::string& Name() const { return name; }
    float Power() const;                           // clamped to 0..1
    int64_t Duration() const { return duration; }  // milliseconds
    OnBuildingVibrationHandler EventHandleType() const { return eventType; }

    virtual void Fields(engine::FieldVisitor& v);

   private:
    std::string name;
    float power = 1;
    int64_t duration = 0;
    OnBuildingVibrationHandler eventType = OnBuildingVibrationHandler::None;
  };

  // A pattern with the lowest Android system level it suits and whether it needs amplitude control.
  class AndroidVibratorPreset : public VibratorPreset {
   public:
    int MinApiLevel() const { return minApiLevel; }
    bool SupportedAmplitudeControl() const { return supportedAmplitudeControl; }
    void Fields(engine::FieldVisitor& v) override;

   private:
    int minApiLevel = 21;
    bool supportedAmplitudeControl = false;  // the pattern needs the vibrator's amplitude control
  };

  const std::vector<AndroidVibratorPreset>& AndroidPresets() const { return androidPresets; }

  // The device's vibrator reports its system level and amplitude control; off Android the default.
  const VibratorPreset& GetSuitablePreset(int deviceApiLevel, bool hasAmplitudeControl) const;
  // Among the presets the device's level allows, those needing amplitude control win when the vibrator
  // has it, and of them one for the buy button first.
  const VibratorPreset& GetSuitableAndroidPreset(int deviceApiLevel, bool hasAmplitudeControl) const;

  void Fields(engine::FieldVisitor& v) override { v("androidPresets", androidPresets); }

 private:
  std::vector<AndroidVibratorPreset> androidPresets;
};

}  // namespace Data
