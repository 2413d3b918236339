/*
 * Checks the counts and sums the game keeps in preferences for purchases, adverts and hard money,
 * and what the kit is told of them. The advert-world tests call the static Analytics methods on a
 * booted kit, while the hard-money tests go through the locator to a recording kit that keeps each
 * call as text. As the numbers live in PlayerPrefs, a test can plant a damaged or nearly full
 * value there and watch the next update. The last test covers the cut from a fractional amount to
 * a whole one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/io/PlayerPrefs.h"
#include "foundation/IGameAnalytics.h"
#include "platform/KelvApplication.h"
#include "services/AmplitudeAnalytics.h"
#include "services/Analytics.h"
#include "tests/services/AdsWorld.h"
#include "tests/services/RecordingKit.h"

namespace {

using Gameplay::Analytics;
using Platform::KelvApplication;

class AnalyticsCountersTest : public mvtest::AdsWorld {
 protected:
  int logged = 0;
  void Listen() {
    // Call this after the boot: kit is passed along with the listener and is null until then.
    Analytics::OnEventLogged().AddListener(kit, [this] { ++logged; });
  }
};

// Without personalisation only the publisher's native analytics runs: what it receives shows the route.
TEST_F(AnalyticsCountersTest, PurchasesAndRestorationsCountFailuresDoNot) {
  ASSERT_TRUE(BootWithAds(mvtest::kNotConsented));
  Listen();
  const Kelvorin::PurchasedProduct product{"gems_small", 1.99, "USD", "receipt-1"};
  Analytics::LogIAP(product, false, std::nullopt);
  Analytics::LogIAP(product, true, std::nullopt);
  Analytics::LogIAP(product, false, Kelvorin::PurchaseFailureReason::Cancelled);
  EXPECT_EQ(Analytics::IAPsCount(), 2);
  // The event fires for all three calls, the cancelled one included, while the count takes just
  // the two without a failure reason.
  EXPECT_EQ(logged, 3);
  // Only names that start with "inapp" are compared, so events logged during the boot do not
  // matter. The cancelled purchase adds no such name.
  std::vector<std::string> names;
  for (const auto& e : KelvApplication::LoggedEvents())
    if (e.name.starts_with("inapp")) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"inapp_purchased", "inapp_restored"}));
}

TEST_F(AnalyticsCountersTest, AdvertCountersKeepTheirPreferences) {
  ASSERT_TRUE(BootWithAds());
  Listen();
  Analytics::IncAdsFor("Collection");
  Analytics::IncAdsFor("Collection");
  Analytics::IncAdsFor("DecorModal");
  Analytics::LogAdsRewardedSuccess();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Collection_ads"), 2);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("DecorModal_ads"), 1);
  EXPECT_EQ(Analytics::AdRewardedCount(), 1);
  // Of the four calls only the rewarded success raises the event; counting an advert for a place
  // is silent.
  EXPECT_EQ(logged, 1);
  // A damaged count starts again rather than wrapping.
  engine::PlayerPrefs::SetInt(Analytics::keyAdRewardedCount, -7);
  Analytics::LogAdsRewardedSuccess();
  EXPECT_EQ(Analytics::AdRewardedCount(), 1);
  Analytics::LogAdsRequested("IncomeRate");
  // The second request replaces the first: one parameter is left, holding the latest place.
  Analytics::LogAdsRequested("Collection");
  const auto& requested = Kelvorin::AmplitudeAnalytics::impressionEventDataParameters();
  ASSERT_TRUE(requested);
  ASSERT_EQ(requested->size(), 1u);
  EXPECT_EQ(Kelvorin::ToText(*requested->Find("place")), "Collection");
}

}  // namespace

namespace {

class HardMoneyAnalyticsTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    kit = std::make_unique<mvtest::RecordingKit>();
  }
  std::unique_ptr<mvtest::RecordingKit> kit;
};

// Through the door the layers below use: each spend counts its place and sums its price, each earning
// sums its amount, and no sum or count passes the largest int.
TEST_F(HardMoneyAnalyticsTest, SpendsAndEarningsCountThroughTheDoorAndStopAtTheLargestInt) {
  Common::IGameAnalytics* door = Common::GameAnalyticsLocator::Get();
  door->LogHardSpend("BoostModal", "IncomeRateDouble", 30);
  door->LogHardSpend("BoostModal", "Roulette", -5);
  door->LogHardEarning("quest", 12);
  door->LogHardEarning("quest", -3);
  // A negative price still counts the place and is sent in the event, but leaves the sum at 30. A
  // negative earning leaves its sum at 12 and sends the property again; earnings send no event.
  EXPECT_EQ(kit->calls, (std::vector<std::string>{
                            "property hard_spend_BoostModal = 1", "property hard_spend_total = 30",
                            "event hard_spend {place: BoostModal, item: IncomeRateDouble, price: 30}",
                            "property hard_spend_BoostModal = 2", "property hard_spend_total = 30",
                            "event hard_spend {place: BoostModal, item: Roulette, price: -5}",
                            "property hard_earned_total = 12", "property hard_earned_total = 12"}));
  kit->calls.clear();
  // Each planted value would overflow on the next update: the sum by 500 against 10 of room, the
  // count by one more spend, the earnings by 2 against 1.
  engine::PlayerPrefs::SetInt("hard_spend_total", INT_MAX - 10);
  engine::PlayerPrefs::SetInt("hard_spend_Shop", INT_MAX);
  engine::PlayerPrefs::SetInt("hard_earned_total", INT_MAX - 1);
  door->LogHardSpend("Shop", "MoneyHard", 500);
  door->LogHardEarning("quest", 2);
  EXPECT_EQ(kit->With("property"), (std::vector<std::string>{"property hard_spend_Shop = 2147483647",
                                                             "property hard_spend_total = 2147483647",
                                                             "property hard_earned_total = 2147483647"}));
}

TEST(GameAnalyticsDoorTest, WholeAmountsAreCutTowardZeroWithinTheIntRange) {
  // The cut is toward zero, so -12.9 gives -12, where a floor would give -13. Converting a double
  // outside the int range is undefined in C++, so large and infinite amounts must be limited
  // before the cast, and NaN needs its own answer, 0.
  const struct {
    double amount;
    int whole;
  } cases[] = {{12.9, 12},       {-12.9, -12},     {0, 0},
               {1e12, INT_MAX},  {-1e12, INT_MIN}, {std::numeric_limits<double>::infinity(), INT_MAX},
               {std::nan(""), 0}};
  for (const auto& c : cases) EXPECT_EQ(Common::IGameAnalytics::Whole(c.amount), c.whole) << c.amount;
}

}  // namespace
