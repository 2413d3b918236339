/*
 * Checks the text and number helpers of the foundation code against tables of inputs and expected
 * results. A test fills a local array of rows, picks a culture where decimals matter, and runs the
 * rows through one helper, streaming the input or the culture into the failure message. The
 * culture and the unit names are state outside the helpers: the fixture writes the unit names
 * before a test body runs, and a culture stays in force until the next change. That is why several
 * tests switch it between two passes over the same rows.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/io/Application.h"
#include "engine/io/Settings.h"
#include "foundation/CurrencyExtensions.h"
#include "foundation/Extensions.h"
#include "foundation/NumberFormat.h"
#include "foundation/UpgradeType.h"
#include "tests/support/World.h"

using namespace Common;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Short unit names, so the expected texts read like the game's.
constexpr const char* kUnits =
    "Key\tEnglish\n"
    "Second\ts\nMinute\tm\nHour\th\nDay\td\nMonth\tmo\nForever\tforever\n";

class ExtensionsTest : public mvtest::WorldTest {
 protected:
  // The base set-up runs first, then the unit names are written, so the duration tests read "h"
  // and "m" from this table and not from real translations.
  void SetUp() override {
    WorldTest::SetUp();
    WriteAsset("Resources/translations.txt", kUnits);
  }
  // Stores the name before refreshing, so the refresh works with the new culture. It stays in
  // force for the later calls of the same test.
  void UseCulture(const std::string& culture) {
    engine::Settings::Set("Culture", culture);
    NumberFormat::Refresh();
  }
};

struct Case {
  const char* text;   // what the call gives with the invariant culture
  const char* comma;  // with a culture that writes a decimal comma (German); null: the same
};

}  // namespace

TEST_F(ExtensionsTest, PostfixNotationInBothCultures) {
  struct Row {
    double value;
    bool trailingZeros;
    Case expected;
  };
  // The rows sit around the points where the form changes. 999.4 rounds to 999 and stays plain,
  // while 999.6 rounds to 1000 and must become 1K, just as 999999 becomes 1M and not 1000K. Scaled
  // values show three significant digits, so 12345 gives 12.3K and 123456 gives 123K. The flag
  // keeps padding zeros: 1500 gives 1.50K with it and 1.5K without.
  const Row rows[] = {
      {0, false, {"0", nullptr}},
      {0.004, false, {"0", nullptr}},
      {-0.004, false, {"0", nullptr}},
      {0.05, false, {"0.05", "0,05"}},
      {0.5, false, {"0.5", "0,5"}},
      {0.25, false, {"0.3", "0,3"}},  // an exact half rounds away from zero, as the platform's "F" does
      {5.4, false, {"5", nullptr}},
      {2.5, false, {"3", nullptr}},
      {999.4, false, {"999", nullptr}},
      {999.6, false, {"1K", nullptr}},
      {1500, false, {"1.5K", "1,5K"}},
      {1500, true, {"1.50K", "1,50K"}},
      {12345, true, {"12.3K", "12,3K"}},
      {123456, true, {"123K", nullptr}},
      {-1500, false, {"-1.5K", "-1,5K"}},
      {999999, false, {"1M", nullptr}},
      {12345678, false, {"12.3M", "12,3M"}},
      {4.56e9, false, {"4.56B", "4,56B"}},
      {2.5e12, false, {"2.5T", "2,5T"}},
      {999.4e12, false, {"999T", nullptr}},
      // Past the last suffix, infinite and NaN: no index past "KMBT", no integer conversion.
      {999.6e12, false, {"1E+15", nullptr}},
      {1.234e18, false, {"1.23E+18", "1,23E+18"}},
      {-1.234e18, true, {"-1.23E+18", "-1,23E+18"}},
      {std::numeric_limits<double>::max(), false, {"1.8E+308", "1,8E+308"}},
      {kInf, false, {"\xE2\x88\x9E", nullptr}},
      {-kInf, true, {"-\xE2\x88\x9E", nullptr}},
      {kNaN, false, {"NaN", nullptr}},
  };
  UseCulture("Invariant");
  for (const Row& r : rows)
    EXPECT_EQ(Extensions::ToPostfixNotation(r.value, r.trailingZeros), r.expected.text) << r.value;
  // The same rows run again, so a difference between the passes can come only from the culture.
  // Rows without a decimal part have a null second text and must come out unchanged.
  UseCulture("German");
  for (const Row& r : rows)
    EXPECT_EQ(Extensions::ToPostfixNotation(r.value, r.trailingZeros),
              r.expected.comma ? r.expected.comma : r.expected.text)
        << r.value;
  // German is still in force here, hence the comma.
  EXPECT_EQ(Extensions::ToPostfixNotationPerSecond(1500), "1,5K/s");
}

TEST_F(ExtensionsTest, DurationsAsUnitTexts) {
  struct Row {
    double seconds;
    bool trailingZeros;
    int removing;
    const char* text;
  };
  // 3725 is 3600 + 2 * 60 + 5, so it lists 1h 2m 5s, and removing one unit drops the seconds. With
  // the flag, zero units after the first are kept, as in 1h 0m 0s. A month counts as 30 days,
  // 2592000 seconds, so 2592001 is still one month and one second.
  const Row rows[] = {
      {3725, false, 0, "1h 2m 5s"},
      {3600, false, 0, "1h"},
      {3600, true, 0, "1h 0m 0s"},
      {3725, false, 1, "1h 2m"},
      {59, false, 1, "0s"},  // everything removed still says zero seconds
      {0.5, false, 0, "0s"},
      {-5, false, 0, "0s"},
      {kNaN, false, 0, "0s"},
      {-kInf, false, 0, "0s"},
      {90061, false, 0, "1d 1h 1m 1s"},
      {2592001, false, 0, "1mo 1s"},  // the limit itself still lists units
      {2592002, false, 0, "forever"},
      {kInf, false, 0, "forever"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(Extensions::ToTime(r.seconds, r.trailingZeros, r.removing), r.text) << r.seconds;

  struct Short {
    double seconds;
    const char* text;
  };
  // The short form keeps just the largest unit and drops the rest: 3 * 86400 + 5 seconds is 3d,
  // without the five seconds.
  for (auto c :
       {Short{3700, "1h"}, Short{59, "59s"}, Short{0, "0s"}, Short{60, "1m"}, Short{3 * 86400 + 5, "3d"},
        Short{2592001, "1mo"}, Short{2592002, "forever"}, Short{kNaN, "0s"}})
    EXPECT_EQ(Extensions::ToTimeShort(c.seconds), c.text) << c.seconds;

  UseCulture("Invariant");
  // The input is in seconds and the minutes are not cut off: 150 is 2.5 minutes and gives 3, 119
  // is just under two and gives 2. The flag adds the unit.
  EXPECT_EQ(Extensions::ToTimeMinutes(150, true), "3m");
  EXPECT_EQ(Extensions::ToTimeMinutes(119, false), "2");
}

TEST_F(ExtensionsTest, ClockTexts) {
  struct Row {
    double seconds;
    bool animated, full;
    const char* text;
  };
  const double twoDays = 2 * 86400 + 5 * 3600 + 3 * 60 + 7;
  // Without the full flag the clock shows its two leading fields: 309 is 5 * 60 + 9 and gives
  // 05:09, while 7509 is 2 * 3600 + 5 * 60 + 9 and gives 02:05, its seconds appearing only in the
  // full form. From one day on, the days come first and the hours follow, so 90000 gives 1d 01.
  const Row rows[] = {
      {309, false, false, "05:09"},
      {7509, false, false, "02:05"},
      {7509, false, true, "02:05:09"},
      {59.9996, false, false, "01:00"},  // rounded to milliseconds first
      {90000, false, false, "1d 01"},
      {twoDays, false, true, "2d 05:03:07"},
      {twoDays, false, false, "2d 05"},
      {10.2, true, false, "00 10"},  // first half of the second: the colon blinks off
      {10.7, true, false, "00:10"},
      {10.2, false, false, "00:10"},
      {2592002, false, true, "\xE2\x88\x9E"},
      {kInf, false, true, "\xE2\x88\x9E"},
      {kNaN, false, false, "00:00"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(Extensions::ToTimeColoned(r.seconds, r.animated, r.full), r.text) << r.seconds;
}

TEST_F(ExtensionsTest, GroupedDigitsIgnoreTheCulture) {
  struct Row {
    int value;
    const char* text;
  };
  // INT_MIN has no positive counterpart in an int, so grouping must not negate the value as an int
  // first. The sign stays attached to the first group.
  const Row rows[] = {{1234567, "1 234 567"}, {-1000, "-1 000"},   {0, "0"},
                      {999, "999"},           {100000, "100 000"}, {INT_MIN, "-2 147 483 648"}};
  for (const char* culture : {"Invariant", "Russian", "German"}) {
    UseCulture(culture);
    for (const Row& r : rows) EXPECT_EQ(Extensions::ToStringGrouped(r.value), r.text) << culture;
  }
}

TEST_F(ExtensionsTest, RoundedKeepsThreeSignificantDigits) {
  struct Row {
    double value, rounded;
  };
  // Ties go to the even digit: 1235 and 1245 both give 1240. The small values here end at three
  // decimals, so 0.012345 gives 0.012 and not 0.0123.
  const Row rows[] = {{1234.5, 1230},    {1235, 1240},  {1245, 1240}, {-1235, -1240}, {0.0123, 0.012},
                      {0.012345, 0.012}, {999.5, 1000}, {7, 7},       {0, 0}};
  for (const Row& r : rows) EXPECT_DOUBLE_EQ(Extensions::Rounded(r.value, 5), r.rounded) << r.value;
  EXPECT_EQ(Extensions::Rounded(kInf), kInf);
  // NaN is unequal to itself, so an equality check could not pass here.
  EXPECT_TRUE(std::isnan(Extensions::Rounded(kNaN)));
}

TEST_F(ExtensionsTest, StarPricesAndUnsupportedPledges) {
  UseCulture("Invariant");
  EXPECT_EQ(Extensions::ToPrice(25, Pledge::Star),
            "25\xE2\x80\x89<b><color=#FFC42C>\xE2\x98\x85</color></b>");
  // Counted before the unsupported calls below, so zero shows that the star price logged nothing.
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "not implemented"), 0);
  EXPECT_EQ(Extensions::ToPrice(25, Pledge::Hard), "25");
  // 42 names no enumerator. The amount is still returned as plain digits, and the log falls back
  // to the number as the name.
  EXPECT_EQ(Extensions::ToPrice(-3, static_cast<Pledge>(42)), "-3");
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "Price of Hard is not implemented"), 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "Price of 42 is not implemented"), 1);
}

TEST_F(ExtensionsTest, CultureComesFromTheSettingElseTheDevice) {
  engine::Application::info().systemLanguage = "Russian";
  NumberFormat::Refresh();
  EXPECT_EQ(Extensions::ToPostfixNotation(1500), "1,5K");
  engine::Application::info().systemLanguage = "Japanese";
  NumberFormat::Refresh();
  EXPECT_EQ(Extensions::ToPostfixNotation(1500), "1.5K");
  // The device is still set to Japanese, which gave a point, so the comma shows that the setting
  // wins. Letter case in the name does not matter.
  UseCulture("russian");
  EXPECT_EQ(Extensions::ToPostfixNotation(1500), "1,5K");
  UseCulture("Klingon");
  EXPECT_EQ(Extensions::ToPostfixNotation(1500), "1.5K");
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "Culture names no language: Klingon"), 1);
}

TEST_F(ExtensionsTest, SmallHelpers) {
  struct Cap {
    const char* in;
    const char* out;
  };
  // The last two rows start with letters of two bytes each, so the helper must change a whole
  // character and not a single byte. Empty, blank and digit-led texts come back as they are.
  for (auto c : {Cap{"hello", "Hello"}, Cap{"Hello", "Hello"}, Cap{"", ""}, Cap{"  ", "  "},
                 Cap{"1st", "1st"}, Cap{"\xD0\xBF\xD1\x80\xD0\xB8", "\xD0\x9F\xD1\x80\xD0\xB8"},  // при → При
                 Cap{"\xC3\xA9lan", "\xC3\x89lan"}})  // élan → Élan
    EXPECT_EQ(Extensions::FirstCapitalized(c.in), c.out) << c.in;

  // 1e30 is above what is comfortable to keep precise in a float, so it is stored as its eighth
  // root: 10 to the power 30 / 8 = 3.75 is about 5623.413.
  float packed = Extensions::FitToFloat(1e30);
  EXPECT_NEAR(packed, 5623.413f, 0.01f);
  // Raising back to the eighth power multiplies the float's relative error by about eight, so the
  // ratio is compared and not the difference.
  EXPECT_NEAR(Extensions::FitToDouble(packed) / 1e30, 1.0, 1e-5);

  EXPECT_EQ(CurrencyExtensions::ToPledge(Currency::Soft), Pledge::Soft);
  // Values outside the named currencies are included: whatever is not Soft here must map to Hard.
  for (int v : {1, 2, -1, 99})
    EXPECT_EQ(CurrencyExtensions::ToPledge(static_cast<Currency>(v)), Pledge::Hard) << v;
  // Position and enumerator value must agree, so that the list can be indexed by a cast pledge.
  for (size_t i = 0; i < Pledges::All.size(); ++i) EXPECT_EQ(static_cast<size_t>(Pledges::All[i]), i);
  EXPECT_EQ(Pledges::Name(Pledge::Token), "Token");
  EXPECT_EQ(UpgradeTypes::All.size(), 2u);
  EXPECT_EQ(UpgradeTypes::Name(UpgradeTypes::All[1]), "BankTime");

  auto* go = engine::GameObject::Create("Panel");
  go->transform()->SetPosition({10, 20, 0});
  go->transform()->SetLocalScale({2, 2, 1});
  // The local corner is scaled and then moved: 10 + 2 * 1 = 12 and 20 + 2 * 2 = 24. The size is
  // only scaled, so 3 by 4 becomes 6 by 8.
  engine::Rect world = Extensions::GetScreenSpaceRect(go->transform(), {1, 2, 3, 4});
  EXPECT_EQ(world, (engine::Rect{12, 24, 6, 8}));
}
