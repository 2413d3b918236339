/*
 * Pins the text form of analytics values and the ordering rules of the parameter list, using plain
 * value tests that need no engine world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/AnalyticsValue.h"

namespace {

using Kelvorin::AnalyticsParameters;
using Kelvorin::AnalyticsValue;
using Kelvorin::ToText;

TEST(AnalyticsValueTest, WritesValuesInTheInvariantCulture) {
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it would come out changed if
  // integers went through floating point. Likewise 0.1f widened to double would show extra digits.
  struct Case {
    AnalyticsValue value;
    const char* text;
  } cases[] = {
      {std::monostate{}, ""},
      {true, "True"},
      {false, "False"},
      {-42, "-42"},
      {int64_t{9007199254740993}, "9007199254740993"},
      {0.1f, "0.1"},
      {0.1, "0.1"},
      {1.5e20, "1.5E+20"},
      {1e-7, "1E-07"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::string("x; y"), "x; y"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToText(c.value), c.text) << c.text;
}

TEST(AnalyticsValueTest, ParametersKeepTheirInsertionOrder) {
  AnalyticsParameters p{{"zeta", 1}, {"alpha", std::string("a")}, {"mid", 2.5}};
  p.Set("alpha", std::string("b"));  // keeps its place
  // A refused TryAdd leaves the old value, so zeta is still 1 in the list below.
  EXPECT_FALSE(p.TryAdd("zeta", 9));
  EXPECT_TRUE(p.TryAdd("beta", false));
  std::vector<std::string> names;
  for (const auto& [name, value] : p) names.push_back(name + "=" + ToText(value));
  EXPECT_EQ(names, (std::vector<std::string>{"zeta=1", "alpha=b", "mid=2.5", "beta=False"}));
}

}  // namespace
