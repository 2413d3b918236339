/*
 * Turns tick counts into calendar fields, text and Unix time, and back. Dates pass through a day
 * number counted from 1970, while ticks count from year 1, so 719162 days are added or taken away
 * at each crossing. Every result is kept within 0 to MaxTicks, which lets the field code divide
 * without caring about negative ticks. Zone changes ask the C library for the offset at an
 * instant, and the current time comes from Clock.
 */
#include "engine/time/DateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/io/Log.h"
#include "engine/time/Clock.h"

namespace engine {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil-from-days pair).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day falls at the very end.
  y -= m <= 2;
  // Integer division truncates towards zero; the shift by 399 turns it into a floor for negative
  // years.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // (153 * month + 2) / 5 gives the days before a month counted from March: 0 for March, 31 for
  // April, 61 for May.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years hold 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
  // 1970-01-01: era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, through the same March-based years; the two must use the same
// constants.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out of the day count first, so that dividing by 365 cannot slip into the
  // next year near its end.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month 0 is March. Day 306 gives 1532 / 153 = 10, which is January, and 306 - 306 + 1 = day 1.
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

int64_t ClampTicks(int64_t t) { return t < 0 ? 0 : (t > DateTime::MaxTicks ? DateTime::MaxTicks : t); }

// The zone's offset from UTC, in seconds, at a UTC instant.
int64_t LocalOffsetAt(int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  // An instant the library cannot convert is treated as having no offset from UTC.
  if (!localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

int64_t UnixSecondsOf(int64_t ticks) {
  // Floor division, so instants before 1970 land in the right second.
  int64_t d = ticks - DateTime::UnixEpochTicks;
  int64_t s = d / DateTime::TicksPerSecond;
  // One tick before the epoch gives quotient 0 and remainder -1, hence second -1.
  if (d % DateTime::TicksPerSecond < 0) --s;
  return s;
}

// One or two pattern letters: the number as it is, or padded to two digits.
void AppendField(std::string& out, int v, size_t letters) {
  if (letters >= 2 && v < 10) out += '0';
  out += std::to_string(v);
}

}  // namespace

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : DateTime(year, month, day, 0, 0, 0, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
  bool valid = year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
               day <= DaysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
               second >= 0 && second < 60 && millisecond >= 0 && millisecond < 1000;
  if (!valid) {
    Log::ErrorFormat("DateTime: {0}-{1}-{2} {3}:{4}:{5}.{6} is not a date and time; using 0001-01-01", year,
                     month, day, hour, minute, second, millisecond);
    // Only the ticks fall back; the kind the caller asked for is kept.
    ticks_ = 0;
    return;
  }
  // Moves the day number from its 1970 base to the year 1 base of the ticks.
  int64_t days = DaysFromCivil(year, month, day) + UnixEpochTicks / TicksPerDay;
  ticks_ = days * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute + second * TicksPerSecond +
           millisecond * TicksPerMillisecond;
}

DateTime DateTime::FromUnixSeconds(double seconds) {
  if (std::isnan(seconds)) return UnixEpoch();
  return UnixEpoch().AddMilliseconds(seconds * 1000);
}

double DateTime::ToUnixSeconds() const {
  int64_t d = ToUniversalTime().ticks_ - UnixEpochTicks;
  // Whole seconds and the rest apart: a double cannot hold today's tick count exactly.
  int64_t whole = d / TicksPerSecond;
  // Before 1970 both parts are negative or zero and still add up: -15000000 ticks give -1 and
  // -0.5, so -1.5.
  int64_t rest = d % TicksPerSecond;
  return static_cast<double>(whole) + static_cast<double>(rest) / TicksPerSecond;
}

DateTime DateTime::UtcNow() { return FromUnixSeconds(Clock::UtcNow()); }
DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  // The offset depends on the instant, which depends on the offset: guess with the wall time read as UTC,
  // then correct once with the offset at the guess (right on both sides of a daylight-saving change).
  int64_t wall = UnixSecondsOf(ticks_);
  int64_t offset = LocalOffsetAt(wall);
  int64_t second = LocalOffsetAt(wall - offset);
  if (second != offset) offset = second;
  // The offset is local minus UTC, so it is subtracted here and added in ToLocalTime: 12:00 at +2
  // h becomes 10:00 UTC. The clamp matters within hours of either end of the range.
  return DateTime(ClampTicks(ticks_ - offset * TicksPerSecond), DateTimeKind::Utc, 0);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  int64_t offset = LocalOffsetAt(UnixSecondsOf(ticks_));
  return DateTime(ClampTicks(ticks_ + offset * TicksPerSecond), DateTimeKind::Local, 0);
}

void DateTime::Civil(int& year, int& month, int& day) const {
  CivilFromDays(ticks_ / TicksPerDay - UnixEpochTicks / TicksPerDay, year, month, day);
}

int DateTime::Year() const {
  int y, m, d;
  Civil(y, m, d);
  return y;
}

int DateTime::Month() const {
  int y, m, d;
  Civil(y, m, d);
  return m;
}

int DateTime::Day() const {
  int y, m, d;
  Civil(y, m, d);
  return d;
}

DayOfWeek DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<::engine::DayOfWeek>((ticks_ / TicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
  int y, m, d;
  Civil(y, m, d);
  return static_cast<int>(DaysFromCivil(y, m, d) - DaysFromCivil(y, 1, 1)) + 1;
}

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Guards the table index below; the 0 also makes the constructor's day check fail.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

DateTime DateTime::AddTicks(int64_t ticks) const {
  // Saturate before adding: both operands fit in [−MaxTicks, MaxTicks] then, so the sum cannot overflow.
  if (ticks > MaxTicks) ticks = MaxTicks;
  if (ticks < -MaxTicks) ticks = -MaxTicks;
  return DateTime(ClampTicks(ticks_ + ticks), kind_, 0);
}

DateTime DateTime::AddMilliseconds(double milliseconds) const {
  if (std::isnan(milliseconds)) return *this;
  // One more than the last whole millisecond of the range. Amounts this large must return before
  // llround, whose result is unspecified when it does not fit, and below it the product with
  // TicksPerMillisecond fits in 64 bits.
  const double limit = static_cast<double>(MaxTicks / TicksPerMillisecond) + 1;
  if (milliseconds >= limit) return DateTime(MaxTicks, kind_, 0);
  if (milliseconds <= -limit) return DateTime(0, kind_, 0);
  return AddTicks(std::llround(milliseconds) * TicksPerMillisecond);
}

double DateTime::SecondsSince(const DateTime& other) const {
  int64_t d = ticks_ - other.ticks_;
  return static_cast<double>(d / TicksPerSecond) + static_cast<double>(d % TicksPerSecond) / TicksPerSecond;
}

// Walks the pattern one run of equal letters at a time. Each case sets n to the letters it used,
// and the rest of a longer run is read again as a new field: "MMM" in January gives "01" and then
// "1". There is no quoting, so a field letter inside plain text is replaced too.
std::string DateTime::ToString(std::string_view format) const {
  if (format.empty() || format == "G") format = "M/d/yyyy h:mm:ss tt";
  int y, mo, d;
  Civil(y, mo, d);
  const int h = Hour();
  std::string out;
  size_t i = 0;
  auto run = [&](char c) {
    size_t n = 0;
    while (i + n < format.size() && format[i + n] == c) ++n;
    return n;
  };
  while (i < format.size()) {
    char c = format[i];
    size_t n = run(c);
    switch (c) {
      case 'y':
        if (n >= 4) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "%04d", y);
          out += buf;
          n = 4;
        } else {
          // Fewer than four letters are no year field and are copied as they stand.
          out.append(n, c);
        }
        break;
      case 'M':
        // The assignment inside the call also cuts n for the step at the end of the loop.
        AppendField(out, mo, n = std::min<size_t>(n, 2));
        break;
      case 'd':
        AppendField(out, d, n = std::min<size_t>(n, 2));
        break;
      case 'H':
        AppendField(out, h, n = std::min<size_t>(n, 2));
        break;
      case 'h':
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        AppendField(out, h % 12 == 0 ? 12 : h % 12, n = std::min<size_t>(n, 2));
        break;
      case 'm':
        AppendField(out, Minute(), n = std::min<size_t>(n, 2));
        break;
      case 's':
        AppendField(out, Second(), n = std::min<size_t>(n, 2));
        break;
      case 'f':
        if (n >= 3) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "%03d", Millisecond());
          out += buf;
          n = 3;
        } else {
          out.append(n, c);
        }
        break;
      case 't':
        if (n >= 2) {
          out += h < 12 ? "AM" : "PM";
          n = 2;
        } else {
          out.append(n, c);
        }
        break;
      default:
        out.append(n, c);
        break;
    }
    // n is at least 1, since the run includes the letter it started from, so the loop ends.
    i += n;
  }
  return out;
}

std::string DateTime::FormatSpan(double seconds) {
  if (!std::isfinite(seconds)) return seconds > 0 ? "Infinity" : (seconds < 0 ? "-Infinity" : "NaN");
  // Ticks of 100 ns, like the span type this form comes from.
  double ticksD = std::round(seconds * TicksPerSecond);
  // Stays just under the 64-bit limit of about 9.22e18, beyond which the cast below would be
  // undefined.
  if (std::fabs(ticksD) > 9.2e18) ticksD = std::copysign(9.2e18, ticksD);
  int64_t ticks = static_cast<int64_t>(ticksD);
  const bool negative = ticks < 0;
  // Adding 1 before negating keeps even the lowest 64-bit value from overflowing.
  uint64_t t = negative ? static_cast<uint64_t>(-(ticks + 1)) + 1 : static_cast<uint64_t>(ticks);
  char buf[64];
  // Days are neither padded nor capped: -90061.5 s gives "-1:01:01:01.5000000". A tiny negative
  // span that rounds to 0 ticks gets no sign.
  std::snprintf(buf, sizeof buf, "%s%llu:%02llu:%02llu:%02llu.%07llu", negative ? "-" : "",
                static_cast<unsigned long long>(t / TicksPerDay),
                static_cast<unsigned long long>(t / TicksPerHour % 24),
                static_cast<unsigned long long>(t / TicksPerMinute % 60),
                static_cast<unsigned long long>(t / TicksPerSecond % 60),
                static_cast<unsigned long long>(t % TicksPerSecond));
  return buf;
}

}  // namespace engine
