// A calendar date and time as game code needs it: a count of 100-nanosecond ticks since
// 0001-01-01 00:00:00 (years 1 to 9999, proleptic Gregorian calendar) and a kind telling whether the
// value is UTC, local time or unspecified. Local time is the process's time zone (TZ, via localtime_r);
// an unspecified value is taken as local time wherever a zone matters. Comparisons look at the ticks
// only, never at the kind, so mixing kinds is the caller's business.
//
// Arithmetic saturates instead of failing: a result beyond year 9999 or before year 1 is MaxValue or
// MinValue, and adding a NaN amount changes nothing. Fractional amounts are rounded to the millisecond.
#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class DateTimeKind { Unspecified, Utc, Local };
enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr int64_t TicksPerDay = 24 * TicksPerHour;
  static constexpr int64_t MaxTicks = 3'652'059 * TicksPerDay - 1;  // 9999-12-31 23:59:59.9999999
  static constexpr int64_t UnixEpochTicks = 719'162 * TicksPerDay;  // 1970-01-01 00:00:00

  // ---- Construction
  constexpr DateTime() = default;  // 0001-01-01 00:00:00, unspecified
  // Components out of range (month 13, February 30, hour 24, ...) log an error and give MinValue.
  DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second,
           DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
           DateTimeKind kind = DateTimeKind::Unspecified);
  // Ticks outside [0, MaxTicks] are clamped into it.
  static constexpr DateTime FromTicks(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified) {
    return DateTime(ticks < 0 ? 0 : (ticks > MaxTicks ? MaxTicks : ticks), kind, 0);
  }
  static constexpr DateTime MinValue() { return DateTime(); }
  static constexpr DateTime MaxValue() { return DateTime(MaxTicks, DateTimeKind::Unspecified, 0); }
  static constexpr DateTime UnixEpoch() { return DateTime(UnixEpochTicks, DateTimeKind::Utc, 0); }

  // A UTC value from seconds since 1970-01-01 UTC, rounded to the millisecond. Infinities saturate; NaN
  // gives the epoch itself.
  static DateTime FromUnixSeconds(double seconds);
  // Seconds since 1970-01-01 UTC; a local or unspecified value is converted from local time first.
  double ToUnixSeconds() const;

  // The device clock (engine::Clock, so virtual in tests): UTC, and the same instant in local time.
  static DateTime UtcNow();
  static DateTime Now();

  // ---- Kind and zone
  DateTimeKind Kind() const { return kind_; }
  int64_t Ticks() const { return ticks_; }
  DateTime ToUniversalTime() const;  // a UTC value is returned as it is
  DateTime ToLocalTime() const;      // a local value is returned as it is; unspecified counts as UTC here
  DateTime SpecifyKind(DateTimeKind kind) const { return DateTime(ticks_, kind, 0); }

  // ---- Components
  int Year() const;
  int Month() const;  // 1..12
  int Day() const;    // 1..31
  int Hour() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
  int Minute() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
  int Second() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }
  ::engine::DayOfWeek DayOfWeek() const;
  int DayOfYear() const;                                                               // 1..366
  DateTime Date() const { return DateTime(ticks_ - ticks_ % TicksPerDay, kind_, 0); }  // midnight, same kind

  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);  // 0 for a month outside 1..12

  // ---- Arithmetic
  DateTime AddTicks(int64_t ticks) const;
  DateTime AddMilliseconds(double milliseconds) const;
  DateTime AddSeconds(double seconds) const { return AddMilliseconds(seconds * 1000); }
  DateTime AddMinutes(double minutes) const { return AddMilliseconds(minutes * 60'000); }
  DateTime AddHours(double hours) const { return AddMilliseconds(hours * 3'600'000); }
  DateTime AddDays(double days) const { return AddMilliseconds(days * 86'400'000); }
  // This minus `other`, in seconds, from the ticks alone.
  double SecondsSince(const DateTime& other) const;

  bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }
  std::strong_ordering operator<=>(const DateTime& o) const { return ticks_ <=> o.ticks_; }

  // ---- Text, invariant culture. "G" (also the default) is "M/d/yyyy h:mm:ss tt"
  // ("1/2/2027 3:04:05 PM"). Any other format is a pattern of yyyy, MM, M, dd, d, HH, H, hh, h, mm, m,
  // ss, s, fff and tt; other characters are copied (so "yyyy-MM-dd" gives "2027-01-02").
  std::string ToString() const { return ToString("G"); }
  std::string ToString(std::string_view format) const;

  // A span of seconds in the general long form "[-]d:hh:mm:ss.fffffff" ("0:00:00:09.5000000").
  static std::string FormatSpan(double seconds);

 private:
  constexpr DateTime(int64_t ticks, DateTimeKind kind, int) : ticks_(ticks), kind_(kind) {}
  void Civil(int& year, int& month, int& day) const;

  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace engine
