// Sits next to a hold-to-repeat button and tells a player who keeps tapping it that it can be held: taps
// count up, the count decays over time, and more taps than the threshold before it decays show a toast.
// Each toast makes every later decay, on every button, quicker for the rest of the run.
#pragma once
#include "engine/core/Behaviour.h"
#include "foundation/HoldableButton.h"

namespace Common::UI {

class HoldableButtonHint : public engine::Behaviour {
  MV_OBJECT(HoldableButtonHint, engine::Behaviour, "Common.UI.HoldableButtonHint")
 public:
  static constexpr const char* messageTitle = "Message_Hold_Title";
  static constexpr float relaxRatioStep = 0.618034f;
  // However often the hint showed, a decay takes at least this share of its duration, so it still
  // spans several frames and settles.
  static constexpr float relaxRatioFloor = 0.1f;

  // The button's hold listener: a release that follows a press is a tap.
  void OnHold(bool holding);
  virtual void OnOvertapped();

  float tapsCount() const { return tapsCount_; }
  bool IsRelaxing() const { return engine::Routines::IsRunning(relaxRoutine_); }
  static float RelaxRatio();
  static void SetRelaxRatio(float ratio);

  // "relaxDuration", "tapsThreshold".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;

 private:
  engine::Routine Relax();

  float relaxDuration_ = 5;
  int tapsThreshold_ = 10;
  float tapsCount_ = 0;
  bool pressed_ = false;
  engine::RoutineHandle relaxRoutine_;
};

}  // namespace Common::UI
