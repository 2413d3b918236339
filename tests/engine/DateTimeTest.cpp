/*
 * Checks the engine's date and time value against known calendar facts: components, Unix seconds,
 * arithmetic, text forms and local time. Most expectations are literal dates, so an error shared
 * by a conversion and its inverse still shows. Equality compares ticks alone, which is why the
 * kind gets its own expectation where it matters. Tests that count log messages or set the engine
 * clock run on the world fixture, and the daylight saving test sets the process time zone before
 * it converts anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "engine/time/Clock.h"
#include "engine/time/DateTime.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/World.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::DayOfWeek;

using mvtest::ScopedTimeZone;

// One table row: the components given to the constructor, then the weekday and day of the year,
// which the value has to work out for itself.
struct CivilCase {
  int y, mo, d, h, mi, s, ms;
  DayOfWeek dayOfWeek;
  int dayOfYear;
};

TEST(DateTimeTest, ComponentsComeBackFromTheTicks) {
  // The rows sit at calendar edges: years 1 and 9999, the last millisecond before 1970 and days
  // around a leap day. 2000 divides by 400 and so is a leap year, which makes 1 March day 31 + 29
  // + 1 = 61; treating it as a common year would give 60.
  const CivilCase cases[] = {
      {1, 1, 1, 0, 0, 0, 0, DayOfWeek::Monday, 1},
      {1969, 12, 31, 23, 59, 59, 999, DayOfWeek::Wednesday, 365},
      {2000, 3, 1, 0, 0, 0, 1, DayOfWeek::Wednesday, 61},
      {2023, 12, 31, 12, 30, 0, 0, DayOfWeek::Sunday, 365},
      {2024, 2, 29, 6, 7, 8, 9, DayOfWeek::Thursday, 60},
      {2027, 1, 2, 15, 4, 5, 678, DayOfWeek::Saturday, 2},
      {9999, 12, 31, 23, 59, 59, 999, DayOfWeek::Friday, 365},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.mo) + "-" + std::to_string(c.d));
    DateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms, DateTimeKind::Utc);
    EXPECT_EQ(t.Year(), c.y);
    EXPECT_EQ(t.Month(), c.mo);
    EXPECT_EQ(t.Day(), c.d);
    EXPECT_EQ(t.Hour(), c.h);
    EXPECT_EQ(t.Minute(), c.mi);
    EXPECT_EQ(t.Second(), c.s);
    EXPECT_EQ(t.Millisecond(), c.ms);
    EXPECT_EQ(t.DayOfWeek(), c.dayOfWeek);
    EXPECT_EQ(t.DayOfYear(), c.dayOfYear);
    EXPECT_EQ(t.Kind(), DateTimeKind::Utc);
    // Date() must drop the time of day but carry the kind over. The equality check cannot see a
    // lost kind, so it is checked separately.
    DateTime date = t.Date();
    EXPECT_EQ(date, DateTime(c.y, c.mo, c.d, DateTimeKind::Utc));
    EXPECT_EQ(date.Kind(), DateTimeKind::Utc);
  }
}

TEST(DateTimeTest, UnixSecondsBothWays) {
  EXPECT_EQ(DateTime::FromUnixSeconds(0), DateTime::UnixEpoch());
  EXPECT_EQ(DateTime::FromUnixSeconds(0).Kind(), DateTimeKind::Utc);
  // From 1970 to 2027 there are 57 years with 14 leap days, so 57 * 365 + 14 = 20819 days, times
  // 86400 seconds.
  EXPECT_EQ(DateTime(2027, 1, 1, DateTimeKind::Utc).ToUnixSeconds(), 1798761600.0);
  EXPECT_EQ(DateTime::FromUnixSeconds(1814400000), DateTime(2027, 7, 1, DateTimeKind::Utc));
  // Before the epoch the second still counts down correctly.
  EXPECT_EQ(DateTime::FromUnixSeconds(-0.001), DateTime(1969, 12, 31, 23, 59, 59, 999, DateTimeKind::Utc));
  EXPECT_DOUBLE_EQ(DateTime(1969, 12, 31, 23, 59, 59, 999, DateTimeKind::Utc).ToUnixSeconds(), -0.001);
  // Rounded to the millisecond, today's magnitudes included.
  EXPECT_EQ(DateTime::FromUnixSeconds(1798761600.0004).Millisecond(), 0);
  // A double of this size moves in steps of about 0.24 microseconds, fine enough to tell 0.6 ms
  // from 0.4 ms. Truncating instead of rounding would give 0 here.
  EXPECT_EQ(DateTime::FromUnixSeconds(1798761600.0006).Millisecond(), 1);
  // 999.6 ms rounds to 1000, which has to carry into the seconds.
  EXPECT_EQ(DateTime::FromUnixSeconds(1798761600.9996), DateTime(2027, 1, 1, 0, 0, 1, DateTimeKind::Utc));
}

TEST(DateTimeTest, OutOfRangeValuesSaturateInsteadOfWrapping) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(DateTime::FromUnixSeconds(inf), DateTime::MaxValue());
  EXPECT_EQ(DateTime::FromUnixSeconds(-inf), DateTime::MinValue());
  // NaN has no side to saturate to, so the conversion gives the epoch, while adding NaN further
  // down leaves the value as it was.
  EXPECT_EQ(DateTime::FromUnixSeconds(std::nan("")), DateTime::UnixEpoch());
  EXPECT_EQ(DateTime::FromUnixSeconds(1e300), DateTime::MaxValue());
  DateTime t(2027, 1, 2, DateTimeKind::Utc);
  // Ten million days are over 27,000 years, well past year 9999.
  EXPECT_EQ(t.AddDays(1e7), DateTime::MaxValue());
  EXPECT_EQ(t.AddDays(-1e7), DateTime::MinValue());
  EXPECT_EQ(t.AddSeconds(std::nan("")), t);
  // Adding this to a positive tick count would overflow a signed 64-bit integer, which is
  // undefined in C++, so the limit has to be applied without relying on the wrapped sum.
  EXPECT_EQ(t.AddTicks(std::numeric_limits<int64_t>::max()), DateTime::MaxValue());
  EXPECT_EQ(t.AddTicks(std::numeric_limits<int64_t>::min()), DateTime::MinValue());
  EXPECT_EQ(DateTime::FromTicks(-5), DateTime::MinValue());
}

class DateTimeLogTest : public mvtest::WorldTest {};

TEST_F(DateTimeLogTest, ImpossibleComponentsLogAndGiveTheMinimum) {
  EXPECT_EQ(DateTime(2023, 2, 29), DateTime::MinValue());
  EXPECT_EQ(DateTime(2024, 13, 1), DateTime::MinValue());
  EXPECT_EQ(DateTime(2024, 1, 1, 24, 0, 0), DateTime::MinValue());
  EXPECT_EQ(DateTime(0, 1, 1), DateTime::MinValue());
  // One error for each of the four refused values. The same count after the real leap day shows
  // that a valid date logs nothing.
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "is not a date and time"), 4);
  EXPECT_EQ(DateTime(2024, 2, 29).Day(), 29);  // a real leap day is fine
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "is not a date and time"), 4);
}

TEST_F(DateTimeLogTest, NowReadsTheEngineClock) {
  // A quarter second is exact in binary, so the 250 ms expected below involve no rounding.
  engine::Clock::SetUtcNow(1798761600.25);
  EXPECT_EQ(DateTime::UtcNow(), DateTime(2027, 1, 1, 0, 0, 0, 250, DateTimeKind::Utc));
  EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
  // Two separate clock readings are compared, which works only while the set time stands still. No
  // zone is fixed here, so the round trip is checked and not the local hour.
  EXPECT_EQ(DateTime::Now().ToUniversalTime(), DateTime::UtcNow());
}

TEST(DateTimeTest, ArithmeticAndDifferences) {
  // Half a second before a leap day begins, so small steps roll over every field from the
  // milliseconds up to the day.
  DateTime t(2024, 2, 28, 23, 59, 59, 500, DateTimeKind::Utc);
  EXPECT_EQ(t.AddMilliseconds(500), DateTime(2024, 2, 29, DateTimeKind::Utc));
  EXPECT_EQ(t.AddDays(1).Day(), 29);
  EXPECT_EQ(t.AddDays(2), DateTime(2024, 3, 1, 23, 59, 59, 500, DateTimeKind::Utc));
  EXPECT_EQ(t.AddSeconds(-0.5).Millisecond(), 0);
  // 23:59:59.5 plus 1:30 is 01:29:59.5 on the next day.
  EXPECT_EQ(t.AddHours(1.5).Minute(), 29);
  EXPECT_EQ(t.AddDays(1).Kind(), DateTimeKind::Utc);
  EXPECT_DOUBLE_EQ(t.AddSeconds(9.5).SecondsSince(t), 9.5);
  EXPECT_DOUBLE_EQ(t.SecondsSince(t.AddDays(1)), -86400);
  EXPECT_LT(t, t.AddMilliseconds(1));
  // Only the ticks are compared, as the kind is the caller's business.
  EXPECT_EQ(t, t.SpecifyKind(DateTimeKind::Local));
}

TEST(DateTimeTest, TextForms) {
  struct Case {
    DateTime t;
    const char* format;
    const char* text;
  };
  // On the 12-hour clock both midnight and noon print as 12, told apart by AM and PM. Repeated
  // letters pad with zeros: year 27 under "yyyy" gives 0027, and 65 ms under "fff" gives 065.
  const Case cases[] = {
      {DateTime(2027, 1, 2, 15, 4, 5), "G", "1/2/2027 3:04:05 PM"},
      {DateTime(2027, 1, 2, 0, 0, 7), "G", "1/2/2027 12:00:07 AM"},
      {DateTime(2027, 11, 22, 12, 30, 0), "G", "11/22/2027 12:30:00 PM"},
      {DateTime(27, 1, 2), "yyyy-MM-dd", "0027-01-02"},
      {DateTime(2027, 10, 20), "yyyy-MM-dd", "2027-10-20"},
      {DateTime(2027, 1, 2, 9, 8, 7, 65), "HH:mm:ss.fff", "09:08:07.065"},
      {DateTime(2027, 1, 2, 21, 8, 7), "d.M h tt", "2.1 9 PM"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.t.ToString(c.format), c.text) << c.format;
  EXPECT_EQ(DateTime(2027, 1, 2, 15, 4, 5).ToString(), "1/2/2027 3:04:05 PM");
}

TEST(DateTimeTest, SpanTextInTheGeneralLongForm) {
  EXPECT_EQ(DateTime::FormatSpan(9.5), "0:00:00:09.5000000");
  EXPECT_EQ(DateTime::FormatSpan(-9.5), "-0:00:00:09.5000000");
  EXPECT_EQ(DateTime::FormatSpan(0), "0:00:00:00.0000000");
  // 90061.25 is 86400 + 3600 + 60 + 1.25: one day, one hour, one minute and 1.25 seconds. Days are
  // not padded, and the fraction has seven digits.
  EXPECT_EQ(DateTime::FormatSpan(90061.25), "1:01:01:01.2500000");
  EXPECT_EQ(DateTime::FormatSpan(std::nan("")), "NaN");
}

TEST(DateTimeTest, LocalTimeFollowsTheProcessZoneAcrossDaylightSaving) {
  // A POSIX zone rule: five hours west of UTC, with summer time from the second Sunday in March to
  // the first in November. Spelling the rule out avoids needing a named zone.
  ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
  // Winter is five hours behind UTC, summer four.
  DateTime winter(2027, 1, 15, 12, 0, 0, DateTimeKind::Local);
  DateTime summer(2027, 7, 15, 12, 0, 0, DateTimeKind::Local);
  EXPECT_EQ(winter.ToUniversalTime(), DateTime(2027, 1, 15, 17, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(summer.ToUniversalTime(), DateTime(2027, 7, 15, 16, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(summer.ToUniversalTime().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(DateTime(2027, 7, 15, 16, 0, 0, DateTimeKind::Utc).ToLocalTime(), summer);
  EXPECT_EQ(DateTime(2027, 7, 15, 16, 0, 0, DateTimeKind::Utc).ToLocalTime().Kind(), DateTimeKind::Local);
  // An unspecified value counts as local time for the epoch.
  DateTime unspecified(2027, 1, 15, 12, 0, 0);
  // The two values hold different ticks, 12:00 and 17:00, so they are compared as epoch seconds.
  EXPECT_EQ(unspecified.ToUnixSeconds(), DateTime(2027, 1, 15, 17, 0, 0, DateTimeKind::Utc).ToUnixSeconds());
  // The morning after the spring change (2027-03-14 02:00 local) is already on summer time.
  EXPECT_EQ(DateTime(2027, 3, 14, 3, 30, 0, DateTimeKind::Local).ToUniversalTime(),
            DateTime(2027, 3, 14, 7, 30, 0, DateTimeKind::Utc));
  // Still winter time on the same morning: 1:30 + 5 h = 6:30 UTC. The clock readings 1:30 and 3:30
  // are therefore only one real hour apart.
  EXPECT_EQ(DateTime(2027, 3, 14, 1, 30, 0, DateTimeKind::Local).ToUniversalTime(),
            DateTime(2027, 3, 14, 6, 30, 0, DateTimeKind::Utc));
}

}  // namespace
