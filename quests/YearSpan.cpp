/*
 * Checks a yearly span, places it in a given year and tests dates against it. Conatins builds on
 * the rest: ToDateTime gives the occurrence that begins in the date's own year, and AddYears
 * shifts its ends by a year for dates outside it.
 */
#include "quests/YearSpan.h"

#include <algorithm>

#include "engine/util/Format.h"

namespace Quests {

std::string YearSpan::Problem() const {
  if (month < 1 || month > 12) return engine::Format("month {0} is not 1 to 12", static_cast<int>(month));
  // A leap year has every day any year's month has.
  const int longest = engine::DateTime::DaysInMonth(2000, month);
  if (day < 1 || day > longest)
    return engine::Format("day {0} is not in month {1} (1 to {2})", static_cast<int>(day),
                          static_cast<int>(month), longest);
  if (duration < 0) return engine::Format("duration {0} is negative", static_cast<int>(duration));
  return "";
}

YearSpan::Range YearSpan::ToDateTime(int year) const {
  // Year 9998 is the last accepted because a duration of up to 127 days may run into the next
  // year, and dates end with 9999.
  if (!IsValid() || year < 1 || year > 9998) return {};
  const int shown = std::min<int>(day, engine::DateTime::DaysInMonth(year, month));
  const engine::DateTime begin(year, month, shown, engine::DateTimeKind::Utc);
  return {begin, begin.AddDays(duration)};
}

engine::DateTime YearSpan::AddYears(const engine::DateTime& date, int years) {
  const int year = date.Year() + years;
  if (year < 1 || year > 9999) return date;
  const int shown = std::min(date.Day(), engine::DateTime::DaysInMonth(year, date.Month()));
  const engine::DateTime day(year, date.Month(), shown, date.Kind());
  return day.AddTicks(date.Ticks() % engine::DateTime::TicksPerDay);
}

// For 25 December and 10 days, 2 January 2024 lies before that year's begin but inside the
// occurrence shifted back, 25 December 2023 to 4 January 2024. Between occurrences the result
// pairs the next begin with the last end.
bool YearSpan::Conatins(const engine::DateTime& date, engine::DateTime& nearestBegin,
                        engine::DateTime& nearestEnd) const {
  if (!IsValid()) {
    nearestBegin = nearestEnd = engine::DateTime::MinValue();
    return false;
  }
  const Range r = ToDateTime(date.Year());
  if (date < r.begin) {
    const engine::DateTime previousEnd = AddYears(r.end, -1);
    if (date <= previousEnd) {
      nearestBegin = AddYears(r.begin, -1);
      nearestEnd = previousEnd;
      return true;
    }
    nearestBegin = r.begin;
    nearestEnd = previousEnd;
    return false;
  }
  if (r.end < date) {
    nearestBegin = AddYears(r.begin, 1);
    nearestEnd = r.end;
    return false;
  }
  nearestBegin = r.begin;
  nearestEnd = r.end;
  return true;
}

}  // namespace Quests
