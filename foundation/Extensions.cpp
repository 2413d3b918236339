/*
 * Turns numbers and durations into display texts. The methods answer special values first (zero,
 * non-finite, beyond the forever limit), then pick a unit from the magnitude, then let
 * NumberFormat write the digits and Localizator the unit name. The clock text is built from a key
 * computed from the duration, so text and key change together. The only state kept here is the
 * grouped format, made at its first use.
 */
#include "foundation/Extensions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "foundation/Localizator.h"
#include "foundation/TextCase.h"

namespace Common {
namespace {

// One suffix per power of 1000, from 10^3 at index 0 to 10^12 at index 3; the limit of 15 in
// ToPostfixNotation keeps the index inside this text.
constexpr const char* kSuffixes = "KMBT";
constexpr const char* kInfinitySign = "\xE2\x88\x9E";
constexpr const char* kThinSpace = "\xE2\x80\x89";

// Whole seconds of a duration; what is not a number counts as none.
long long WholeSeconds(double seconds) {
  if (std::isnan(seconds)) return 0;
  // Converting a double outside the range of long long is undefined, so the value is held just
  // inside 2^63, about 9.22e18.
  if (seconds >= 9.2e18) return static_cast<long long>(9.2e18);
  if (seconds <= -9.2e18) return static_cast<long long>(-9.2e18);
  return static_cast<long long>(seconds);
}

std::string TwoDigits(long long v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); }

}  // namespace

const NumberFormat& Extensions::GroupedCulture() {
  static const NumberFormat grouped = NumberFormat::Invariant().WithGroupSeparator(" ");
  return grouped;
}

std::string Extensions::ToPostfixNotation(double value, bool trailingZeros) {
  const NumberFormat& culture = NumberFormat::Current();
  if (!std::isfinite(value)) return culture.Fixed(value, 0);
  if (value == 0) return "0";
  double a = std::log10(std::fabs(value));
  // The shift moves a value that would round up to 1000 on to the next suffix: 999.5 gets b = 3
  // and reads "1K".
  double shifted = a + kiloOrderRoundShift;
  // Beyond the last suffix the number is written in scientific form instead of indexing past the table.
  if (shifted >= 15) return culture.General(value, 3);
  int b = static_cast<int>(shifted);
  if (b < 3) {
    // Decimals shrink as the value grows: 5 gets none, 0.5 (a = -0.30) one, 0.05 two; 0.005 would
    // need three and reads "0".
    double decimals = orderRoundShift - a;
    int c = decimals > 3 ? 3 : std::max(0, static_cast<int>(decimals));
    if (c > 2) return "0";
    return culture.Fixed(value, c);
  }
  // b / 3 picks the suffix and b % 3 counts the digits before the point beyond the first: 15300
  // has b = 4, so g = 1, scaled = 15.3 and one decimal remains.
  int g = b / 3;
  double scaled = value / std::pow(1000.0, g);
  std::string number = trailingZeros ? culture.Fixed(scaled, 2 - b % 3) : culture.General(scaled, 3);
  return number + kSuffixes[g - 1];
}

std::string Extensions::ToPostfixNotationPerSecond(double value, bool trailingZeros) {
  return ToPostfixNotation(value, trailingZeros) + "/" + Localizator::ToLocalized("Second");
}

double Extensions::Rounded(double value, int /*significantFigures*/) {
  if (value == 0 || !std::isfinite(value)) return value;
  int e = static_cast<int>(std::log10(std::fabs(value)));
  // A power of ten below 1 is not exact in binary, so small values scale up instead of by a fraction.
  if (e - 2 >= 0) {
    // 12345 has e = 4, so the unit is 100 and 123.45 units become 123, giving 12300.
    double unit = std::pow(10.0, e - 2);
    return unit * std::nearbyint(value / unit);
  }
  double scale = std::pow(10.0, 2 - e);
  return std::nearbyint(value * scale) / scale;
}

std::string Extensions::ToStringGrouped(int value) { return GroupedCulture().Grouped(value); }

std::string Extensions::ToPrice(int value, Pledge pledge) {
  std::string number = NumberFormat::Current().Integer(value);
  if (pledge == Pledge::Star) return number + kThinSpace + "<b><color=#FFC42C>\xE2\x98\x85</color></b>";
  engine::Log::ErrorFormat("Price of {0} is not implemented", Pledges::Name(pledge));
  return number;
}

std::string Extensions::ToTime(double seconds, bool trailingZeros, int removingSmallerValues) {
  if (seconds > ForeverSeconds) return Localizator::ToLocalized("Forever");
  const NumberFormat& culture = NumberFormat::Current();
  long long n = WholeSeconds(seconds);
  std::vector<std::string> parts;
  // Units are split off from seconds upward: 3725 gives 5 and leaves 62, then 2 and leaves 1, then
  // 1 and leaves 0. Stopping at 0 keeps empty units above the largest out, even with
  // trailingZeros.
  for (size_t i = 0; i < TimeUnits.size() && n > 0; ++i) {
    if (static_cast<int>(i) >= removingSmallerValues) {
      long long part = n % TimeUnits[i].size;
      if (trailingZeros || part > 0)
        parts.push_back(culture.Integer(part) + Localizator::ToLocalized(TimeUnits[i].name));
    }
    n /= TimeUnits[i].size;
  }
  // Reached for zero, NaN and negative input, or when removingSmallerValues drops every unit
  // found.
  if (parts.empty()) return "0" + Localizator::ToLocalized("Second");
  std::string out;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) out += (out.empty() ? "" : " ") + *it;
  return out;
}

std::string Extensions::ToTimeShort(double seconds) {
  if (seconds > ForeverSeconds) return Localizator::ToLocalized("Forever");
  long long n = WholeSeconds(seconds);
  for (const TimeUnit& unit : TimeUnits) {
    if (n / unit.size < 1) return NumberFormat::Current().Integer(n) + Localizator::ToLocalized(unit.name);
    n /= unit.size;
  }
  return NumberFormat::Current().Integer(n) + Localizator::ToLocalized(TimeUnits.back().name);
}

std::string Extensions::ToTimeMinutes(double seconds, bool timePostfix) {
  std::string minutes = NumberFormat::Current().Fixed(seconds / 60, 0);
  return timePostfix ? minutes + Localizator::ToLocalized("Minute") : minutes;
}

namespace {
// What a clock text shows: whole seconds (by size) and whether the colons are lit; -1 beyond forever.
long long ColonedKey(double seconds, bool animated) {
  if (seconds > Extensions::ForeverSeconds) return -1;
  if (!std::isfinite(seconds)) seconds = 0;
  // Rounding to milliseconds lets 4.9999 count as 5; the sign is dropped, so -5 reads like 5.
  auto ms =
      static_cast<long long>(std::llround(std::min(std::fabs(seconds), Extensions::ForeverSeconds) * 1000));
  const bool blank = animated && WholeSeconds(2 * seconds) % 2 == 0;
  // The lowest bit holds the colons and the rest the seconds: with animated, 5.25 gives 10 (blank)
  // and 5.75 gives 11 (lit).
  return ms / 1000 * 2 + (blank ? 0 : 1);
}
}  // namespace

long long Extensions::TimeColonedKey(double seconds, bool animated) { return ColonedKey(seconds, animated); }

std::string Extensions::ToTimeColoned(double seconds, bool animated, bool full) {
  const long long key = ColonedKey(seconds, animated);
  if (key < 0) return kInfinitySign;
  long long totalSeconds = key / 2;
  long long days = totalSeconds / 86400;
  long long hours = totalSeconds / 3600 % 24;
  long long minutes = totalSeconds / 60 % 60;
  long long secs = totalSeconds % 60;
  std::string sep = key % 2 == 0 ? " " : ":";
  if (days >= 1) {
    std::string out =
        NumberFormat::Current().Integer(days) + Localizator::ToLocalized("Day") + " " + TwoDigits(hours);
    if (full) out += sep + TwoDigits(minutes) + sep + TwoDigits(secs);
    return out;
  }
  if (hours >= 1)
    return full ? TwoDigits(hours) + sep + TwoDigits(minutes) + sep + TwoDigits(secs)
                : TwoDigits(hours) + sep + TwoDigits(minutes);
  return TwoDigits(minutes) + sep + TwoDigits(secs);
}

std::string Extensions::FirstCapitalized(const std::string& text) {
  if (TextCase::IsBlank(text) || TextCase::StartsWithUpper(text)) return text;
  return TextCase::FirstToUpper(text);
}

float Extensions::FitToFloat(double value) {
  // 1e80 becomes 1e10; zero stays zero, and a negative value gives NaN because it has no
  // logarithm.
  return static_cast<float>(std::exp(ratioDoubleToFloat * std::log(value)));
}

double Extensions::FitToDouble(float value) {
  return std::exp(ratioFloatToDouble * std::log(static_cast<double>(value)));
}

engine::Rect Extensions::GetScreenSpaceRect(const engine::Transform* transform, engine::Rect localRect) {
  if (!transform) return localRect;
  engine::Vector3 position = transform->TransformPoint({localRect.x, localRect.y, 0});
  // Subtracting the transformed origin removes the translation, so moving the transform changes
  // the position but not the size.
  engine::Vector3 size = transform->TransformPoint({localRect.width, localRect.height, 0}) -
                         transform->TransformPoint({0, 0, 0});
  return {position.x, position.y, size.x, size.y};
}

}  // namespace Common
