#include "engine/time/IntervalTimer.h"

#include <cmath>
#include <limits>

#include "engine/io/Log.h"
#include "engine/util/Format.h"

namespace engine {

IntervalTimer::IntervalTimer(double period) { SetPeriod(period); }

void IntervalTimer::SetPeriod(double period) {
  if (!std::isfinite(period) || period <= 0) {
    Log::Warning(
        Format("IntervalTimer: a period of {0} s cannot be counted; it stays {1} s", period, period_));
    return;
  }
  period_ = period;
}

int64_t IntervalTimer::Advance(double elapsed) {
  if (!std::isfinite(elapsed) || elapsed <= 0) return 0;
  leftover_ += elapsed;
  // Steps such as 0.3 s add up a hair short of the period they make; that hair is rounding, not time.
  const double slack = period_ * 1e-9;
  if (leftover_ + slack < period_) return 0;
  const double periods = std::floor((leftover_ + slack) / period_);
  // Beyond what a count can hold the periods are reported as the most it can, and nothing is kept.
  if (periods >= static_cast<double>(std::numeric_limits<int64_t>::max())) {
    leftover_ = 0;
    return std::numeric_limits<int64_t>::max();
  }
  leftover_ -= periods * period_;
  if (leftover_ < 0) leftover_ = 0;  // rounding of the product
  return static_cast<int64_t>(periods);
}

}  // namespace engine
