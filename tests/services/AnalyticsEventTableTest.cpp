// The game analytics' event table over the real services kit: the whole game booted from its first scene
// with consent given and every analytics service started; each row's name, parameters and the services
// it reaches, read from what the four service clients were handed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/Buildings.h"
#include "data/Progress.h"
#include "engine/core/SceneManager.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "foundation/IGameAnalytics.h"
#include "gameplay/GameplayController.h"
#include "gameplay/IncomeController.h"
#include "platform/AppAnalyticsClient.h"
#include "platform/AttributionClient.h"
#include "platform/ProductAnalyticsClient.h"
#include "platform/SocialClient.h"
#include "services/AnalyticalClickArea.h"
#include "services/Analytics.h"
#include "services/KelvorinPlugin.h"
#include "tests/gameplay/TowerWorld.h"
#include "ui/Menu/Menu.h"
#include "ui/Menu/MenuTab.h"
#include "ui/Offers/GameplayOfferButton.h"
#include "ui/UIController.h"

namespace {

using Gameplay::Analytics;

// Gives a client value the text the table compares. The last line takes whatever is left as a
// string, so a further type in the variant would throw there until it gets a branch of its own.
std::string Text(const Platform::ClientValue& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (const int64_t* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (const double* d = std::get_if<double>(&v)) return engine::Format("{0}", *d);
  return std::get<std::string>(v);
}

// Boots the whole game, remembers how many records each client held at a mark, and answers which
// clients were handed a given name since then.
class AnalyticsEventTableTest : public mvtest::GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    // Each of the four services gets its key before the scene loads, because Boot waits until all
    // of them have started.
    engine::Settings::Set(Platform::AppAnalyticsClient::settingKey, "app-key");
    engine::Settings::Set("KelvorinIdSettingsJson",
                          R"({"params": {"amplitude": "amp-key", "appsflyer_key": "af-app",
                              "appsflyer_dev": "af-dev", "facebook_app_id": "fb-app"}})");
    // A stored answer from an earlier run, outside the law's reach, so no consent dialog holds up
    // the start.
    engine::PlayerPrefs::SetString(
        "KelvorinConsentDialogData",
        R"({"AskState":2,"ShowPersonalized":true,"UnderLaw":false,"UserAge":0,"Country":"US"})");
  }
  bool Boot() {
    engine::SceneManager::LoadScene(0);
    return PumpUntil(
        [] {
          // IsInstanced comes first to guard the Instance call, as the scene needs some frames to
          // create the object. The wait gives up after its limit and Boot then returns false.
          return Analytics::IsInstanced() && Analytics::Instance()->IsOpened() &&
                 Platform::ProductAnalyticsClient::Instance().IsStarted() &&
                 Platform::AttributionClient::Instance().IsStarted() &&
                 Platform::SocialClient::Instance().IsStarted() &&
                 Platform::AppAnalyticsClient::Instance().IsStarted();
        },
        30, 0.1f);
  }
  // The order matters: marks_ is indexed by it, and Reached takes parameters from the first client
  // that has them, so product analytics leads.
  static std::vector<Platform::AnalyticsClient*> Clients() {
    return {&Platform::ProductAnalyticsClient::Instance(), &Platform::AttributionClient::Instance(),
            &Platform::SocialClient::Instance(), &Platform::AppAnalyticsClient::Instance()};
  }
  // Keeps the lengths of the lists instead of clearing them, so the clients' records stay whole
  // and a later Reached just starts further on.
  void Mark() {
    marks_.clear();
    for (auto* c : Clients()) marks_.push_back(c->Records().size());
  }
  // Since the mark: where `name` went, as "service kind" lines, and its parameters at product analytics
  // (or wherever it went first) as "key=value" lines in their order.
  struct Reach {
    std::set<std::string> services;
    std::vector<std::string> parameters;
  };
  // Needs marks_ to hold one entry per client, so a Mark or an assign must come first. A name that
  // reached no client gives an empty set, which the table uses to demand silence.
  Reach Reached(const std::string& name) {
    Reach r;
    const auto clients = Clients();
    for (size_t c = 0; c < clients.size(); ++c)
      for (size_t i = marks_[c]; i < clients[c]->Records().size(); ++i) {
        const Platform::ClientRecord& record = clients[c]->Records()[i];
        bool hit = record.name == name;
        // Properties sent together form one record, and their names are its keys. For
        // "blocks_built_overall" the match is therefore inside a "user_properties" record, not in
        // the record's own name.
        if (record.kind == "user_properties")
          for (const auto& [key, value] : record.properties) hit = hit || key == name;
        if (!hit) continue;
        // A set folds repeats together: the table checks where a name went, not how many times.
        r.services.insert(clients[c]->Service() + " " + record.kind);
        // Only the first matching event that carries parameters is kept; later ones of the same
        // name add their service and nothing else.
        if (r.parameters.empty() && record.kind == "event")
          for (const auto& [key, value] : record.properties) r.parameters.push_back(key + "=" + Text(value));
      }
    return r;
  }

  std::vector<size_t> marks_;
};

TEST_F(AnalyticsEventTableTest, EachEventAndPropertyReachesItsServicesWithItsParameters) {
  ASSERT_TRUE(Boot());
  Data::Progress& progress = *Data::Progress::Instance();
  Gameplay::GameplayController* gameplay = Gameplay::GameplayController::Instance();
  Gameplay::Building* building = gameplay->CurrentBuilding();
  ASSERT_NE(building, nullptr);
  const std::string name = building->Name();
  const auto& elements = Data::Buildings::Instance()->Find(name)->Elements();
  ASSERT_GE(elements.size(), 2u);
  Data::Element* first = elements.front().element.get();
  // The first catalogue building not yet owned, used by the row that buys one. It must be picked
  // before the rows run, as they change the progress.
  std::string next;
  for (const auto* info : Data::Buildings::Instance()->All())
    if (next.empty() && !progress.IsBuildingOwned(info->Name())) next = info->Name();
  UI::Menu::Menu* menu = UI::UIController::Instance()->menu();
  ASSERT_NE(menu, nullptr);
  // The HUD's button of an offer the catalogue sells.
  UI::GameplayOfferButton* offer = nullptr;
  for (UI::GameplayOfferButton* b : engine::FindObjectsOfType<UI::GameplayOfferButton>())
    if (!offer && b->Product()) offer = b;
  // Without a product button the name falls back to a fixed text so that the table can still be
  // built; the offer's own row then reports the null button.
  const std::string offerClick = offer ? "offer_" + offer->ProductId() + "_click" : "offer_click";

  const std::string product = "product-analytics event";
  const std::string social = "social event";
  const std::string attribution = "attribution event";
  // Properties have three reaches here. Sent as a group they are one "user_properties" record at
  // product analytics, sent singly a "user_property"; app analytics gets single ones either way.
  // The direct route stops at product analytics. Attribution and social receive none of them.
  const std::set<std::string> everyService = {"product-analytics user_properties",
                                              "app-analytics user_property"};
  const std::set<std::string> everyServiceOne = {"product-analytics user_property",
                                                 "app-analytics user_property"};
  const std::set<std::string> direct = {"product-analytics user_property"};

  // One action and what must follow from it. The text labels failures, and an expected entry with
  // no services means that the name must not have been sent at all.
  struct Row {
    std::string what;
    std::function<void()> trigger;
    std::vector<std::pair<std::string, Reach>> expected;  // name -> where and with what
  };
  // The rows run in this order on one game and build on each other: the first gives an element one
  // step, the second completes the building that step belongs to. The triggers hold the locals by
  // reference, so they must run inside this test.
  const std::vector<Row> rows = {
      {"an element's first step",
       [&] { building->AddSteps(first, 1, false, true); },
       {{"element_started", {{product}, {"element=" + first->name(), "building=" + name}}},
        {"element_finished", {}},
        {"blocks_built_overall", {everyService, {}}},
        {"blocks_built_increment", {everyService, {}}}}},
      {"the rest of every element, which completes the building",
       [&] {
         // The elements complete in list order, so the front one finishes first and its parameters
         // are those Reached keeps for "element_finished", though the others finish in the same
         // call.
         for (const auto& e : elements) building->AddSteps(e.element.get(), e.stepsCount, false, true);
       },
       {{"element_finished", {{product}, {"element=" + first->name(), "building=" + name}}},
        {"fb_mobile_achievement_unlocked", {{social}, {}}},
        {"el_complete", {{attribution}, {}}},
        {"building_complete", {{product}, {"building=" + name}}},
        {"fb_mobile_search", {{social}, {}}},
        {"floor_complete", {{attribution}, {}}},
        {"upgrades_bought_overall", {everyService, {}}}}},
      {"an upgrade of the tap income",
       [&] { progress.SetMoneySoftIncrementLevel(progress.MoneySoftIncrementLevel() + 1); },
       // The app-analytics service keeps names of up to 24 characters.
       {{"upgrade_tap_level", {everyService, {}}},
        {"upgrades_bought_increment", {{"product-analytics user_properties"}, {}}},
        {"upgrades_bought_incremen", {{"app-analytics user_property"}, {}}}}},
      {"a new building",
       [&] { progress.OwnBuilding(next); },
       {{"building_started", {{product}, {"building=" + next, "order=2"}}},
        {"first_building_duration", {everyServiceOne, {}}}}},
      {"a hard-money spend and an earning through the door",
       [&] {
         // The place becomes part of a property name, so "Shop" gives "hard_spend_Shop" beside the
         // overall sum. The event itself goes to product analytics alone.
         Common::GameAnalyticsLocator::Get()->LogHardSpend("Shop", "RemoveAds", 25);
         Common::GameAnalyticsLocator::Get()->LogHardEarning("quest", 5);
       },
       {{"hard_spend", {{product}, {"place=Shop", "item=RemoveAds", "price=25"}}},
        {"hard_spend_Shop", {everyServiceOne, {}}},
        {"hard_spend_total", {everyServiceOne, {}}},
        {"hard_earned_total", {everyServiceOne, {}}}}},
      {"a failed and a restored purchase",
       [&] {
         const Kelvorin::PurchasedProduct gems{"gems", 0.99, "USD", "", "", "t-1"};
         // The two purchases cover different entries: the cancelled one gives "IAP_failed" and the
         // restored one, which has no failure reason, moves "iaps_count".
         Common::GameAnalyticsLocator::Get()->LogIAP(gems, false, Kelvorin::PurchaseFailureReason::Cancelled);
         Common::GameAnalyticsLocator::Get()->LogIAP(gems, true, std::nullopt);
       },
       {{"IAP_failed", {{product}, {"cause=Cancelled", "restore=false"}}},
        {"iaps_count", {everyServiceOne, {}}}}},
      {"a click on the shop tab's area and the tab selected",
       [&] {
         UI::Menu::MenuTab* tab = menu->GetTab(UI::Menu::Menu::TabType::Shop);
         // A failed ASSERT leaves only this lambda; the row's expectations still run afterwards
         // and fail under the row's label.
         ASSERT_NE(tab, nullptr);
         auto* area = tab->gameObject()->GetComponent<Gameplay::AnalyticalClickArea>();
         ASSERT_NE(area, nullptr);
         // The click area and the tab selection report separately: the first sends the "click"
         // event with the entity, the second sets a property on the direct route.
         area->LogAnalytics();
         Analytics::Instance()->OnTabSelected(static_cast<int32_t>(UI::Menu::Menu::TabType::Shop));
       },
       {{"click", {{product}, {"entity=shop"}}}, {"tab_shop_clicked", {direct, {}}}}},
      {"a tap's income",
       [&] { Analytics::Instance()->OnIncrementIncome(); },
       {{"taps_for_income_count", {{"product-analytics user_property_add"}, {}}}}},
      {"a click on the promoted offer's HUD button",
       [&] {
         ASSERT_NE(offer, nullptr);
         // The promotion starts first because the button has to be activatable before the click.
         // The click goes through the button's own event, so the wiring from button to analytics
         // is tested too.
         offer->Product()->StartPromo();
         ASSERT_TRUE(offer->IsActivatable());
         offer->button()->onClick().Invoke();
       },
       {{offerClick, {direct, {}}}}},
  };
  // The session counted at the start, from the first record on.
  marks_.assign(Clients().size(), 0);
  EXPECT_EQ(Reached("app_start").services, std::set<std::string>{product});
  // Session 1, because the test starts with no earlier session stored.
  EXPECT_EQ(Reached("app_start").parameters, std::vector<std::string>{"session=1"});
  EXPECT_EQ(Reached("sessions_count").services, everyServiceOne);
  EXPECT_EQ(Reached("tutorial_finished").services, everyServiceOne);

  for (const Row& row : rows) {
    // The mark cuts off what earlier rows sent. No frame is stepped between the trigger and the
    // checks, so the clients must be handed the records within the call itself.
    Mark();
    row.trigger();
    for (const auto& [event, expected] : row.expected) {
      const Reach got = Reached(event);
      EXPECT_EQ(got.services, expected.services) << row.what << ": " << event;
      // An empty list means that the parameters are not checked, not that there must be none.
      if (!expected.parameters.empty()) {
        EXPECT_EQ(got.parameters, expected.parameters) << row.what << ": " << event;
      }
    }
  }

  // The offer's click counter is kept for the next run.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(offerClick, 0), 1);

  // The session's own start, and what the sampler sends within one cycle.
  Mark();
  // 70 frames of 0.1 s are 7 s of game time, enough for the sampler to go round once.
  Frames(70, 0.1f);
  for (const char* sampled : {"buildings_count", "build_rate", "chindex"})
    EXPECT_EQ(Reached(sampled).services, everyServiceOne) << sampled;
  // These settings go out as a group and the three values above one by one, hence the two
  // different sets.
  for (const char* sampled : {"audio_sound", "audio_music", "device_volume", "notifications", "vibration"})
    EXPECT_EQ(Reached(sampled).services, everyService) << sampled;
}

}  // namespace
