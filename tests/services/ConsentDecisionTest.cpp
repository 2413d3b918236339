/*
 * Boots the kit from prepared inputs and checks which consent it settles on and what follows from
 * that. A stored record, a native answer, the SIM country or the consent server decides whether
 * the player sees pages; the outcome is then read from the stored record, the queue of analytics
 * networks and the native events. Inputs must be in place before Boot(), since the decision begins
 * there. The first test goes through the sources, the others through a denial that comes too
 * early, a change of mind after the start, and templates with parts missing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/io/Json.h"
#include "foundation/KelvorinLocator.h"
#include "platform/KelvApplication.h"
#include "services/AnalyticsManager.h"
#include "services/DummyAnalytics.h"
#include "services/KelvorinConsentDialogData.h"
#include "services/KelvorinDialog.h"
#include "services/SettingsSDK.h"
#include "services/UserPrivacy.h"
#include "tests/services/KitWorld.h"
#include "tests/support/RefusingPort.h"

namespace {

using Kelvorin::AnalyticsNetwork;
using Kelvorin::KelvorinConsentDialog;
using Net = std::vector<AnalyticsNetwork>;

// Compared as a whole with the queue, so the order counts too.
const Net kAll = {AnalyticsNetwork::Amplitude, AnalyticsNetwork::Kelvorin, AnalyticsNetwork::Facebook,
                  AnalyticsNetwork::Firebase, AnalyticsNetwork::AppsFlyer};
// What remains without permission for personalisation: one network, whatever the reason for the
// refusal.
const Net kNativeOnly = {AnalyticsNetwork::Kelvorin};

// Must equal the stored text to the last character: the same order of keys, no spaces, and null
// without quotes when there is no country. The age is 0 in all records of these tests.
std::string Record(int ask, bool personalized, bool underLaw, const char* country) {
  return std::string(R"({"AskState":)") + std::to_string(ask) + R"(,"ShowPersonalized":)" +
         (personalized ? "true" : "false") + R"(,"UnderLaw":)" + (underLaw ? "true" : "false") +
         R"(,"UserAge":0,"Country":)" + (country ? "\"" + std::string(country) + "\"" : "null") + "}";
}
const std::string kFresh = Record(0, false, false, nullptr);  // made at start, kept when nothing answers

class ConsentDecisionTest : public mvtest::KitWorld {
 protected:
  // Boots the first scene and plays a player who accepts the policy and allows personalisation, until
  // the kit has started; returns the pages shown, in order.
  std::vector<std::string> RunAccepting(float dt) {
    Kelvorin::KelvorinPlugin* kit = Boot();
    EXPECT_NE(kit, nullptr);
    std::vector<std::string> pages;
    // The dialog is looked up anew on each pass, because it is gone once the flow has ended. An
    // answered page has to close: if it stayed open it would be answered and listed again, and the
    // comparison of pages would fail.
    bool started = PumpUntil(
        [&] {
          if (auto* d = engine::FindObjectOfType<KelvorinConsentDialog>()) {
            if (d->PolicyPage() && d->PolicyPage()->activeSelf()) {
              pages.push_back("policy");
              d->OnPolicyAccepted();
            } else if (d->PersonalizationPage() && d->PersonalizationPage()->activeSelf()) {
              pages.push_back("personalization");
              d->OnPersonalDataAllowed();
            }
          }
          // The kit is tested for null because the EXPECT above does not stop the function.
          return kit && kit->IsInited();
        },
        30, dt);
    EXPECT_TRUE(started);
    return pages;
  }
};

TEST_F(ConsentDecisionTest, DecisionTree) {
  // None means that the row needs no server, Refused a port that turns connections away, Late an
  // answer after the limit, and ErrorPage an HTTP error whose text looks like an answer.
  enum class Server { None, Answer, Refused, Late, ErrorPage };
  // The first fields are the inputs, from `record` on come the expectations. `source` is the
  // origin of the country, empty when a stored record or a native answer settled the matter.
  struct Row {
    const char* name;
    std::optional<std::string> stored;
    const char* native;  // preset native answer, or null
    const char* sim;     // SIM country, or null
    Server server;
    const char* body;
    std::string record;
    const char* source;
    std::vector<std::string> pages;
    Net queue;
    std::vector<std::string> nativeEvents;
  };
  const std::vector<std::string> both = {"policy", "personalization"};
  // The server answers 1 for under the law or 0 for not, with a country after a comma if it knows
  // one. Outside the law personalisation is granted without pages; under it both pages come first.
  // A server country is put in capitals ("de" becomes "DE"), while a SIM country is stored as
  // given. "1,<script>" keeps the 1 and loses only the country. When no usable answer comes, the
  // fresh record stays and only the native network is queued, so silence is never taken for
  // consent.
  const std::vector<Row> rows = {
      {"stored PolicyAccepted",
       Record(1, false, true, "DE"),
       nullptr,
       nullptr,
       Server::None,
       "",
       Record(2, true, true, "DE"),
       "",
       {"personalization"},
       kAll,
       {}},
      {"stored PersonalizationAnswered",
       Record(2, false, true, "FR"),
       nullptr,
       nullptr,
       Server::None,
       "",
       Record(2, false, true, "FR"),
       "",
       {},
       kNativeOnly,
       {}},
      {"stored AgeAnswered",
       Record(3, true, true, "IT"),
       nullptr,
       nullptr,
       Server::None,
       "",
       Record(3, true, true, "IT"),
       "",
       {},
       kAll,
       {}},
      {"stored out of range",
       Record(7, true, true, "IT"),
       nullptr,
       nullptr,
       Server::Answer,
       "0",
       Record(2, true, false, nullptr),
       "ip",
       {},
       kAll,
       {"enable_pers"}},
      {"native 1",
       std::nullopt,
       "1",
       nullptr,
       Server::None,
       "",
       Record(2, true, true, nullptr),
       "",
       {},
       kAll,
       {}},
      {"native 2",
       std::nullopt,
       "2",
       nullptr,
       Server::None,
       "",
       Record(2, false, true, nullptr),
       "",
       {},
       kNativeOnly,
       {}},
      {"SIM fr",
       std::nullopt,
       nullptr,
       "fr",
       Server::None,
       "",
       Record(2, true, true, "fr"),
       "sim",
       both,
       kAll,
       {"show_pers", "enable_pers"}},
      {"SIM GB, as devices write UK",
       std::nullopt,
       nullptr,
       "gb",
       Server::None,
       "",
       Record(2, true, true, "gb"),
       "sim",
       both,
       kAll,
       {"show_pers", "enable_pers"}},
      {"SIM blank falls back",
       std::nullopt,
       nullptr,
       " ",
       Server::Answer,
       "0,US",
       Record(2, true, false, "US"),
       "ip",
       {},
       kAll,
       {"enable_pers"}},
      {"server 1,de",
       std::nullopt,
       nullptr,
       nullptr,
       Server::Answer,
       "1,de",
       Record(2, true, true, "DE"),
       "ip",
       both,
       kAll,
       {"show_pers", "enable_pers"}},
      {"server 0",
       std::nullopt,
       nullptr,
       nullptr,
       Server::Answer,
       "0",
       Record(2, true, false, nullptr),
       "ip",
       {},
       kAll,
       {"enable_pers"}},
      {"server unreachable",
       std::nullopt,
       nullptr,
       nullptr,
       Server::Refused,
       "",
       kFresh,
       "locale",
       {},
       kNativeOnly,
       {"disable_pers"}},
      {"server 6 s late",
       std::nullopt,
       nullptr,
       nullptr,
       Server::Late,
       "1,DE",
       kFresh,
       "locale",
       {},
       kNativeOnly,
       {"disable_pers"}},
      {"server 503 with a page",
       std::nullopt,
       nullptr,
       nullptr,
       Server::ErrorPage,
       "1,DE",
       kFresh,
       "locale",
       {},
       kNativeOnly,
       {"disable_pers"}},
      {"server 200 with a page",
       std::nullopt,
       nullptr,
       nullptr,
       Server::Answer,
       "<html><body>1, welcome to the hotel network</body></html>",
       kFresh,
       "locale",
       {},
       kNativeOnly,
       {"disable_pers"}},
      {"server 1,<script>",
       std::nullopt,
       nullptr,
       nullptr,
       Server::Answer,
       "1,<script>",
       Record(2, true, true, nullptr),
       "ip",
       both,
       kAll,
       {"show_pers", "enable_pers"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    engine::Engine::Init(
        {.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
    // Init keeps the data folder, so the preferences and the native store of the row before are
    // removed by hand. Otherwise its answer would decide this row.
    engine::PlayerPrefs::DeleteAll();
    std::filesystem::remove(dataDir / Platform::KelvApplication::kStoreFile);
    engine::SceneManager::SetBuildList({"Scenes/First", "Scenes/Game"});
    // The inputs are set after Init and the clean-up, which would wipe them, and before the boot,
    // which reads them.
    if (row.stored) StoreRecord(*row.stored);
    if (row.native) engine::Settings::Set("KelvorinNativeConsent", row.native);
    if (row.sim) engine::Settings::Set("KelvorinSimCountry", row.sim);
    std::optional<mvtest::EuServer> server;
    // Made for each row but used by one; it lives to the end of the row, so the port goes on
    // refusing while the kit runs.
    mvtest::RefusingPort refusing;
    float dt = 1.f / 1000;  // virtual time runs slowly, so real answers beat the 5 s limit
    switch (row.server) {
      case Server::None:
        break;
      case Server::Answer:
        server.emplace(row.body).Use();
        break;
      case Server::Refused:
        engine::Settings::Set(KelvorinConsentDialog::settingApiUrl,
                              "https://127.0.0.1:" + std::to_string(refusing.Port()));
        break;
      case Server::Late:
        server.emplace(row.body).Use();
        // 6 s is beyond the limit of 5 s, so the answer the server does have must not count.
        server->Server().SetDelay(6);
        dt = 1.f / 60;  // nothing answers: let virtual time reach the limit quickly
        break;
      case Server::ErrorPage:
        server.emplace(row.body).Use();
        // The page contains "1,DE" on purpose: code that read the text without looking at the
        // status would take it for an answer.
        server->Server().FailNext(503, 1, "<html><body>1,DE maintenance</body></html>");
        break;
    }

    // Plays the whole flow; everything below reads what it left behind.
    EXPECT_EQ(RunAccepting(dt), row.pages);
    EXPECT_EQ(StoredRecord(), row.record);
    EXPECT_EQ(KelvorinConsentDialog::CountrySource, row.source);
    EXPECT_EQ(Kelvorin::SettingsSDK::GetAnalyticsNetworksQueue(), row.queue);
    std::vector<std::string> events;
    for (const auto& e : Platform::KelvApplication::LoggedEvents()) events.push_back(e.name);
    EXPECT_EQ(events, row.nativeEvents);
    EXPECT_EQ(engine::FindObjectOfType<KelvorinConsentDialog>(true), nullptr);  // the flow has ended
    // Stopped before the next row starts its own engine and perhaps its own server.
    if (server) server->Server().Stop();
  }
}

TEST_F(ConsentDecisionTest, DenyBeforeThePagesDelayDoesNothing) {
  // The policy is already accepted, so the personalisation page opens at once. The record says
  // personalised, so a denial that took effect too early would be seen in it.
  StoreRecord(Record(1, true, true, "DE"));
  // Only the variant whose deny shows late.
  engine::JsonDocument tpl;
  ASSERT_TRUE(engine::Json::Parse(ShippedAsset("Resources/GDPR/ConsentDialog.json"), tpl));
  auto& pages = tpl["gameObject"]["components"][0]["personalizationDialogs"];
  ASSERT_EQ(pages.Size(), 2u);
  // The template ships two variants and the test needs the second, so the first is removed and no
  // choice is left. The size is asserted before, as erasing from a shorter list would be an error.
  pages.Erase(pages.Begin());
  WriteAsset("Resources/GDPR/ConsentDialog.json", engine::Json::Write(tpl));

  Kelvorin::KelvorinPlugin* kit = Boot();
  auto* dialog = engine::FindObjectOfType<KelvorinConsentDialog>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->PersonalizationPage() && dialog->PersonalizationPage()->activeSelf());
  EXPECT_EQ(KelvorinConsentDialog::PersonalizationVariantName, "PersonalizationDelayedDeny");
  auto* tapToDeny = dialog->PersonalizationPage()->transform()->Find("TapToDeny");
  ASSERT_NE(tapToDeny, nullptr);
  EXPECT_FALSE(tapToDeny->gameObject()->activeSelf());

  Frames(60);  // 1 s of the page's 3 s
  dialog->OnPersonalDataDenied();
  Step();
  // The early denial is ignored completely: the kit still waits and the record is unchanged.
  EXPECT_FALSE(kit->IsInited());
  EXPECT_EQ(StoredRecord(), Record(1, true, true, "DE"));

  // 3.5 s have passed by now, more than the page's 3 s, and the button for denying is there.
  Frames(150);
  EXPECT_TRUE(tapToDeny->gameObject()->activeSelf());
  dialog->OnPersonalDataDenied();
  // No frame is needed: the accepted denial ends the flow and starts the kit within the call. Law
  // and country are kept in the record.
  EXPECT_TRUE(kit->IsInited());
  EXPECT_EQ(StoredRecord(), Record(2, false, true, "DE"));
  EXPECT_EQ(Kelvorin::SettingsSDK::GetAnalyticsNetworksQueue(), kNativeOnly);
}

TEST_F(ConsentDecisionTest, AResetAfterStartUpAsksForARestartOnceAndWithdrawsAtOnce) {
  StoreRecord(Record(2, true, false, "US"));
  Kelvorin::KelvorinPlugin* kit = Boot();
  ASSERT_TRUE(kit->IsInited());
  ASSERT_TRUE(StepUntil([&] { return GameLoaded(); }, 400));
  // The start-up writes this line once. It is counted again after the denial to show that the
  // start-up did not run a second time.
  ASSERT_EQ(LogCount("Init SDK without ADS!"), 1);

  kit->ResetConsent();
  auto* dialog = engine::FindObjectOfType<KelvorinConsentDialog>();
  ASSERT_NE(dialog, nullptr);
  // A reset goes straight to the question about personalisation; the accepted policy is not asked
  // for again.
  EXPECT_FALSE(dialog->PolicyPage()->activeSelf());
  ASSERT_TRUE(dialog->PersonalizationPage()->activeSelf());
  Frames(240);  // past any deny delay
  dialog->OnPersonalDataDenied();
  Step();

  // One box, the start-up not run again, and the started services stop collecting now.
  auto boxes = engine::FindObjectsOfType<Kelvorin::KelvorinDialog>(true);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->header->text(), "Consent was changed");
  EXPECT_EQ(boxes[0]->text->text(), "Please restart game to apply changes.");
  EXPECT_EQ(boxes[0]->button->text(), "OK");
  EXPECT_EQ(LogCount("Init SDK without ADS!"), 1);
  // The queue still holds the networks of this start. The withdrawal reaches the running services
  // through their wrappers instead, and the privacy data and the stored record change at once.
  EXPECT_EQ(Kelvorin::SettingsSDK::GetAnalyticsNetworksQueue(), kAll);
  EXPECT_FALSE(Kelvorin::KelvorinLocator::UserPrivacyData().canShowPersonalizedAds());
  EXPECT_EQ(StoredRecord(), Record(2, false, false, "US"));
  // Only the dummy wrappers can be asked here whether they collect, so the others are passed over.
  for (auto* w : kit->Analytics()->Wrappers())
    if (auto* dummy = dynamic_cast<Kelvorin::DummyAnalytics*>(w)) {
      EXPECT_FALSE(dummy->CollectsData());
    }
  Frames(30);
  // The box only asks for a restart; the player stays in the game scene.
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Game");
}

TEST_F(ConsentDecisionTest, TheFlowAlwaysEnds) {
  // Each template breaks the flow at another point: no dialog at all, no personalisation page
  // after the policy, and no policy page to begin with.
  struct Case {
    const char* name;
    std::string tpl;  // the consent template's text; empty: no template
  } cases[] = {
      {"no template", ""},
      {"no variant pages", R"({"gameObject": {"name": "ConsentDialog", "components": [
           {"type": "Kelvorin.KelvorinConsentDialog", "privacyDialog": 2, "personalizationDialogs": []}],
           "children": [{"name": "PolicyPage", "id": 2, "active": false}]}})"},
      {"no policy page", R"({"gameObject": {"name": "ConsentDialog", "components": [
           {"type": "Kelvorin.KelvorinConsentDialog"}]}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine::Init(
        {.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
    engine::PlayerPrefs::DeleteAll();
    engine::SceneManager::SetBuildList({"Scenes/First", "Scenes/Game"});
    engine::Settings::Set("KelvorinSimCountry", "DE");  // under the law: pages are needed
    // The assets folder is shared by the cases, so the file of the one before has to go, above all
    // for a case without a template.
    std::filesystem::remove(assetsDir / "Resources/GDPR/ConsentDialog.json");
    if (!c.tpl.empty()) WriteAsset("Resources/GDPR/ConsentDialog.json", c.tpl);
    Kelvorin::KelvorinPlugin* kit = Boot();
    auto* dialog = engine::FindObjectOfType<KelvorinConsentDialog>();
    // Each step is tested for null, because depending on the template the dialog or its page does
    // not exist. Only the second case has a policy page to accept.
    if (dialog && dialog->PolicyPage() && dialog->PolicyPage()->activeSelf()) dialog->OnPolicyAccepted();
    // The kit starts even though the question was never answered, and does so as if
    // personalisation had been refused.
    EXPECT_TRUE(kit->IsInited());
    EXPECT_FALSE(Kelvorin::KelvorinLocator::UserPrivacyData().canShowPersonalizedAds());
    EXPECT_EQ(Kelvorin::SettingsSDK::GetAnalyticsNetworksQueue(), kNativeOnly);
    EXPECT_TRUE(StepUntil([&] { return GameLoaded(); }, 400));
    // Exactly one error: the gap is reported, but not once for every missing page.
    EXPECT_EQ(LogCount(engine::LogLevel::Error, "going on without consent answers"), 1);
  }
}

}  // namespace
