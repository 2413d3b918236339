// How a culture writes numbers: its decimal and group separators. The game writes its texts with the
// device's culture (`Current`), chosen by the setting "Culture" ("Invariant" or a language name such as
// "Russian"), else by the device's system language; the invariant culture writes a point and groups
// with commas. Non-finite values are written as "NaN", "∞" and "-∞", never converted to integers.
#pragma once
#include <cstdint>
#include <string>

#include "foundation/SystemLanguage.h"

namespace Common {

class NumberFormat {
 public:
  NumberFormat(std::string name, std::string decimalSeparator, std::string groupSeparator);

  const std::string& Name() const { return name_; }
  const std::string& DecimalSeparator() const { return decimalSeparator_; }
  const std::string& GroupSeparator() const { return groupSeparator_; }
  NumberFormat WithGroupSeparator(std::string separator) const;

  // "F<decimals>": fixed point, rounded to the decimals (an exact half away from zero).
  std::string Fixed(double value, int decimals) const;
  // "G<digits>": at most `digits` significant digits without trailing zeros; scientific ("1.23E+15") when
  // the exponent is below -5 or not below the digits.
  std::string General(double value, int digits) const;
  // Digits only, no groups ("{0}" of an integer).
  std::string Integer(int64_t value) const;
  // "#,0": digits in groups of three.
  std::string Grouped(int64_t value) const;
  // "P<decimals>" of a fraction: times 100, fixed point, with the culture's percent sign ("50%" where the
  // decimal separator is a point, "50 %" with a no-break space elsewhere).
  std::string Percent(double fraction, int decimals) const;

  static const NumberFormat& Invariant();
  // The culture of a language, as its devices set it; Unknown is the invariant culture.
  static NumberFormat ForLanguage(SystemLanguage language);
  // The device's culture, made once per run (and again after Refresh).
  static const NumberFormat& Current();
  // Chooses the current culture again from the setting and the device (after either changed).
  static void Refresh();

 private:
  std::string WithSeparator(std::string digits) const;

  std::string name_;
  std::string decimalSeparator_;
  std::string groupSeparator_;
};

}  // namespace Common
