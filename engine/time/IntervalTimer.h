// Whole periods of a clock that advances in uneven steps, the leftover handed on to the next step: a 1 s
// tick on 0.3 s frames ticks 12 times in 12 s, and after one long frame it reports every period that
// passed at once, so a per-second payout loses nothing to frame length.
#pragma once
#include <cstdint>

namespace engine {

class IntervalTimer {
 public:
  explicit IntervalTimer(double period = 1);

  // Adds `elapsed` seconds and returns how many periods ended; negative or non-finite steps add nothing.
  int64_t Advance(double elapsed);

  double period() const { return period_; }
  // A period that is not a positive finite number leaves the timer at its previous one.
  void SetPeriod(double period);
  // Seconds gathered towards the next period.
  double leftover() const { return leftover_; }
  void Reset() { leftover_ = 0; }

 private:
  double period_ = 1;
  double leftover_ = 0;
};

}  // namespace engine
