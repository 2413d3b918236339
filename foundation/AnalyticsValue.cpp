/*
 * Values become text through a visitor with one overload per alternative of the variant, float and
 * double sharing one template. Parameters live in a plain vector that is searched from the front,
 * so a lookup costs time in proportion to its size and names must match exactly. Set and TryAdd
 * both look for the name before appending, which keeps names unique and in the order they first
 * appeared.
 */
#include "foundation/AnalyticsValue.h"

#include <charconv>
#include <cmath>

#include "foundation/AnalyticsNetwork.h"

namespace Kelvorin {

namespace {
// Works in the value's own type: the float 0.1f gives "0.1", while widened to double it would need
// many more digits to read back the same.
template <class F> std::string ShortestText(F value) {
  // NaN and the infinities go first, because to_chars would spell them "nan" and "inf".
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return "0";
  // to_chars writes no terminating zero, so the text is built from the two pointers.
  std::string text(buf, end);
  // The invariant culture writes the exponent as "E+20" / "E-07".
  if (auto e = text.find('e'); e != std::string::npos) {
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    char sign = '+';
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
      sign = exponent[0];
      exponent.erase(0, 1);
    }
    // Pads the exponent to at least two digits. For 1e20, "1e+20" splits into "1", '+' and "20"
    // and is joined again as "1E+20".
    if (exponent.size() < 2) exponent.insert(0, 2 - exponent.size(), '0');
    text = mantissa + "E" + sign + exponent;
  }
  return text;
}
}  // namespace

std::string ToText(const AnalyticsValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(bool b) const { return b ? "True" : "False"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(int64_t i) const { return std::to_string(i); }
    std::string operator()(float f) const { return ShortestText(f); }
    std::string operator()(double d) const { return ShortestText(d); }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(Visitor{}, value);
}

std::string ToString(AnalyticsNetwork network) {
  switch (network) {
    case AnalyticsNetwork::Amplitude:
      return "Amplitude";
    case AnalyticsNetwork::AppsFlyer:
      return "AppsFlyer";
    case AnalyticsNetwork::Facebook:
      return "Facebook";
    case AnalyticsNetwork::Kochava:
      return "Kochava";
    case AnalyticsNetwork::EngineAnalytics:
      return "EngineAnalytics";
    case AnalyticsNetwork::Kelvorin:
      return "Kelvorin";
    case AnalyticsNetwork::Tenjin:
      return "Tenjin";
    case AnalyticsNetwork::Dummy:
      return "Dummy";
    case AnalyticsNetwork::Firebase:
      return "Firebase";
  }
  // Reached by a value that matches no case, such as 42 cast from an integer, which gives "42".
  return std::to_string(static_cast<int>(network));
}

// Going through Set means a repeated name keeps its first place and its last value: a=1, b=2, a=3
// is stored as a=3, b=2.
AnalyticsParameters::AnalyticsParameters(std::initializer_list<Entry> entries) {
  for (const auto& [name, value] : entries) Set(name, value);
}

void AnalyticsParameters::Set(const std::string& name, AnalyticsValue value) {
  for (auto& entry : entries_) {
    if (entry.first == name) {
      entry.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(name, std::move(value));
}

bool AnalyticsParameters::TryAdd(const std::string& name, AnalyticsValue value) {
  if (Contains(name)) return false;
  entries_.emplace_back(name, std::move(value));
  return true;
}

// The pointer leads into the vector, so adding a name may move the entries and leave it dangling;
// use it before the next change.
const AnalyticsValue* AnalyticsParameters::Find(const std::string& name) const {
  for (const auto& entry : entries_)
    if (entry.first == name) return &entry.second;
  return nullptr;
}

}  // namespace Kelvorin
