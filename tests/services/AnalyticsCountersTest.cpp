#include <gtest/gtest.h>

#include "engine/io/PlayerPrefs.h"
#include "platform/KelvApplication.h"
#include "services/AmplitudeAnalytics.h"
#include "services/Analytics.h"
#include "tests/services/AdsWorld.h"

namespace {

using Gameplay::Analytics;
using Platform::KelvApplication;

class AnalyticsCountersTest : public mvtest::AdsWorld {
 protected:
  int logged = 0;
  void Listen() {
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
  EXPECT_EQ(logged, 3);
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
  EXPECT_EQ(logged, 1);
  // A damaged count starts again rather than wrapping.
  engine::PlayerPrefs::SetInt(Analytics::keyAdRewardedCount, -7);
  Analytics::LogAdsRewardedSuccess();
  EXPECT_EQ(Analytics::AdRewardedCount(), 1);
  Analytics::LogAdsRequested("IncomeRate");
  Analytics::LogAdsRequested("Collection");
  const auto& requested = Kelvorin::AmplitudeAnalytics::impressionEventDataParameters();
  ASSERT_TRUE(requested);
  ASSERT_EQ(requested->size(), 1u);
  EXPECT_EQ(Kelvorin::ToText(*requested->Find("place")), "Collection");
}

}  // namespace
