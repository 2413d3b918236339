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
    auto* go = engine::GameObject::Create("Kit");
    go->AddComponent<Kelvorin::KelvorinAds>();
    manager = go->AddComponent<AnalyticsManager>();
    for (auto n : {AnalyticsNetwork::Amplitude, AnalyticsNetwork::Kelvorin, AnalyticsNetwork::Facebook,
                   AnalyticsNetwork::Firebase, AnalyticsNetwork::AppsFlyer})
      SettingsSDK::AddToAnalyticsNetworkQueue(n);
  }
  std::vector<std::string> Native() {
    std::vector<std::string> out;
    for (const auto& e : KelvApplication::LoggedEvents()) {
      std::string line = e.name;
      for (const auto& t : e.texts) line += " | " + t;
      out.push_back(line);
    }
    return out;
  }
  AnalyticsManager* manager = nullptr;
};

TEST_F(AnalyticsManagerTest, StartingTwiceStartsNoWrapperTwice) {
  manager->SetValues(true);
  manager->SetValues(true);
  std::vector<AnalyticsNetwork> started;
  for (auto* w : manager->Wrappers()) started.push_back(w->GetType());
  EXPECT_EQ(started, SettingsSDK::GetAnalyticsNetworksQueue());
  EXPECT_EQ(KelvApplication::InitCalls().size(), 1u);  // the native library started once
  manager->SetDelayedValues(true, true);               // the delayed queue is empty
  EXPECT_EQ(manager->Wrappers().size(), 5u);
}

TEST_F(AnalyticsManagerTest, EventsGoToTheNamedNetworksOncePerMention) {
  manager->SetValues(true);
  manager->SendEvent("level_up", AnalyticsParameters{{"level", 3}},
                     std::vector{AnalyticsNetwork::Amplitude, AnalyticsNetwork::Amplitude});
  EXPECT_EQ(LogCount("Analytics sendEvent level_up, level: 3"), 2);
  manager->SendEvent("tutorial_done", std::vector{AnalyticsNetwork::Facebook, AnalyticsNetwork::Tenjin});
  EXPECT_EQ(LogCount("Send tutorial_done to Facebook"), 1);
  EXPECT_EQ(LogCount("Send tutorial_done to Tenjin"), 0);  // not started: dropped
  EXPECT_EQ(LogCount("Analytics sendEvent tutorial_done"), 1);

  manager->SendEvent("shop", AnalyticsParameters{{"a", 1}, {"b", std::string("x")}},
                     AnalyticsNetwork::Kelvorin);
  manager->SendEvent("tab", std::string("Shop"), std::string("2"), AnalyticsNetwork::Kelvorin);
  EXPECT_EQ(Native(), (std::vector<std::string>{"shop | a: 1; b: x; ", "tab | Shop | 2"}));
  EXPECT_EQ(Kelvorin::KelvorinAnalytics::Flatten({}), "");
}

TEST_F(AnalyticsManagerTest, PurchasesAndRestorationsTakeTheirRoutes) {
  manager->SetValues(true);
  const Kelvorin::PurchasedProduct product{"gems_100", 1.99, "USD", "receipt-77"};
  manager->PurchaseReceived(product);
  EXPECT_EQ(LogCount("Analytics sendEvent Inapp_Bought, type: gems_100"), 1);
  manager->PurchaseRestored(product);
  manager->PurchaseFailed(product);
  EXPECT_EQ(Native(),
            (std::vector<std::string>{"inapp_purchased | receipt-77 | {price: 1.99, currency: USD}",
                                      "inapp_restored | receipt-77", "inapp_purchase_failed | receipt-77"}));
  EXPECT_EQ(LogCount("Analytics sendEvent inapp_"), 0);  // only the native analytics hears of these
}

TEST_F(AnalyticsManagerTest, WithoutConsentOnlyTheNativeAnalyticsRunsAndOptOutReachesTheQueue) {
  manager->SetValues(false);
  ASSERT_EQ(KelvApplication::InitCalls().size(), 1u);
  EXPECT_FALSE(KelvApplication::InitCalls()[0].allowPersonalized);
  manager->SetOptOut(false);
  auto* amplitude = dynamic_cast<Kelvorin::DummyAnalytics*>(
      Kelvorin::AnalyticsFactory::GetWrapperFor(AnalyticsNetwork::Amplitude));
  ASSERT_NE(amplitude, nullptr);
  EXPECT_FALSE(amplitude->CollectsData());
  EXPECT_EQ(Kelvorin::AnalyticsFactory::GetWrapperFor(AnalyticsNetwork::Kochava),
            Kelvorin::AnalyticsFactory::GetWrapperFor(AnalyticsNetwork::Tenjin));  // the shared dummy
  EXPECT_EQ(Kelvorin::AnalyticsFactory::GetWrapperForImpressionLevel(AnalyticsNetwork::Facebook), nullptr);
}

TEST_F(AnalyticsManagerTest, TheFacadeKeepsTheLastOfARepeatedPropertyAndAnEmptyReferrer) {
  auto* kit = engine::GameObject::Create("KelvorinPlugin")->AddComponent<Kelvorin::KelvorinPlugin>();
  kit->Analytics()->SetValues(true);
  // A repeated name is the caller's slip: warned, the last value kept, nothing thrown.
  EXPECT_NO_THROW(kit->SetUserProperties({{"level", 3}, {"money", 10.5}, {"level", 4}}));
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "the property level is given twice"), 1);
  EXPECT_EQ(kit->GetReferrer(), "");  // none known: empty, never null
  kit->SendEvent("no_targets", AnalyticsParameters{{"k", true}}, {});
  EXPECT_EQ(LogCount("Analytics sendEvent no_targets, k: True"), 1);  // to Amplitude only
}

}  // namespace
