/*
 * Checks which analytics records reach the server after the player allows personal data, denies
 * it, or has collection switched off later. Run loads the first scene, answers the consent pages
 * and plays on into the game scene; the test then calls the kit, and Send flushes the clients and
 * waits for the replies. Held reads the server after that, because records still queued in a
 * client would be missed.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Application.h"
#include "engine/io/Http.h"
#include "engine/io/Json.h"
#include "engine/io/Settings.h"
#include "platform/AnalyticsClient.h"
#include "platform/AppAnalyticsClient.h"
#include "platform/KelvApplication.h"
#include "platform/ProductAnalyticsClient.h"
#include "services/KelvorinConsentDialog.h"
#include "services/KelvorinPlugin.h"
#include "tests/support/CollectorServer.h"
#include "tests/support/World.h"

namespace {

using Kelvorin::KelvorinConsentDialog;

// Runs of the game's first scene under the EU law against the stand-in server, whose collector takes what
// the four analytics services send; the player answers the consent pages.
class AnalyticsCollectorRunTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    server = std::make_unique<mvtest::CollectorServer>(
        mvtest::CollectorServer::Options{.tls = true, .euCountry = "DE"});
  }
  void TearDown() override {
    server.reset();
    WorldTest::TearDown();
  }

  // One run to the game scene with the player's answer, then a few seconds of play.
  void Run(bool allow) {
    engine::Engine::Init({.dataPath = dataDir.string(), .virtualClock = true});
    engine::Assets::SetRoot(MV_SOURCE_ASSETS);
    // The consent address and the collector's settings go in before the scene loads, since loading
    // it brings up the dialog and the kit that use them.
    engine::Settings::Set(KelvorinConsentDialog::settingApiUrl, server->Url(""));
    server->Use();
    ASSERT_TRUE(engine::SceneManager::LoadScene(0).IsValid());
    ASSERT_TRUE(PumpUntil(
        [&] {
          // The condition plays the user as well as testing: on each pump it looks for the dialog
          // afresh and answers the page that is active, the policy page first. The pages are
          // checked for null before use.
          if (auto* d = engine::FindObjectOfType<KelvorinConsentDialog>()) {
            if (d->PolicyPage() && d->PolicyPage()->activeSelf())
              d->OnPolicyAccepted();
            else if (d->PersonalizationPage() && d->PersonalizationPage()->activeSelf())
              allow ? d->OnPersonalDataAllowed() : d->OnPersonalDataDenied();
          }
          // The wait ends on the kit's own state, not on the dialog closing, so the kit exists and
          // is initialised when the run goes on.
          auto* kit = Kelvorin::KelvorinPlugin::Current();
          return kit && kit->IsInited();
        },
        30, 1.f / 500));
    ASSERT_TRUE(StepUntil([] { return engine::SceneManager::GetActiveScene().name() == "Game"; }, 600));
    Frames(180);  // the services' own events, a second or two after their start
  }
  // Pauses the game, which sends what is queued, and waits until the collector answered.
  void Send() {
    engine::Application::SetPaused(true);
    engine::Application::SetPaused(false);
    // Both counts must be 0 at once: a request that has finished can still have its callback
    // queued for the main thread.
    ASSERT_TRUE(
        PumpUntil([] { return engine::Http::InFlight() == 0 && engine::MainThread::Pending() == 0; }));
    Frames(2);
  }
  // What the collector holds for this device from `service`, as "kind name" lines.
  std::vector<std::string> Held(const std::string& service) {
    // Product analytics files its records under an id of its own. Asking with the wrong id would
    // give an empty list, which the test without consent would take for success.
    const std::string device = service == "product-analytics"
                                   ? Platform::ProductAnalyticsClient::Instance().DeviceId()
                                   : engine::Application::deviceUniqueIdentifier();
    std::vector<std::string> out;
    // A record without a name leaves the space at the end, hence lines such as "start " and
    // "activate_app ".
    for (const auto& record : server->Held(service, device)) out.push_back(record.kind + " " + record.name);
    return out;
  }
  static bool Has(const std::vector<std::string>& held, const std::string& line) {
    return std::find(held.begin(), held.end(), line) != held.end();
  }

  std::unique_ptr<mvtest::CollectorServer> server;
};

TEST_F(AnalyticsCollectorRunTest, WithConsentEachServiceReportsItsStartAndProperties) {
  Run(true);
  Kelvorin::KelvorinPlugin::Current()->SetUserProperty("level", 4);
  Send();
  const auto product = Held("product-analytics");
  EXPECT_TRUE(Has(product, "user_property session_id")) << ::testing::PrintToString(product);
  EXPECT_TRUE(Has(product, "user_property level"));
  EXPECT_FALSE(Has(product, "event session_start"));  // the client's own session events are off
  const auto attribution = Held("attribution");
  EXPECT_TRUE(Has(attribution, "start ")) << ::testing::PrintToString(attribution);
  EXPECT_TRUE(Has(attribution, "event app_launch"));
  EXPECT_TRUE(Has(Held("social"), "activate_app "));
  EXPECT_TRUE(Has(Held("app-analytics"), "user_property level"));
}

TEST_F(AnalyticsCollectorRunTest, WithoutConsentOnlyTheNativeLibraryHearsAnything) {
  Run(false);
  Kelvorin::KelvorinPlugin::Current()->SetUserProperty("level", 4);
  // Addressed to the native library alone, to show that a refusal does not silence it.
  Kelvorin::KelvorinPlugin::Current()->SendEvent("level_up", Kelvorin::AnalyticsNetwork::Kelvorin);
  Send();
  for (const char* service : {"product-analytics", "attribution", "social", "app-analytics"})
    EXPECT_TRUE(Held(service).empty()) << service << ": " << ::testing::PrintToString(Held(service));
  // Held looks only under this device's ids; the server's total also catches a record sent under
  // another one.
  EXPECT_EQ(server->StoredRecords(), 0u);
  // Asserted rather than expected, because back() on an empty list is undefined.
  ASSERT_FALSE(Platform::KelvApplication::LoggedEvents().empty());
  EXPECT_EQ(Platform::KelvApplication::LoggedEvents().back().name, "level_up");
}

TEST_F(AnalyticsCollectorRunTest, CollectionSwitchedOffMidRunSendsNothingAfterwards) {
  Run(true);
  Send();
  std::map<std::string, size_t> before;
  // Taken straight after a Send, when nothing is queued, so a later rise can only come from what
  // follows the opt-out.
  for (const std::string& service : mvtest::CollectorServer::Services())
    before[service] = Held(service).size();
  auto* kit = Kelvorin::KelvorinPlugin::Current();
  kit->OptOutOfCollection();
  kit->SetUserProperty("level", 5);
  // A property, an event named for all four networks and advert revenue take separate ways through
  // the kit, and each must stay shut.
  kit->SendEvent("after_opt_out", Kelvorin::AnalyticsParameters{},
                 std::vector{Kelvorin::AnalyticsNetwork::Amplitude, Kelvorin::AnalyticsNetwork::AppsFlyer,
                             Kelvorin::AnalyticsNetwork::Facebook, Kelvorin::AnalyticsNetwork::Firebase});
  kit->CallOnImpressionDataUpdate("interstitial", "admob", 0.02, "USD", "af_interstitial", "{}");
  Frames(6 * 60);  // a periodic send included
  Send();
  for (const std::string& service : mvtest::CollectorServer::Services())
    EXPECT_EQ(Held(service).size(), before[service]) << service;
}

}  // namespace
