// The game analytics in whole-game runs from a fresh data folder, played through the one input feed on
// virtual time, against the stand-in server's analytics collector: what the first run sends once the
// player has built, upgraded, levelled up, completed a quest, ended the last lesson and tapped an offer;
// the second run's session; and a run that resolves conflicting copies, whose game scene reloads, still
// counting one run.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/ScriptedPlayer.h"
#include "data/DeviceIdAuthenticator.h"
#include "data/UserController.h"
#include "engine/core/MainThread.h"
#include "engine/io/Application.h"
#include "engine/io/Http.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "engine/time/Clock.h"
#include "gameplay/LevelController.h"
#include "platform/ProductAnalyticsClient.h"
#include "quests/Quest.h"
#include "quests/QuestsController.h"
#include "quests/RealEventIntroModal.h"
#include "quests/Tutorial.h"
#include "services/Analytics.h"
#include "tests/app/CloudSaves.h"
#include "tests/app/GamePlayWorld.h"
#include "tests/support/BackendSettings.h"
#include "tests/support/CollectorServer.h"
#include "ui/Modals/ProgressConflictModal.h"
#include "ui/Offers/GameplayOfferButton.h"

namespace {

using Gameplay::Analytics;
using Record = mvtest::CollectorServer::Record;

class AnalyticsRunTest : public mvtest::GamePlayWorld {
 protected:
  AnalyticsRunTest() : GamePlayWorld(false) {}
  void SetUp() override {
    collector_ = std::make_unique<mvtest::CollectorServer>();
    GamePlayWorld::SetUp();
  }
  void TearDown() override {
    GamePlayWorld::TearDown();
    collector_.reset();
    cloud_.reset();
  }
  // The consent given before, the services' keys, the collector and the time server.
  void Configure() override {
    // Today's calendar intro was seen already: these runs are about what analytics hears.
    UI::Modals::RealEventIntroModal::SetShowDay(UI::Modals::RealEventIntroModal::Today());
    collector_->Use();
    engine::PlayerPrefs::SetString(
        "KelvorinConsentDialogData",
        R"({"AskState":2,"ShowPersonalized":true,"UnderLaw":false,"UserAge":0,"Country":"US"})");
    if (cloud_) {
      mvtest::PointBackendAt(cloud_->Port(), 1);
    }
  }
  // From the first scene, with the kit, to the game with its loading screen gone.
  bool Start(App::ScriptedPlayer& player) {
    return GamePlayWorld::Start(player) &&
           PumpUntil([] { return Analytics::IsInstanced() && Analytics::Instance()->IsOpened(); }, 10);
  }
  // A pause sends what the clients hold; then the answers are waited for.
  void Send() {
    engine::Application::SetPaused(true);
    engine::Application::SetPaused(false);
    ASSERT_TRUE(
        PumpUntil([] { return engine::Http::InFlight() == 0 && engine::MainThread::Pending() == 0; }));
    Frames(2);
  }
  std::vector<Record> Product() {
    return collector_->Held("product-analytics", Platform::ProductAnalyticsClient::Instance().DeviceId());
  }
  static std::vector<std::string> Events(const std::vector<Record>& held, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& r : held)
      if (r.kind == "event" && r.name == name) out.push_back(r.properties);
    return out;
  }
  // Whether a user property of that name was set, alone or in a group.
  static bool HasProperty(const std::vector<Record>& held, const std::string& name) {
    return std::any_of(held.begin(), held.end(), [&](const Record& r) {
      return (r.kind == "user_property" && r.name == name) ||
             (r.kind == "user_properties" && r.properties.find("\"" + name + "\"") != std::string::npos);
    });
  }
  // The values a user property was set to alone, in order, as JSON.
  static std::vector<std::string> Values(const std::vector<Record>& held, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& r : held)
      if (r.kind == "user_property" && r.name == name) out.push_back(r.properties);
    return out;
  }
  template <class T> static T* ScriptedPlayerFind(const std::string& path) {
    engine::GameObject* go = App::ScriptedPlayer::Find(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // The events held, for a failure's message.
  static std::string Names(const std::vector<Record>& held) {
    std::string out;
    for (const auto& r : held)
      if (r.kind == "event") out += r.name + " ";
    return out;
  }

  std::unique_ptr<mvtest::CollectorServer> collector_;
  std::unique_ptr<mvtest::CloudSaves> cloud_;
};

TEST_F(AnalyticsRunTest, TheFirstRunSendsItsSessionBuildingsUpgradeLevelAndQuestAndTheSecondItsSession) {
  // The player has had every lesson but the last, which ends with the first building.
  engine::PlayerPrefs::DeleteKey(std::string(Quests::Tutorial::finishedPrefix) + "MakingOffers");
  App::ScriptedPlayer player;
  ASSERT_TRUE(Start(player));
  Gameplay::Building* first = Gameplay::GameplayController::Instance()->CurrentBuilding();
  ASSERT_NE(first, nullptr);
  const std::string firstName = first->Name();

  // The first quest: the first row's buy button held until it is done, then the card's claim.
  auto* quests = Quests::QuestsController::Instance();
  ASSERT_NE(quests, nullptr);
  // The chain's quest (thread 0); the winter event's quests run beside it at this time of year.
  std::shared_ptr<Quests::Quest> quest;
  for (const auto& q : quests->ActiveQuests())
    if (!quest && q->Thread() == 0) quest = q;
  ASSERT_NE(quest, nullptr);
  const std::string card = quest->Id();
  ASSERT_TRUE(Play(player, "wait 4s"));
  const std::string buy = "Elements/Scroll/Viewport/Content/[" +
                          std::to_string(ShownIndex(ElementsBody()->Rows().at(0))) + "]/Buy";
  for (int i = 0; i < 20 && !quest->IsComplete(); ++i)
    ASSERT_TRUE(Play(player, "hold " + buy + " 4s\nwait 100ms"));
  ASSERT_TRUE(quest->IsComplete()) << quest->Id() << " " << quest->Value() << " of " << quest->TargetValue()
                                   << " money " << GameProgress().GetMoney(Common::Currency::Soft) << " "
                                   << buy;
  ASSERT_TRUE(Play(player, "wait 6s"));
  ASSERT_TRUE(Play(player, "tap QuestsHUD/QuestsPanel/Cards/" + card +
                               "/Base\nwait-for QuestRewardModal(0)/Window/Close 5s\nwait 500ms\n"
                               "tap QuestRewardModal(0)/Window/Close\nwait 2s"));

  // The rest of the first building, bought as a player does; the wallet is topped up for it, as the
  // screens that earn faster are not part of this run. The tutorial's last lesson ends with it.
  GameProgress().SetMoney(Common::Currency::Soft, 1e30);
  ASSERT_TRUE(CloseDialogs(player));
  ASSERT_TRUE(HoldRowsUntilBuilt(player, first));
  ASSERT_TRUE(Play(player, "wait 3s"));
  ASSERT_TRUE(CloseDialogs(player));

  // The tap income's upgrade from the Upgrades tab.
  const int tapLevel = GameProgress().MoneySoftIncrementLevel();
  ASSERT_TRUE(Play(player,
                   "tap Tabs/Upgrades\nwait 1s\nwait-for Upgrades/Items/ActiveIncome/BuySoft 5s\n"
                   "tap Upgrades/Items/ActiveIncome/BuySoft\nwait 1500ms"));
  EXPECT_EQ(GameProgress().MoneySoftIncrementLevel(), tapLevel + 1);

  // The level's time played out: the HUD's level-up button and its bonus dialog, closed with the back key.
  // The first level takes five minutes of play, passed in longer frames.
  const int level = GameProgress().LevelUp();
  App::ScriptedPlayer idle({.frameTime = 0.1f});
  ASSERT_TRUE(Play(idle, "wait-for Level/LevelUp 400s"));
  ASSERT_TRUE(Play(player, "wait 1s\ntap Level/LevelUp\nwait 1s"));
  ASSERT_TRUE(CloseDialogs(player));
  ASSERT_TRUE(Play(player, "wait 8s"));
  EXPECT_EQ(GameProgress().LevelUp(), level + 1);

  // The starter pack promoted (a later building or the cheats start it): its HUD button tapped once.
  auto* offer = ScriptedPlayerFind<UI::GameplayOfferButton>("StarterOffer");
  ASSERT_TRUE(offer && offer->Product());
  offer->Product()->StartPromo();
  ASSERT_TRUE(Play(player, "wait-for StarterOffer/Button 5s\nwait 500ms\ntap StarterOffer/Button\nwait 1s"));
  ASSERT_TRUE(CloseDialogs(player));
  Send();

  const std::vector<Record> held = Product();
  EXPECT_EQ(Events(held, "app_start"), std::vector<std::string>{R"({"session":1})"});
  EXPECT_FALSE(Events(held, "element_started").empty());
  EXPECT_FALSE(Events(held, "element_finished").empty());
  EXPECT_EQ(Events(held, "building_complete"),
            std::vector<std::string>{R"({"building":")" + firstName + R"("})"});
  // The chain's first quest, and those the finished building completed after it.
  const auto completed = Events(held, "quest_complete");
  ASSERT_FALSE(completed.empty());
  EXPECT_EQ(completed[0], R"({"id":")" + card + R"(","entity":")" + quest->Entity()->Id() + R"("})");
  for (const char* property :
       {"sessions_count", "blocks_built_overall", "blocks_built_increment", "upgrade_tap_level",
        "upgrades_bought_overall", "levels_count", "quests_complete", "buildings_count", "money_soft",
        "audio_sound", "device_volume", "vibration", "chindex", "event_quests"})
    EXPECT_TRUE(HasProperty(held, property)) << property;
  // The attribution and social services hear the completed element and building.
  const std::string device = engine::Application::deviceUniqueIdentifier();
  const auto attribution = collector_->Held("attribution", device);
  EXPECT_FALSE(Events(attribution, "el_complete").empty());
  EXPECT_EQ(Events(attribution, "floor_complete").size(), 1u);
  // The offer's click, straight from the client.
  const std::string click = "offer_" + offer->ProductId() + "_click";
  EXPECT_EQ(Values(held, click), std::vector<std::string>{"{\"" + click + "\":1}"});
  // The tutorial's last lesson ended with the building: the property turned true, and the lesson's own event.
  EXPECT_EQ(Events(held, "TutorFinished"), std::vector<std::string>{R"({"Scenario":"MakingOffers"})"});
  EXPECT_EQ(Values(held, "tutorial_finished"),
            (std::vector<std::string>{R"({"tutorial_finished":false})", R"({"tutorial_finished":true})"}));

  // The next run is the second session, on the same device.
  Restart();
  App::ScriptedPlayer again;
  ASSERT_TRUE(Start(again));
  ASSERT_TRUE(Play(again, "wait 2s"));
  Send();
  const std::vector<Record> second = Product();
  EXPECT_EQ(Events(second, "app_start"), (std::vector<std::string>{R"({"session":1})", R"({"session":2})"}));
  // The finished tutorial is reported as such at the next start.
  EXPECT_EQ(Values(second, "tutorial_finished"),
            (std::vector<std::string>{R"({"tutorial_finished":false})", R"({"tutorial_finished":true})",
                                      R"({"tutorial_finished":true})"}));
}

TEST_F(AnalyticsRunTest, ARunThatResolvesConflictingCopiesAndReloadsItsGameSceneCountsOnce) {
  cloud_ = std::make_unique<mvtest::CloudSaves>();
  Configure();
  const std::string device = "reinstalled-phone";
  engine::PlayerPrefs::SetString(Data::DeviceIdAuthenticator::keyDeviceId, device);
  const std::vector<std::string> owned = CatalogueNames(2);
  cloud_->Seed(device, {{"global", R"({"version":7,"money":[900.0,500.0],"ownedBuildings":[")" + owned[0] +
                                       R"(",")" + owned[1] + R"("]})"}});
  App::ScriptedPlayer player;
  ASSERT_TRUE(engine::SceneManager::LoadScene(0).IsValid());
  ASSERT_TRUE(Play(player, "wait-gone Loading 30s"));
  ASSERT_TRUE(PumpUntil([] { return UI::Modals::ProgressConflictModal::Current() != nullptr; }, 10));
  const bool openedBefore =
      PumpUntil([] { return Analytics::IsInstanced() && Analytics::Instance()->IsOpened(); }, 10);
  EXPECT_TRUE(openedBefore) << "ready "
                            << Common::InitFramework::IsInitialized(Gameplay::GameplayController::Instance())
                            << " states " << GameProgress().States().size();
  Gameplay::Analytics* analytics = Analytics::Instance();
  ASSERT_TRUE(Play(player,
                   "wait-for ProgressConflictModal(0)/Window/Variants/[1]/Choose 5s\n"
                   "tap ProgressConflictModal(0)/Window/Variants/[1]/Choose\n"
                   "wait-gone ProgressConflictModal(0) 5s\nwait-gone Loading 30s\nwait 7s"));
  EXPECT_EQ(GameProgress().OwnedBuildings(), owned);
  // The reloaded scene's copy went; the run's analytics stayed.
  EXPECT_EQ(Analytics::Instance(), analytics);
  EXPECT_EQ(engine::FindObjectsOfType<Analytics>().size(), 1u);
  EXPECT_EQ(Analytics::SessionsCount(), 1);
  EXPECT_EQ(LogCount("Session #"), 1);
  Send();
  const std::vector<Record> held = Product();
  EXPECT_EQ(Events(held, "app_start"), std::vector<std::string>{R"({"session":1})"});
  EXPECT_EQ(Events(held, "progress_conflict").size(), 1u) << Names(held);
  EXPECT_EQ(Events(held, "progress_resolved"), std::vector<std::string>{R"({"source":"Remote"})"});
  // One sampler: within seven seconds one count of the buildings, from the copy kept (two owned).
  int counts = 0;
  for (const auto& r : held) counts += r.kind == "user_property" && r.name == "buildings_count";
  EXPECT_GE(counts, 1);
  EXPECT_LE(counts, 2);
}

}  // namespace
