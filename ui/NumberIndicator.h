// A counter text that runs towards each new value instead of jumping: in exponential mode (large, growing
// amounts shown in postfix notation) until it is within a 4096th of the target, in linear mode (small whole
// counts) until it is within 1, then it shows the target and raises OnChanged. Each frame closes a share
// of the gap that grows with the frame time and never passes the target, so a long frame lands on the
// target rather than beyond it.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/time/Routine.h"
#include "engine/ui/Text.h"
#include "foundation/Event.h"

namespace UI {

class NumberIndicator : public engine::Behaviour {
  MV_OBJECT(NumberIndicator, engine::Behaviour, "UI.NumberIndicator")
 public:
  static constexpr double expScaleTolerance = 0.000244140625;  // 2^-12
  static constexpr double speed = 10;                          // share of the gap closed per second

  Common::EventOf<NumberIndicator>& OnChanged() { return onChanged_; }
  double CurrentAmount() const { return currentAmount_; }
  // Jumps: the current and the target value both.
  void SetCurrentAmount(double amount);
  double TargetAmount() const { return targetAmount_; }
  // Starts the count towards `amount` unless one runs; a running count turns to the new target.
  void SetTargetAmount(double amount);
  bool IsCounting() const { return counting_; }
  virtual bool UseExpScale() const { return false; }
  // The next value of a count from `current` towards `target` over a frame of `dt` seconds.
  static double Chase(double current, double target, double dt);

  // "text".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // What the counter shows for `amount` in its mode.
  std::string Format(double amount) const;
  engine::Ref<engine::Text> text_;

 private:
  engine::Routine Change();
  bool Near() const;
  void StartChange();

  Common::EventOf<NumberIndicator> onChanged_;
  double currentAmount_ = 0;
  double targetAmount_ = 0;
  bool counting_ = false;
  bool interrupted_ = false;
};

}  // namespace UI
