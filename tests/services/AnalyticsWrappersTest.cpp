/*
 * Starts the analytics wrappers over the platform clients and checks what each client recorded,
 * what was logged and what the preferences keep. A test starts the services with StartAll(), or
 * one wrapper with its Init(), then sends through the manager or the wrapper and reads the
 * client's records back. Order matters in a start: networks are queued before consent is given,
 * and the workers finish before frames run, because the wrappers' own events follow only after
 * some game time. NextRun() rebuilds the engine over the same data folder, which tells what
 * happens once per run from what happens once per device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "engine/time/Clock.h"
#include "engine/time/Task.h"
#include "platform/AppAnalyticsClient.h"
#include "platform/AttributionClient.h"
#include "platform/ProductAnalyticsClient.h"
#include "platform/SocialClient.h"
#include "services/AmplitudeAnalytics.h"
#include "services/AnalyticsFactory.h"
#include "services/AnalyticsManager.h"
#include "services/AnalyticsWrapperSupport.h"
#include "services/AppsflyerAnalytics.h"
#include "services/CurrencyConverter.h"
#include "services/FacebookAnalytics.h"
#include "services/FirebaseAnalytics.h"
#include "services/KelvorinAds.h"
#include "services/KelvorinIDSettings.h"
#include "services/KelvorinPlugin.h"
#include "services/SettingsSDK.h"
#include "tests/support/World.h"

namespace {

using Kelvorin::AnalyticsFactory;
using Kelvorin::AnalyticsNetwork;
using Kelvorin::AnalyticsParameters;
using Kelvorin::AnalyticsWrapperSupport;
using Platform::ClientRecord;

// Keeps the order of sending, so back() is the latest record of that kind. The default leaves out
// user properties, purchases and revenue, which the clients keep in the same list under other
// kinds.
std::vector<std::string> Names(const std::vector<ClientRecord>& records, const std::string& kind = "event") {
  std::vector<std::string> out;
  for (const auto& r : records)
    if (r.kind == kind) out.push_back(r.name);
  return out;
}

// Matches whole names only, so "retention_1" does not count "retention_10". Zero is a usual
// expectation here: it shows that nothing of that name was sent.
int Count(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// Gives the first entry of that name, or null when there is none. The pointer leads into the
// caller's list and holds only as long as that record does.
const Platform::ClientValue* Find(const Platform::ClientProperties& properties, const std::string& name) {
  for (const auto& [k, v] : properties)
    if (k == name) return &v;
  return nullptr;
}

// The kit object (for its delayed calls) and the id settings with a key for every service; each wrapper
// is started by the test itself.
class AnalyticsWrappersTest : public mvtest::WorldTest {
 protected:
  // The ids are in place before StartKit() creates the components, here and in NextRun(), so no
  // part of the kit can start with keys missing.
  void SetUp() override {
    WorldTest::SetUp();
    WriteAsset("Resources/KelvorinIDSettings.json",
               R"({"type": "Kelvorin.KelvorinIDSettings", "JsonString": ""})");
    UseIds(kAllIds);
    StartKit();
  }
  // Static so that NextRun() can use it as its default argument; a non-static member could not
  // serve there.
  static constexpr const char* kAllIds =
      R"({"amplitude": "amp-key", "appsflyer_key": "af-app", "appsflyer_dev": "af-dev", "facebook_app_id": "fb-app"})";
  // The argument is pasted in as a JSON object, not as a quoted string, so it must be valid JSON
  // by itself.
  void UseIds(const std::string& params) {
    engine::Settings::Set(Kelvorin::KelvorinIDSettings::settingJson, R"({"params": )" + params + "}");
  }
  // Renews `manager` too: after a NextRun() the old pointer would lead to an object of the engine
  // state before it.
  void StartKit() {
    auto* go = engine::GameObject::Create("KelvorinPlugin");
    go->AddComponent<Kelvorin::KelvorinAds>();
    manager = go->AddComponent<Kelvorin::AnalyticsManager>();
    go->AddComponent<Kelvorin::KelvorinPlugin>();
  }
  // A new run on the same device: preferences and data folder kept, every object and static anew.
  void NextRun(const std::string& ids = kAllIds) {
    // Saved before Init, so that the new run finds what this one set, such as the first-open
    // stamps and the marks of events already sent.
    engine::PlayerPrefs::Save();
    engine::Engine::Init(
        {.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
    UseIds(ids);
    StartKit();
  }
  // Asks the factory each time instead of keeping the pointer, because NextRun() replaces the
  // wrappers. The cast gives null when the network is served by a wrapper of another type.
  template <class W> W* Wrapper(AnalyticsNetwork n) {
    return dynamic_cast<W*>(AnalyticsFactory::GetWrapperFor(n));
  }
  Kelvorin::AmplitudeAnalytics* Amplitude() {
    return Wrapper<Kelvorin::AmplitudeAnalytics>(AnalyticsNetwork::Amplitude);
  }
  Kelvorin::AppsflyerAnalytics* AppsFlyer() {
    return Wrapper<Kelvorin::AppsflyerAnalytics>(AnalyticsNetwork::AppsFlyer);
  }
  Kelvorin::FacebookAnalytics* Facebook() {
    return Wrapper<Kelvorin::FacebookAnalytics>(AnalyticsNetwork::Facebook);
  }
  Kelvorin::FirebaseAnalytics* Firebase() {
    return Wrapper<Kelvorin::FirebaseAnalytics>(AnalyticsNetwork::Firebase);
  }
  // Starts the four services through the fan-out, as the kit does with consent, and waits for their own
  // events.
  void StartAll() {
    for (auto n : {AnalyticsNetwork::Amplitude, AnalyticsNetwork::Facebook, AnalyticsNetwork::Firebase,
                   AnalyticsNetwork::AppsFlyer})
      Kelvorin::SettingsSDK::AddToAnalyticsNetworkQueue(n);
    // Comes after the queue is filled: the networks to start are taken from it, and true stands
    // for the player's consent.
    manager->SetValues(true);
    // The dependency check's worker is done; its outcome reaches the wrapper in the next frame. Own events
    // then go out between 1 and 1.6 s of game time after this call.
    engine::Tasks::WaitForWorkers();
    // 150 frames at 60 a second are 2.5 s, well past the 1.6 s by which the last of the own events
    // is out. Tests that compare whole lists rely on nothing arriving later.
    Frames(150);
  }
  // This and the three below return the client's own growing list, not a copy. A reference to one
  // record should be used before the next send, which may move the records in memory.
  static const std::vector<ClientRecord>& Product() {
    return Platform::ProductAnalyticsClient::Instance().Records();
  }
  static const std::vector<ClientRecord>& Attribution() {
    return Platform::AttributionClient::Instance().Records();
  }
  static const std::vector<ClientRecord>& Social() { return Platform::SocialClient::Instance().Records(); }
  static const std::vector<ClientRecord>& App() { return Platform::AppAnalyticsClient::Instance().Records(); }

  Kelvorin::AnalyticsManager* manager = nullptr;
};

// One call goes to both networks, which shows that the cut belongs to the attribution wrapper: it
// sends 45 characters while the product client gets all 50.
TEST_F(AnalyticsWrappersTest, LongNamesAreCutForAttributionAndPropertiesBetweenCharacters) {
  StartAll();
  const std::string fifty(50, 'n');
  manager->SendEvent(fifty, std::vector{AnalyticsNetwork::AppsFlyer, AnalyticsNetwork::Amplitude});
  EXPECT_EQ(Count(Names(Attribution()), std::string(45, 'n')), 1);
  EXPECT_EQ(Count(Names(Product()), fifty), 1);

  // Cut after 45, 24 and 36 characters, never inside one: each "é" is two bytes, "€" three.
  const std::string accented = std::string(44, 'a') + "éé€";
  // 47 characters in 51 bytes. The 45th character is the first "é", so 46 bytes must remain; a cut
  // after 45 bytes would leave half of it.
  manager->SendEvent(accented, AnalyticsNetwork::AppsFlyer);
  EXPECT_EQ(Names(Attribution()).back(), std::string(44, 'a') + "é");
  // The name has 25 characters and keeps 24, which is 26 bytes; the value has 37 and keeps 36,
  // which is 37 bytes. Both limits are passed in a single call.
  manager->SetUserProperty(std::string(23, 'p') + "€€", std::string(35, 'v') + "éé");
  const ClientRecord& property = App().back();
  EXPECT_EQ(property.name, std::string(23, 'p') + "€");
  EXPECT_EQ(std::get<std::string>(property.properties[0].second), std::string(35, 'v') + "é");
  // The helper alone: empty text, text shorter than the limit, 2 of 4 three-byte characters (6 of
  // 12 bytes), and a four-byte character that counts as one, so "a" and that character fill a
  // limit of 2.
  for (const auto& [text, n, cut] : std::vector<std::tuple<std::string, size_t, std::string>>{
           {"", 3, ""}, {"ab", 3, "ab"}, {"€€€€", 2, "€€"}, {"a\xF0\x9F\x98\x80z", 2, "a\xF0\x9F\x98\x80"}})
    EXPECT_EQ(AnalyticsWrapperSupport::CutToCharacters(text, n), cut) << text;
}

TEST_F(AnalyticsWrappersTest, AttributionRefusesItsOwnEventsFromCallersAndSendsItsLaunchOncePerRun) {
  StartAll();
  // Both spellings of the retention event are refused, and so are the tiers of the rewarded
  // milestones. The wrapper sends these itself, and a caller's copy would count them twice.
  for (const char* own : {"app_launch", "first_open", "retention_1", "retention1", "rew_20", "rew_300"})
    manager->SendEvent(own, std::string("x"), AnalyticsNetwork::AppsFlyer);
  EXPECT_EQ(
      LogCount(engine::LogLevel::Warning, "Event app_launch already implemented in AF analytics. Skip call."),
      1);
  // The shorter text matches the warnings of all six names, the one checked above included.
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "already implemented in AF analytics"), 6);
  manager->SendEvent("rew_2", AnalyticsNetwork::AppsFlyer);  // not a tier: the game may send it
  // Comparing the whole list also shows that none of the six refused names got through.
  EXPECT_EQ(Names(Attribution()), (std::vector<std::string>{"app_launch", "rew_2"}));
  // Two more seconds of frames give a repeated launch event the time to appear.
  Frames(120);
  EXPECT_EQ(Count(Names(Attribution()), "app_launch"), 1);
  // The client's records start empty in the new run, so the single launch found afterwards belongs
  // to that run.
  NextRun();
  StartAll();
  EXPECT_EQ(Names(Attribution()), (std::vector<std::string>{"app_launch"}));
}

TEST_F(AnalyticsWrappersTest, TheReturnEventGoesOutOnlyOnTheDayAfterTheFirstOpen) {
  // The cases sit on both edges of the second day: from 86400 s after the first open up to, but
  // not including, 172800 s.
  struct Case {
    int64_t after;
    int returns;
  } cases[] = {{86399, 0}, {86400, 1}, {172799, 1}, {172800, 0}};
  // 200000 s back is further than the longest case of 172800 s, so every simulated moment lies
  // before the time read here.
  const int64_t s = AnalyticsWrapperSupport::StampNow() - 200000;
  const double firstOpen = 1262304000.0 + static_cast<double>(s);  // the stamp as a device time
  for (const auto& c : cases) {
    NextRun();
    // Clears the marks of the case before. Without this the event sent at 86400 s would hold back
    // the one expected at 172799 s. The stamps are written afterwards, and before StartAll() makes
    // the wrappers read them.
    engine::PlayerPrefs::DeleteAll();
    for (const char* key :
         {Kelvorin::AppsflyerAnalytics::firstOpenPrefs, Kelvorin::FacebookAnalytics::firstOpenPrefs,
          Kelvorin::FirebaseAnalytics::firstOpenPrefs})
      engine::PlayerPrefs::SetString(key, std::to_string(s));
    // A second before: the own events go out at s + after (and a fraction).
    engine::Clock::SetUtcNow(firstOpen + static_cast<double>(c.after) - 1);
    // The clock moves with the frames. In the first case the run begins 86398 s after the first
    // open and the own events go out 1 to 1.6 s later, at 86399 and a fraction, still short of the
    // full day. The other edges work the same way.
    StartAll();
    SCOPED_TRACE(c.after);
    EXPECT_EQ(Count(Names(Attribution()), "retention_1"), c.returns);
    EXPECT_EQ(Count(Names(Social()), "fb_mobile_complete_registration"), c.returns);
    EXPECT_EQ(Count(Names(App()), "retention_1"), c.returns);
    if (c.returns == 0) continue;
    NextRun();  // later the same day: sent once only
    StartAll();
    EXPECT_EQ(Count(Names(Attribution()), "retention_1"), 0);
    EXPECT_EQ(Count(Names(App()), "retention_1"), 0);
  }
  // A first run keeps its stamp and sends nothing.
  NextRun();
  engine::PlayerPrefs::DeleteAll();
  StartAll();
  // The stamp is kept as decimal text. If the first run had stored none, stoll would throw and the
  // test would fail here.
  const int64_t kept =
      std::stoll(engine::PlayerPrefs::GetString(Kelvorin::AppsflyerAnalytics::firstOpenPrefs));
  EXPECT_LE(kept, AnalyticsWrapperSupport::StampNow());
  // The stamp is in whole seconds and StartAll() runs 2.5 s of frames, so up to 3 s may lie
  // between the writing and this reading.
  EXPECT_GE(kept, AnalyticsWrapperSupport::StampNow() - 3);
  EXPECT_EQ(Count(Names(Attribution()), "retention_1"), 0);
}

// Milestones are found by counting: the number of events is taken before each advert and compared
// after it, so the test sees at which advert an extra one went out.
TEST_F(AnalyticsWrappersTest, PaidRewardedAdvertsReachTheirMilestones) {
  StartAll();
  std::vector<int> attributionAt, appAt, socialAt;
  for (int i = 1; i <= 20; ++i) {
    const size_t a = Names(Attribution()).size(), f = Names(App()).size(), s = Names(Social()).size();
    manager->ImpressionLevelTrackRevenue("admob", 0.012, "usd", "af_rewarded", "impression");
    // Each paid advert is an event of its own besides the milestone.
    if (Names(Attribution()).size() > a + 1) attributionAt.push_back(i);
    if (Names(App()).size() > f + 1) appAt.push_back(i);
    // No +1 here: the social client records the revenue as a "purchase", which Names() leaves out,
    // so any new event is already the milestone.
    if (Names(Social()).size() > s) socialAt.push_back(i);
  }
  // Attribution and app analytics share the tiers 1, 3, 10 and 20, while the social service
  // reports only the third and the tenth advert.
  EXPECT_EQ(attributionAt, (std::vector<int>{1, 3, 10, 20}));
  EXPECT_EQ(appAt, (std::vector<int>{1, 3, 10, 20}));
  EXPECT_EQ(socialAt, (std::vector<int>{3, 10}));
  // The milestone follows the revenue event of the same advert, so after the twentieth it is the
  // last record.
  EXPECT_EQ(Names(Attribution()).back(), "rew_20");
  EXPECT_EQ(Names(App()).back(), "rew_20");
  EXPECT_EQ(Names(Social()).back(), "fb_mobile_tutorial_completion");
  manager->ImpressionLevelTrackRevenue("admob", 0.5, "usd", "af_interstitial", "impression");
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Kelvorin::AppsflyerAnalytics::rewardedPrefs),
            20);  // not a rewarded one

  // The revenue event itself, as each service takes it.
  const ClientRecord& af = Attribution().back();
  EXPECT_EQ(af.name, "af_interstitial");
  // Attribution takes the revenue as text with six decimals and the currency in capitals, "usd"
  // becoming "USD". The two other services below get a number and the currency as it was passed.
  EXPECT_EQ(af.properties, (Platform::ClientProperties{{"af_content_id", std::string("admob")},
                                                       {"af_content_type", std::string("impression")},
                                                       {"af_revenue", std::string("0.500000")},
                                                       {"af_currency", std::string("USD")}}));
  const ClientRecord& fb = Social().back();
  EXPECT_EQ(fb.kind, "purchase");
  // For a purchase the social client keeps amount and currency in `details`, not in `properties`.
  EXPECT_EQ(fb.details, (Platform::ClientProperties{{"amount", 0.5}, {"currency", std::string("usd")}}));
  const ClientRecord& app = App().back();
  EXPECT_EQ(app.name, "purchase");
  EXPECT_EQ(app.properties,
            (Platform::ClientProperties{
                {"type", std::string("af_interstitial")}, {"value", 0.5}, {"currency", std::string("usd")}}));
}

TEST_F(AnalyticsWrappersTest, ProductRevenueCarriesTheRewardedRequestOnceAndNeverANaN) {
  StartAll();
  // The request's parameters wait in a static of the wrapper until a revenue event takes them. The
  // first event below carries "place" and the second must not, or one request would be credited
  // with two adverts.
  Kelvorin::AmplitudeAnalytics::impressionEventDataParameters() =
      AnalyticsParameters{{"place", std::string("DecorModal")}};
  manager->ImpressionLevelTrackRevenue("admob", 0.25, "USD", "af_interstitial", "impression");
  manager->ImpressionLevelTrackRevenue("admob", 0.5, "USD", "af_interstitial", "impression");
  // A negative amount is finite and still makes no product revenue, just like NaN and infinity.
  for (double bad : {-1.0, std::nan(""), static_cast<double>(INFINITY)})
    manager->ImpressionLevelTrackRevenue("admob", bad, "USD", "af_interstitial", "impression");
  std::vector<ClientRecord> revenue;
  for (const auto& r : Product())
    if (r.kind == "revenue") revenue.push_back(r);
  // Five calls, two records. An ASSERT, because the next lines index into the list.
  ASSERT_EQ(revenue.size(), 2u);
  EXPECT_EQ(revenue[0].properties,
            (Platform::ClientProperties{{"place", std::string("DecorModal")}, {"$revenue", 0.25}}));
  EXPECT_EQ(revenue[1].properties, (Platform::ClientProperties{{"$revenue", 0.5}}));
  EXPECT_EQ(revenue[1].name, "af_interstitial");
  EXPECT_EQ(*Find(revenue[1].details, "revenueType"), Platform::ClientValue(std::string("ads")));
  // Not a number anywhere: each service drops the value with a warning, the rest goes out readable.
  EXPECT_GE(LogCount(engine::LogLevel::Warning, "is not a finite number; not sent"), 3);
  // Looks through both lists of every record of the three other services, since a service may
  // carry its amount in either one.
  for (const auto* records : {&Attribution(), &Social(), &App()})
    for (const auto& r : *records)
      for (const auto* list : {&r.properties, &r.details})
        for (const auto& [k, v] : *list)
          if (auto* d = std::get_if<double>(&v)) {
            EXPECT_TRUE(std::isfinite(*d)) << k;
          }
  manager->SetUserProperty("ratio", std::nan(""));
  manager->SendEvent("level", AnalyticsParameters{{"speed", INFINITY}, {"level", 3}},
                     AnalyticsNetwork::Amplitude);
  // Only the infinite value is dropped; the event itself goes out with the rest, and the int
  // arrives as a 64-bit one.
  EXPECT_EQ(Product().back().properties, (Platform::ClientProperties{{"level", int64_t{3}}}));
  // User properties have a kind of their own, which must be named here; the default of Names()
  // would look among the events and find nothing in any case.
  EXPECT_EQ(Count(Names(Product(), "user_property"), "ratio"), 0);
  EXPECT_EQ(Count(Names(App(), "user_property"), "ratio"), 0);
}

TEST_F(AnalyticsWrappersTest, APurchaseIsReportedInDollarsWithoutItsReceiptInTheLog) {
  StartAll();
  // Fills the converter from a ready answer with the euro as 1, so no request is needed and the
  // rate is fixed at 1.1 dollars.
  Kelvorin::CurrencyConverter::ParseResult(
      {Kelvorin::WWWLoaderResultStatus::Success, R"({"rates": {"EUR": 1, "USD": 1.1}})"});
  // The payload is JSON held as text inside JSON, so it has to be parsed twice. Both inner values
  // contain "secret", which lets one log search cover the order and the signature.
  const std::string receipt =
      R"({"Store": "GooglePlay", "Payload": "{\"json\": \"order-77-secret\", \"signature\": \"sig-99-secret\"}"})";
  manager->ImpressionLevelTrackPurchase(Kelvorin::PurchasedProduct{"gems_100", 1.99, "EUR", receipt});
  const ClientRecord& r = Product().back();
  ASSERT_EQ(r.kind, "revenue");
  EXPECT_EQ(r.name, "gems_100");
  // 1.99 euros are 2.189 dollars at this rate, and the reported price is about 70 percent of that,
  // 1.532. The log line shows it rounded to 1.53.
  EXPECT_NEAR(std::get<double>(*Find(r.details, "price")), 1.532, 5e-4);
  EXPECT_EQ(*Find(r.details, "receipt"), Platform::ClientValue(std::string("order-77-secret")));
  EXPECT_EQ(*Find(r.details, "signature"), Platform::ClientValue(std::string("sig-99-secret")));
  EXPECT_EQ(LogCount("Purchase: gems_100, price is USD1.53"), 1);
  EXPECT_EQ(LogCount("secret"), 0);
  // A receipt not in the store's form is not tracked, and not shown either.
  manager->ImpressionLevelTrackPurchase(Kelvorin::PurchasedProduct{"gems_5", 0.99, "EUR", "plain-secret"});
  // The last product record is still the one of the first purchase, so the second made none.
  EXPECT_EQ(Product().back().name, "gems_100");
  EXPECT_EQ(LogCount("secret"), 0);
}

TEST_F(AnalyticsWrappersTest, TheFanOutReachesTheRealServices) {
  StartAll();
  manager->SetUserProperties(AnalyticsParameters{{"level", 7}, {"vip", true}});
  // The product client takes the whole set as one record, while app analytics gets one record for
  // each property.
  EXPECT_EQ(Names(Product(), "user_properties").size(), 1u);
  EXPECT_EQ(Count(Names(App(), "user_property"), "level"), 1);
  EXPECT_EQ(Count(Names(App(), "user_property"), "vip"), 1);
  manager->PurchaseReceived(Kelvorin::PurchasedProduct{"gems_100", 1.99, "USD", "r"});
  EXPECT_EQ(Names(Product()).back(), "Inapp_Bought");
  const ClientRecord& launch = Product().back();
  // The purchase event names only the product: neither the price nor the receipt goes with it.
  EXPECT_EQ(launch.properties, (Platform::ClientProperties{{"type", std::string("gems_100")}}));
  // Before each event the days of playing; the session counted once per start.
  EXPECT_EQ(Count(Names(Product(), "user_property"), "playing_days"), 1);
  EXPECT_EQ(Count(Names(Product(), "user_property"), "session_id"), 1);
  manager->SetCustomerUserID("player-1", AnalyticsNetwork::AppsFlyer);
  EXPECT_EQ(Platform::AttributionClient::Instance().CustomerUserId(), "player-1");
  EXPECT_FALSE(Platform::AttributionClient::Instance().Debug());
  EXPECT_EQ(Platform::AttributionClient::Instance().PreinstallCampaign(), "");  // a new user
  EXPECT_FALSE(Platform::ProductAnalyticsClient::Instance().TracksSessionEvents());
  EXPECT_FALSE(Platform::ProductAnalyticsClient::Instance().Logging());
  EXPECT_EQ(Platform::SocialClient::Instance().Locale(), "en_US");
  // The wrapper hands out the client's own device id, and the client keeps its file in the data
  // folder, which NextRun() leaves in place.
  EXPECT_EQ(Kelvorin::AmplitudeAnalytics::DeviceId(),
            Platform::ProductAnalyticsClient::Instance().DeviceId());
  EXPECT_TRUE(std::filesystem::exists(dataDir / Platform::ProductAnalyticsClient::kDeviceFile));
}

TEST_F(AnalyticsWrappersTest, AMissingKeyLeavesItsWrapperUnstartedAndItsEventsDropped) {
  // Covers both ways a key can be missing: the Facebook id is present but empty, the Amplitude and
  // AppsFlyer keys are not there at all.
  NextRun(R"({"facebook_app_id": ""})");
  StartAll();
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "Amplitude has no api key"), 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "Wrong Facebook app id!"), 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "Empty keys for AF! Skip Appsflyer initialization."), 1);
  EXPECT_FALSE(Amplitude()->isInited);
  EXPECT_FALSE(AppsFlyer()->isInited);
  // Its own events were still scheduled; without a start they fail and say so.
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "AF is not initialized!"), 1);
  manager->SendEvent("level_up", std::vector{AnalyticsNetwork::Amplitude, AnalyticsNetwork::AppsFlyer,
                                             AnalyticsNetwork::Facebook});
  // The send is dropped for each of the three services without an exception, and none of the
  // clients sees a record.
  EXPECT_TRUE(Product().empty());
  EXPECT_TRUE(Attribution().empty());
  EXPECT_TRUE(Social().empty());
  // The id is checked before the platform is asked, so the social client never gets an init call.
  EXPECT_EQ(Platform::SocialClient::Instance().InitCalls(), 0);
  EXPECT_NE(Firebase()->app, nullptr);  // the app analytics needs no key of the id settings
}

TEST_F(AnalyticsWrappersTest, TheSocialServiceAnswersLateNeverOrWithAFailure) {
  // The answer is set before Init(), which is what asks for it. It comes after 0.2 s, and the 120
  // frames last 2 s.
  Platform::SocialClient::Instance().SetInitAnswer(Platform::SocialClient::InitAnswer::Failure, 0.2);
  Facebook()->Init(true, true);
  Frames(120);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "Failed to Initialize the Facebook SDK"), 1);
  EXPECT_TRUE(Social().empty());
  // No check follows: after a failed start the send only has to return.
  manager->SendEvent("x", AnalyticsNetwork::Facebook);

  NextRun();
  Platform::SocialClient::Instance().SetInitAnswer(Platform::SocialClient::InitAnswer::Never);
  Facebook()->Init(true, true);
  Frames(400);
  EXPECT_FALSE(Platform::SocialClient::IsInitialized());
  EXPECT_EQ(LogCount("Facebook SDK Initialized"), 0);

  NextRun();
  Platform::SocialClient::Instance().SetInitAnswer(Platform::SocialClient::InitAnswer::AfterDelay, 2);
  // The first argument is the player's permission for personalised data and ends up in allowPers,
  // checked below.
  Facebook()->Init(false, true);
  Frames(60);
  EXPECT_FALSE(Platform::SocialClient::IsInitialized());  // not before its delay
  // 3.5 s of frames have passed by the end of this, beyond the delay of 2 s.
  Frames(150);
  EXPECT_TRUE(Platform::SocialClient::IsInitialized());
  EXPECT_EQ(LogCount("Facebook SDK Initialized"), 1);
  EXPECT_EQ(Names(Social(), "activate_app").size(), 1u);
  EXPECT_FALSE(Facebook()->allowPers);
  // Started again while the service runs: only the activation.
  Facebook()->Init(true, true);
  // No frames are needed this time: the service already runs, so the activation is recorded within
  // Init().
  EXPECT_EQ(Names(Social(), "activate_app").size(), 2u);
  EXPECT_EQ(Platform::SocialClient::Instance().InitCalls(), 1);
}

TEST_F(AnalyticsWrappersTest, AppAnalyticsWaitsForItsDependenciesAndStopsWhenCollectionIsOff) {
  Firebase()->Init(false, true);  // no consent: nothing asked
  // Waits although nothing should be running, so that a check started without consent would show
  // up in the lines below.
  engine::Tasks::WaitForWorkers();
  Frames(2);
  EXPECT_EQ(Firebase()->app, nullptr);
  EXPECT_EQ(LogCount("Begin init Firebase..."), 0);

  Platform::AppAnalyticsClient::Instance().SetDependencyStatus(
      Platform::AppAnalyticsClient::DependencyStatus::UnavailableMissing);
  Firebase()->Init(true, true);
  // Ends the worker only. Its outcome is still queued for the main thread, which is why the log is
  // empty until the frames below.
  engine::Tasks::WaitForWorkers();
  EXPECT_EQ(LogCount("Could not resolve all Firebase dependencies"), 0);  // handed to the main thread first
  Frames(2);
  EXPECT_EQ(
      LogCount(engine::LogLevel::Error, "Could not resolve all Firebase dependencies: UnavailableMissing"),
      1);
  // Without an app the event is dropped and not kept for later.
  Firebase()->SendEvent("nothing");
  EXPECT_TRUE(App().empty());

  NextRun();
  Firebase()->Init(true, true);
  engine::Tasks::WaitForWorkers();
  EXPECT_EQ(Firebase()->app, nullptr);  // the worker set nothing of the wrapper
  Frames(2);
  ASSERT_NE(Firebase()->app, nullptr);
  EXPECT_EQ(LogCount("Firebase have inited!"), 1);
  Firebase()->SendEvent("shop",
                        AnalyticsParameters{{"n", 2}, {"f", 0.5f}, {"t", std::string("x")}, {"b", true}});
  // An int becomes 64 bits wide, a float becomes a double (0.5 is exact in both), and a bool is
  // sent as the text "True".
  EXPECT_EQ(App().back().properties,
            (Platform::ClientProperties{
                {"n", int64_t{2}}, {"f", 0.5}, {"t", std::string("x")}, {"b", std::string("True")}}));
  EXPECT_EQ(LogCount("Send event to firebase shop"), 1);
  // Withdrawing consent lets go of the app and turns collection off in the client, so neither
  // later events nor the ones already scheduled are recorded.
  Firebase()->SetCollectDataAvailable(false);
  EXPECT_EQ(Firebase()->app, nullptr);
  EXPECT_FALSE(Platform::AppAnalyticsClient::Instance().CollectionEnabled());
  const size_t before = App().size();
  Firebase()->SendEvent("after");
  Frames(120);  // its own events, due a second after the start, find no app either
  EXPECT_EQ(App().size(), before);

  NextRun();
  Platform::AppAnalyticsClient::Instance().SetCheckThrows(true);
  EXPECT_NO_THROW(Firebase()->Init(true, true));
  // No frames are run before this check: the exception is caught and reported within Init()
  // itself.
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "could not check its dependencies"), 1);
}

}  // namespace

namespace {

// The check's worker finishes while the main thread runs frames; only the main thread touches the wrapper.
TEST_F(AnalyticsWrappersTest, TheDependencyCheckCompletesOnAWorkerWhileFramesRun) {
  // Repeated because the moment at which the worker finishes differs from run to run.
  for (int run = 0; run < 10; ++run) {
    NextRun();
    Firebase()->Init(true, true);
    // Pumps short frames without WaitForWorkers(), unlike StartAll(), so the worker really
    // overlaps with the main thread.
    ASSERT_TRUE(PumpUntil([&] { return Firebase()->app != nullptr; }, 10, 1.f / 240)) << run;
    Firebase()->SendEvent("played", AnalyticsParameters{{"run", run}});
    ASSERT_FALSE(App().empty());
    EXPECT_EQ(App().back().name, "played");
  }
  // One line for each of the ten runs: no start was lost and none was completed twice.
  EXPECT_EQ(LogCount("Firebase have inited!"), 10);
}

}  // namespace
