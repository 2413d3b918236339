#include "foundation/StorePrice.h"

#include <cmath>
#include <cstdio>
#include <regex>
#include <vector>

namespace Common {
namespace {

constexpr const char* kRouble = "\u20bd";
constexpr double kSmallest = 1.0 / 4096;

// A number as a price writes it: digits, maybe split by group separators (a space, a no-break space, a
// point or a comma) and ended by a decimal part.
const std::regex& NumberPattern() {
  static const std::regex pattern("\\d+(?:(?:[ .,]|\xc2\xa0)\\d+)*");
  return pattern;
}

struct ReadNumber {
  double value = 0;
  int decimals = 0;
  std::string decimalSeparator;
  std::string groupSeparator;
};

// The decimal separator is the last point or comma when fewer or more than three digits follow it, or
// when a different separator came before it; the other separators group thousands.
std::optional<ReadNumber> Read(const std::string& text) {
  std::vector<std::string> groups(1);
  std::vector<std::string> separators;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= '0' && c <= '9') {
      groups.back() += text[i++];
    } else {
      const size_t width = c == 0xc2 ? 2 : 1;
      separators.push_back(text.substr(i, width));
      groups.emplace_back();
      i += width;
    }
  }
  ReadNumber n;
  std::string whole;
  size_t wholeGroups = groups.size();
  if (!separators.empty()) {
    const std::string& last = separators.back();
    const bool pointOrComma = last == "." || last == ",";
    const bool otherBefore = separators.size() > 1 && separators[separators.size() - 2] != last;
    if (pointOrComma && (groups.back().size() != 3 || otherBefore)) {
      n.decimalSeparator = last;
      n.decimals = static_cast<int>(groups.back().size());
      wholeGroups = groups.size() - 1;
    }
    if (wholeGroups > 1) n.groupSeparator = separators[0];
  }
  if (n.decimalSeparator.empty()) return std::nullopt;
  for (size_t i = 0; i < wholeGroups; ++i) whole += groups[i];
  const std::string digits = whole + "." + groups.back();
  char* end = nullptr;
  n.value = std::strtod(digits.c_str(), &end);
  if (!end || *end != '\0' || !std::isfinite(n.value)) return std::nullopt;
  return n;
}

std::string Write(double value, const ReadNumber& form) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", form.decimals, value);
  std::string text = buffer;
  const size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  if (!form.groupSeparator.empty()) {
    std::string grouped;
    const size_t count = whole.size();
    for (size_t i = 0; i < count; ++i) {
      if (i > 0 && (count - i) % 3 == 0) grouped += form.groupSeparator;
      grouped += whole[i];
    }
    whole = grouped;
  }
  return fraction.empty() ? whole : whole + form.decimalSeparator + fraction;
}

}  // namespace

std::string StorePrice::Localize(const std::string& storeText) {
  static const std::regex rouble("(RUR|RUB|(\xd1\x80\xd1\x83\xd0\xb1|\xd1\x80)\\.?)");
  // Only the fraction that ends the number: the zeros of "1,000.00" after the comma are digits.
  static const std::regex zeroFraction("(\\d)[.,]00(?!\\d)");
  std::string text = std::regex_replace(storeText, rouble, kRouble);
  return std::regex_replace(text, zeroFraction, "$1");
}

bool StorePrice::IsDiscount(double discount) {
  return std::isfinite(discount) && discount >= kSmallest && discount < 1;
}

std::optional<std::string> StorePrice::Undiscounted(const std::string& price, double discount) {
  if (!IsDiscount(discount)) return std::nullopt;
  std::smatch match;
  if (!std::regex_search(price, match, NumberPattern())) return std::nullopt;
  const std::optional<ReadNumber> number = Read(match.str());
  if (!number) return std::nullopt;
  const double scale = std::pow(10.0, number->decimals);
  const double old = std::round(number->value / (1 - discount) * scale) / scale;
  if (!std::isfinite(old)) return std::nullopt;
  return match.prefix().str() + Write(old, *number) + match.suffix().str();
}

std::optional<std::string> StorePrice::TierPrice(int tier) {
  if (tier < 1) return std::nullopt;
  return "$" + std::to_string(tier - 1) + ".99";
}

}  // namespace Common
