// The number, time and price texts of the game: money as short numbers with a suffix ("1.5K"), durations
// as translated unit texts ("1h 2m 5s") or clock texts ("02:05"), star prices with a gold star. Numbers
// follow the device's culture (NumberFormat::Current) except ToStringGrouped, which always writes
// invariant digits with a space between groups. Unit names are translation keys.
#pragma once
#include <array>
#include <string>

#include "engine/core/Math.h"
#include "foundation/NumberFormat.h"
#include "foundation/Pledge.h"

namespace engine {
class Transform;
}

namespace Common {

class Extensions {
 public:
  // --- Numbers ---
  // Three significant digits with "K", "M", "B" or "T"; below 999.5 no suffix and at most two decimals
  // (0 below about 0.0095). From 10^15 the value is written in scientific form ("1.23E+15"); infinities
  // as "∞" and NaN as "NaN". With trailingZeros the suffixed number keeps its zeros ("1.50K").
  static std::string ToPostfixNotation(double value, bool trailingZeros = false);
  // ToPostfixNotation, "/" and the translation of "Second".
  static std::string ToPostfixNotationPerSecond(double value, bool trailingZeros = false);
  // The value rounded to three significant digits (the second argument has no effect); 0 and non-finite
  // values come back unchanged.
  static double Rounded(double value, int significantFigures = 3);
  // Digits in groups of three separated by a space, whatever the culture.
  static std::string ToStringGrouped(int value);
  // For Star: the number, a thin space and the gold star markup. Other pledges have no price text: the
  // error is logged and the bare number returned.
  static std::string ToPrice(int value, Pledge pledge);

  // --- Durations ---
  // Translated units joined by a space, largest first ("1h 2m 5s"); units below removingSmallerValues
  // are left out; "Forever" beyond 30 days and a second.
  static std::string ToTime(double seconds, bool trailingZeros = false, int removingSmallerValues = 0);
  // The count of the largest unit reached, with that unit ("1h" for 3700 s).
  static std::string ToTimeShort(double seconds);
  // Whole minutes; with timePostfix the translation of "Minute" follows directly.
  static std::string ToTimeMinutes(double seconds, bool timePostfix = false);
  // "mm:ss", "hh:mm" or "hh:mm:ss" below a day, "2d 05" or "2d 05:03:07" from a day on; the infinity sign
  // beyond the forever limit. With animated the colons blink: a space in the first half of each second.
  static std::string ToTimeColoned(double seconds, bool animated = false, bool full = false);
  // What decides that text besides `full` and, from a day on (keys from 2 × 86400), the language: equal
  // keys read the same, so a countdown builds its text only when the key moves.
  static long long TimeColonedKey(double seconds, bool animated);

  // --- Other helpers ---
  // The text with its first character upper-cased, unless it is empty, blank or already capitalised.
  static std::string FirstCapitalized(const std::string& text);
  // The eighth root, so a large positive double fits a float; FitToDouble is its inverse.
  static float FitToFloat(double value);
  static double FitToDouble(float value);
  // A UI rectangle given in the transform's local space, in world space: its position transformed as a
  // point and its size as a vector.
  static engine::Rect GetScreenSpaceRect(const engine::Transform* transform, engine::Rect localRect);

  // --- Shared state, made once ---
  struct TimeUnit {
    const char* name;  // translation key
    long long size;    // how many of this unit make one of the next
  };
  static constexpr std::array<TimeUnit, 5> TimeUnits = {TimeUnit{"Second", 60}, TimeUnit{"Minute", 60},
                                                        TimeUnit{"Hour", 24}, TimeUnit{"Day", 30},
                                                        TimeUnit{"Month", 2147483647}};
  static constexpr double orderRoundShift = 0.9777236052888477;          // log10(9.5)
  static constexpr double kiloOrderRoundShift = 0.00021720158931540925;  // 3 - log10(a hair below 999.5)
  static constexpr double ratioDoubleToFloat = 0.125;
  static constexpr double ratioFloatToDouble = 8;
  static constexpr double ForeverSeconds = 2592001;  // 30 days and one second
  // The invariant culture grouping with a space.
  static const NumberFormat& GroupedCulture();
};

}  // namespace Common
