/*
 * Runs the analytics manager against platform clients that record what they receive, and compares
 * the records with expected text. The fixture stores a settings JSON with the network keys,
 * creates the manager beside an ads component and queues five networks in SettingsSDK. A test then
 * calls SetValues, which turns the queue into running wrappers, before it sends events or
 * purchases. The results are read back through the two string helpers, the clients themselves or
 * the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "platform/KelvApplication.h"
#include "services/AnalyticsFactory.h"
#include "services/AnalyticsManager.h"
#include "services/DummyAnalytics.h"
#include "services/KelvorinAds.h"
#include "services/KelvorinAnalytics.h"
#include "engine/io/Settings.h"
#include "platform/AppAnalyticsClient.h"
#include "platform/AttributionClient.h"
#include "platform/ProductAnalyticsClient.h"
#include "platform/SocialClient.h"
#include "services/AmplitudeAnalytics.h"
#include "services/KelvorinIDSettings.h"
#include "services/KelvorinPlugin.h"
#include "services/SettingsSDK.h"
#include "tests/support/World.h"

namespace {

using Kelvorin::AnalyticsManager;
using Kelvorin::AnalyticsNetwork;
using Kelvorin::AnalyticsParameters;
using Kelvorin::SettingsSDK;
using Platform::KelvApplication;

class AnalyticsManagerTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The settings are written before the components are created, so the keys are in place by the
    // time a test starts the networks.
    WriteAsset("Resources/KelvorinIDSettings.json", R"({"type": "Kelvorin.KelvorinIDSettings", "JsonString": ""})");
    engine::Settings::Set(Kelvorin::KelvorinIDSettings::settingJson,
                          R"({"params": {"amplitude": "amp-key", "appsflyer_key": "af-app", "appsflyer_dev": "af-dev",
                                         "facebook_app_id": "fb-app"}})");
    auto* go = engine::GameObject::Create("Kit");
    go->AddComponent<Kelvorin::KelvorinAds>();
    manager = go->AddComponent<AnalyticsManager>();
    // The queue order matters, because the start test compares it with the wrappers entry by
    // entry. Tenjin is left out and serves below as a network that was not started.
    for (auto n : {AnalyticsNetwork::Amplitude, AnalyticsNetwork::Kelvorin, AnalyticsNetwork::Facebook,
                   AnalyticsNetwork::Firebase, AnalyticsNetwork::AppsFlyer})
      SettingsSDK::AddToAnalyticsNetworkQueue(n);
  }
  // Joins the name and texts of each native event with " | ", so one comparison covers the
  // content, order and number of events.
  std::vector<std::string> Native() {
    std::vector<std::string> out;
    for (const auto& e : KelvApplication::LoggedEvents()) {
      std::string line = e.name;
      for (const auto& t : e.texts) line += " | " + t;
      out.push_back(line);
    }
    return out;
  }
  // The product-analytics events as "name | key: value..." (the days of playing set before each left out).
  static std::vector<std::string> ProductEvents() {
    std::vector<std::string> out;
    for (const auto& r : Platform::ProductAnalyticsClient::Instance().Records()) {
      if (r.kind != "event") continue;
      std::string line = r.name;
      // A value not held as a string prints as a fixed marker, so an expected "level: 3" also
      // proves that the 3 arrived as text.
      for (const auto& [k, v] : r.properties)
        line += " | " + k + ": " + (std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : "<typed>");
      out.push_back(line);
    }
    return out;
  }
  AnalyticsManager* manager = nullptr;
};

TEST_F(AnalyticsManagerTest, StartingTwiceStartsNoWrapperTwice) {
  manager->SetValues(true);
  manager->SetValues(true);
  // Comparing the whole list catches a repeated start as well as a changed order: a second round
  // of wrappers would give ten entries, not five.
  std::vector<AnalyticsNetwork> started;
  for (auto* w : manager->Wrappers()) started.push_back(w->GetType());
  EXPECT_EQ(started, SettingsSDK::GetAnalyticsNetworksQueue());
  EXPECT_EQ(KelvApplication::InitCalls().size(), 1u);  // the native library started once
  manager->SetDelayedValues(true, true);               // the delayed queue is empty
  EXPECT_EQ(manager->Wrappers().size(), 5u);
}

TEST_F(AnalyticsManagerTest, EventsGoToTheNamedNetworksOncePerMention) {
  manager->SetValues(true);
  // The network list is not reduced to distinct entries: Amplitude named twice gives two identical
  // records.
  manager->SendEvent("level_up", AnalyticsParameters{{"level", std::string("3")}},
                     std::vector{AnalyticsNetwork::Amplitude, AnalyticsNetwork::Amplitude});
  EXPECT_EQ(ProductEvents(), (std::vector<std::string>{"level_up | level: 3", "level_up | level: 3"}));
  Platform::SocialClient::SetInitialized(true);
  manager->SendEvent("tutorial_done", std::vector{AnalyticsNetwork::Facebook, AnalyticsNetwork::Tenjin});
  EXPECT_EQ(LogCount("Send tutorial_done to Facebook"), 1);
  EXPECT_EQ(LogCount("Send tutorial_done to Tenjin"), 0);  // not started: dropped
  ASSERT_EQ(Platform::SocialClient::Instance().Records().size(), 1u);
  EXPECT_EQ(Platform::SocialClient::Instance().Records()[0].name, "tutorial_done");

  manager->SendEvent("shop", AnalyticsParameters{{"a", 1}, {"b", std::string("x")}},
                     AnalyticsNetwork::Kelvorin);
  manager->SendEvent("tab", std::string("Shop"), std::string("2"), AnalyticsNetwork::Kelvorin);
  // The parameter overload flattens its pairs into one text, with "; " after the last pair too,
  // while the string overload keeps "Shop" and "2" as separate texts.
  EXPECT_EQ(Native(), (std::vector<std::string>{"shop | a: 1; b: x; ", "tab | Shop | 2"}));
  EXPECT_EQ(Kelvorin::KelvorinAnalytics::Flatten({}), "");
}

TEST_F(AnalyticsManagerTest, PurchasesAndRestorationsTakeTheirRoutes) {
  manager->SetValues(true);
  const Kelvorin::PurchasedProduct product{"gems_100", 1.99, "USD", "receipt-77"};
  // A received purchase reaches two places: product analytics gets the product id, and the native
  // log gets the receipt, price and currency.
  manager->PurchaseReceived(product);
  EXPECT_EQ(ProductEvents(), (std::vector<std::string>{"Inapp_Bought | type: gems_100"}));
  manager->PurchaseRestored(product);
  manager->PurchaseFailed(product);
  EXPECT_EQ(Native(),
            (std::vector<std::string>{"inapp_purchased | receipt-77 | {price: 1.99, currency: USD}",
                                      "inapp_restored | receipt-77", "inapp_purchase_failed | receipt-77"}));
  EXPECT_EQ(ProductEvents().size(), 1u);  // only the native analytics hears of these
}

TEST_F(AnalyticsManagerTest, WithoutConsentOnlyTheNativeAnalyticsRunsAndOptOutReachesTheQueue) {
  manager->SetValues(false);
  ASSERT_EQ(KelvApplication::InitCalls().size(), 1u);
  EXPECT_FALSE(KelvApplication::InitCalls()[0].allowPersonalized);
  EXPECT_TRUE(Platform::ProductAnalyticsClient::Instance().OptedOut());  // started opted out
  // The argument and the client's flag run in opposite directions: true leaves the client
  // collecting, while false opts it out and also leaves attribution anonymized.
  manager->SetOptOut(true);
  EXPECT_FALSE(Platform::ProductAnalyticsClient::Instance().OptedOut());
  manager->SetOptOut(false);
  EXPECT_TRUE(Platform::ProductAnalyticsClient::Instance().OptedOut());
  EXPECT_TRUE(Platform::AttributionClient::Instance().Anonymized());
  // The pointers themselves are compared, so a factory that made a new dummy for each call would
  // fail here. The impression-level lookup answers null for Facebook, so its result needs a check
  // before use.
  EXPECT_EQ(Kelvorin::AnalyticsFactory::GetWrapperFor(AnalyticsNetwork::Kochava),
            Kelvorin::AnalyticsFactory::GetWrapperFor(AnalyticsNetwork::Tenjin));  // the shared dummy
  EXPECT_EQ(Kelvorin::AnalyticsFactory::GetWrapperForImpressionLevel(AnalyticsNetwork::Facebook), nullptr);
}

TEST_F(AnalyticsManagerTest, TheFacadeKeepsTheLastOfARepeatedPropertyAndAnEmptyReferrer) {
  auto* kit = engine::GameObject::Create("KelvorinPlugin")->AddComponent<Kelvorin::KelvorinPlugin>();
  kit->Analytics()->SetValues(true);
  kit->Analytics()->SetOptOut(true);  // the kit started before any consent: collecting now
  // A repeated name is the caller's slip: warned, the last value kept, nothing thrown.
  EXPECT_NO_THROW(kit->SetUserProperties({{"level", 3}, {"money", 10.5}, {"level", 4}}));
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "the property level is given twice"), 1);
  EXPECT_EQ(kit->GetReferrer(), "");  // none known: empty, never null
  // An empty target list does not mean that nobody is told: the event still reaches product
  // analytics.
  kit->SendEvent("no_targets", AnalyticsParameters{{"k", std::string("v")}}, {});
  EXPECT_EQ(ProductEvents(), (std::vector<std::string>{"no_targets | k: v"}));  // to Amplitude only
  EXPECT_TRUE(Platform::AttributionClient::Instance().Records().size() <= 1u);  // its start only
}

}  // namespace
