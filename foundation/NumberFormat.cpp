/*
 * Turns numbers into text with a language's decimal and group separators. Digits come from
 * std::to_chars, which ignores the locale and writes a point; Fixed and General first nudge exact
 * halves so they round away from zero, and WithSeparator then swaps the point. Current builds one
 * shared format on first use, from the Culture setting or the device's language, and keeps it
 * until Refresh or an engine reset.
 */
#include "foundation/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "foundation/TextCase.h"

namespace Common {
namespace {

constexpr const char* kNoBreakSpace = "\xC2\xA0";

std::unique_ptr<NumberFormat>& CurrentSlot() {
  static std::unique_ptr<NumberFormat> current;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    engine::Engine::AddResetHook([] { CurrentSlot().reset(); });
  }
  return current;
}

// Returns true when it has written the text; for a finite value `out` stays untouched and the
// caller goes on.
bool NonFinite(double value, std::string& out) {
  if (std::isnan(value))
    out = "NaN";
  else if (std::isinf(value))
    out = value > 0 ? "\xE2\x88\x9E" : "-\xE2\x88\x9E";
  else
    return false;
  return true;
}

// The platform's "F" and "G" formats round an exact half away from zero; the standard conversions round
// it to even. A value that lies exactly on a half at the precision is moved one step away from zero, which
// changes no other digit because the half is exact.
double AwayFromZeroOnTie(double value, std::chars_format format, int precision) {
  // The longest fixed text is 450 characters: a sign, 309 integer digits, a point and 99 + 40
  // decimals.
  char buffer[640];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision + 40);
  if (ec != std::errc()) return value;
  std::string_view s(buffer, static_cast<size_t>(end - buffer));
  auto point = s.find('.');
  if (point == std::string_view::npos) return value;
  // The digits that rounding would drop. 0.125 at precision 2 leaves "5" and zeros, so it is
  // nudged and prints 0.13, not 0.12. 1.005 is stored slightly below the half, leaves "4999…" and
  // stays as it is.
  std::string_view tail = s.substr(point + 1 + static_cast<size_t>(precision));
  // Cuts off a scientific exponent, whose digits would otherwise count as non-zero decimals.
  if (auto e = tail.find('e'); e != std::string_view::npos) tail = tail.substr(0, e);
  if (tail.empty() || tail[0] != '5') return value;
  for (char c : tail.substr(1))
    if (c != '0') return value;
  return std::nextafter(value, value > 0 ? HUGE_VAL : -HUGE_VAL);
}

// Drops the sign of a result that shows no non-zero digit ("-0.00" reads as 0.00).
void DropNegativeZero(std::string& digits) {
  if (digits.empty() || digits[0] != '-') return;
  for (size_t i = 1; i < digits.size(); ++i)
    if (digits[i] >= '1' && digits[i] <= '9') return;
  digits.erase(0, 1);
}

}  // namespace

NumberFormat::NumberFormat(std::string name, std::string decimalSeparator, std::string groupSeparator)
    : name_(std::move(name)),
      decimalSeparator_(std::move(decimalSeparator)),
      groupSeparator_(std::move(groupSeparator)) {}

NumberFormat NumberFormat::WithGroupSeparator(std::string separator) const {
  return NumberFormat(name_, decimalSeparator_, std::move(separator));
}

std::string NumberFormat::WithSeparator(std::string digits) const {
  // Expects ungrouped digits with a point, as to_chars writes them; text without a point passes
  // unchanged.
  if (auto dot = digits.find('.'); dot != std::string::npos) digits.replace(dot, 1, decimalSeparator_);
  return digits;
}

std::string NumberFormat::Fixed(double value, int decimals) const {
  std::string out;
  if (NonFinite(value, out)) return out;
  if (decimals < 0) decimals = 0;
  if (decimals > 99) decimals = 99;
  value = AwayFromZeroOnTie(value, std::chars_format::fixed, decimals);
  char buffer[512];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return General(value, 15);
  out.assign(buffer, end);
  // Has to follow the rounding, which decides whether a digit survives: -0.004 at two decimals
  // becomes "-0.00", then "0.00".
  DropNegativeZero(out);
  return WithSeparator(std::move(out));
}

std::string NumberFormat::General(double value, int digits) const {
  std::string out;
  if (NonFinite(value, out)) return out;
  // Zero or less asks for the default of 15 significant digits; 17 are enough to tell any two
  // doubles apart.
  if (digits <= 0) digits = 15;
  if (digits > 17) digits = 17;
  if (value == 0) return "0";
  value = AwayFromZeroOnTie(value, std::chars_format::scientific, digits - 1);
  char buffer[512];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
  std::string sci(buffer, ec == std::errc() ? end : buffer);
  auto e = sci.find('e');
  if (e == std::string::npos) return "0";
  // Read after rounding, which can raise it: 999999.5 at 6 digits rounds to 1.00000e+06, so the
  // exponent is 6 and the result "1E+06".
  int exponent = std::atoi(sci.c_str() + e + 1);
  std::string mantissa = sci.substr(0, e);
  auto trimZeros = [](std::string& s) {
    // Without a point the zeros belong to a whole number, so "100" must keep them.
    if (s.find('.') == std::string::npos) return;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  };
  // Here digits - 1 - exponent is never negative. 1234.5 at 6 digits has exponent 3, so two
  // decimals give "1234.50", trimmed to "1234.5".
  if (exponent >= -5 && exponent < digits) {
    auto [fend, fec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits - 1 - exponent);
    out.assign(buffer, fec == std::errc() ? fend : buffer);
    trimZeros(out);
    return WithSeparator(std::move(out));
  }
  trimZeros(mantissa);
  std::string exp = std::to_string(std::abs(exponent));
  if (exp.size() < 2) exp.insert(0, "0");
  return WithSeparator(mantissa) + "E" + (exponent < 0 ? "-" : "+") + exp;
}

std::string NumberFormat::Integer(int64_t value) const { return std::to_string(value); }

std::string NumberFormat::Percent(double fraction, int decimals) const {
  std::string digits = Fixed(fraction * 100, decimals);
  // The decimal separator also decides the spacing: 0.125 at no decimals gives "13%" with a point,
  // and "13" with a no-break space before the sign otherwise.
  return decimalSeparator_ == "." ? digits + "%" : digits + "\u00A0%";
}

std::string NumberFormat::Grouped(int64_t value) const {
  std::string digits = std::to_string(value);
  // The sign is copied first and left out of the count, so -123456 gives "-123,456" and not
  // "-,123,456". Working on text also avoids negating the smallest int64_t, which would overflow.
  size_t start = digits[0] == '-' ? 1 : 0;
  std::string out = digits.substr(0, start);
  size_t count = digits.size() - start;
  for (size_t i = 0; i < count; ++i) {
    // True when a multiple of three digits remains: 1234567 gets separators before i = 1 and i =
    // 4.
    if (i > 0 && (count - i) % 3 == 0) out += groupSeparator_;
    out += digits[start + i];
  }
  return out;
}

const NumberFormat& NumberFormat::Invariant() {
  static const NumberFormat invariant("Invariant", ".", ",");
  return invariant;
}

NumberFormat NumberFormat::ForLanguage(SystemLanguage language) {
  using L = SystemLanguage;
  std::string name = SystemLanguages::Name(language);
  switch (language) {
    case L::English:
    case L::Chinese:
    case L::ChineseSimplified:
    case L::ChineseTraditional:
    case L::Japanese:
    case L::Korean:
    case L::Thai:
    case L::Hebrew:
    case L::Arabic:
      return NumberFormat(name, ".", ",");
    case L::German:
    case L::Dutch:
    case L::Danish:
    case L::Indonesian:
    case L::Italian:
    case L::Spanish:
    case L::Portuguese:
    case L::Romanian:
    case L::Turkish:
    case L::Vietnamese:
    case L::Greek:
    case L::Slovenian:
    case L::SerboCroatian:
    case L::Catalan:
    case L::Basque:
    case L::Icelandic:
    case L::Faroese:
      return NumberFormat(name, ",", ".");
    // Current passes Unknown for the setting "invariant", so that choice ends here.
    case L::Unknown:
      return NumberFormat(Invariant().Name(), Invariant().DecimalSeparator(), Invariant().GroupSeparator());
    default:  // the languages that write a decimal comma and group with a space
      return NumberFormat(name, ",", kNoBreakSpace);
  }
}

const NumberFormat& NumberFormat::Current() {
  auto& slot = CurrentSlot();
  if (!slot) {
    std::string setting(TextCase::Trim(engine::Settings::Get("Culture")));
    // Each branch below sets this before it is dereferenced; Parse assigns it inside the
    // condition, so only a failed parse enters the last branch.
    std::optional<SystemLanguage> language;
    if (setting.empty()) {
      language = SystemLanguages::Device();
    } else if (TextCase::ToLower(setting) == "invariant") {
      language = SystemLanguage::Unknown;
    } else if (!(language = SystemLanguages::Parse(setting))) {
      engine::Log::Warning("NumberFormat: the setting Culture names no language: " + setting +
                           "; the device's language is used");
      language = SystemLanguages::Device();
    }
    slot = std::make_unique<NumberFormat>(ForLanguage(*language));
  }
  // The reference lasts until the slot is cleared, so callers should fetch it anew and not keep
  // it.
  return *slot;
}

// The next Current reads the setting again.
void NumberFormat::Refresh() { CurrentSlot().reset(); }

}  // namespace Common
