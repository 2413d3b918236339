// A yearly span of dates: from day/month of a year (the day lowered to the month's last day in a shorter
// month, so 29 February begins on the 28th in other years) for `duration` days, both ends included; it
// may run into the next year. Spans come from data, so a month outside 1-12, a day that no year's month
// has or a negative duration makes the span invalid: it is reported and never contains a date.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/time/DateTime.h"

namespace Quests {

struct YearSpan {
  int8_t day = 1;
  int8_t month = 1;
  int8_t duration = 0;  // days

  struct Range {
    engine::DateTime begin;
    engine::DateTime end;
  };

  // Empty when valid; else what is wrong with it.
  std::string Problem() const;
  bool IsValid() const { return Problem().empty(); }
  // The occurrence that begins in `year`; an invalid span gives the minimum date twice.
  Range ToDateTime(int year) const;
  // Whether the occurrence nearest to `date` contains it; that occurrence's begin and end either way.
  bool Conatins(const engine::DateTime& date, engine::DateTime& nearestBegin,
                engine::DateTime& nearestEnd) const;
  // The same calendar date and time `years` later (29 February lowered to the 28th outside leap years).
  static engine::DateTime AddYears(const engine::DateTime& date, int years);

  void Fields(engine::FieldVisitor& v) { v("day", day)("month", month)("duration", duration); }
};

}  // namespace Quests
