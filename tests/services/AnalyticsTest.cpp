// The game analytics on a small tower with a facade that records every call: the session count across
// runs, element and building events with the statistics, upgrades and their reset, the newest building,
// conflicting copies, quests, holds, and the sampler's cycle of one group a second.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>

#include "data/Elements.h"
#include "data/Progress.h"
#include "data/SyncTime.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"
#include "foundation/Extensions.h"
#include "gameplay/AudioController.h"
#include "gameplay/Vibrator.h"
#include "platform/AudioService.h"
#include "platform/ProductAnalyticsClient.h"
#include "quests/Entities/QuestsCount.h"
#include "quests/Quest.h"
#include "quests/Tutorial.h"
#include "services/FrameRateStatistics.h"
#include "tests/services/AnalyticsWorld.h"
#include "ui/Offers/GameplayOfferButton.h"

namespace {

using Gameplay::Analytics;

// Adds to the shared analytics world a restart that keeps the stored data, a filter for single
// properties and a quest builder. Tests open the game, clear the recorded calls with Forget, act,
// and compare what was recorded since.
class AnalyticsTest : public mvtest::AnalyticsWorld {
 protected:
  // The game closed and opened again on the same data folder.
  void Restart() {
    // The old recorder is destroyed before the engine is initialized again, and the new one is
    // made afterwards with no calls in it, so a test sees the second run's calls alone.
    kit.reset();
    engine::Engine::Config config;
    // The same data folder carries the stored preferences over, which lets the second run find the
    // first one's session count and install time.
    config.dataPath = dataDir.string();
    config.assetsRoot = assetsDir.string();
    config.virtualClock = true;
    // The new virtual clock starts at the moment the old one had reached, so time does not jump
    // between the runs.
    config.startEpoch = engine::Clock::UtcNow();
    engine::Engine::Init(config);
    kit = std::make_unique<mvtest::RecordingKit>();
  }
  // Finds properties that were sent singly, by their full name. Grouped updates are recorded as
  // "properties ..." and are read through With directly.
  std::vector<std::string> Sampled(const std::string& name) { return kit->With("property " + name + " = "); }
  // Builds a quest object apart from the progress model. Its entity type is what quest_complete
  // later reports as "QuestsCount".
  static std::shared_ptr<Quests::Quest> EventQuest(const std::string& id) {
    return std::make_shared<Quests::Quest>(id, std::make_unique<Quests::Entities::QuestsCount>(), 0, 3,
                                           nullptr);
  }
};

TEST_F(AnalyticsTest, EachRunCountsOneSessionAndTheFirstStampsTheInstall) {
  // No tutorial in this game scene, and none finished before.
  const std::string tutorialEnd = std::string(Quests::Tutorial::finishedPrefix) + "MakingOffers";
  // The key is removed so that the first run reports the tutorial as unfinished; the second run
  // sets it and expects True.
  engine::PlayerPrefs::DeleteKey(tutorialEnd);
  ASSERT_NE(Open(), nullptr);
  const int installed = Analytics::InstallTime();
  EXPECT_NEAR(installed, Data::SyncTime::DeviceTime(), 2);
  EXPECT_EQ(kit->With("event"), std::vector<std::string>{"event app_start {session: 1}"});
  // Exactly one of each line is required, so a start property sent twice fails as well as a
  // missing one. The duration 2147483647 is the largest int, which stands until a second building
  // replaces it.
  for (const char* line : {"property sessions_count = 1", "property iaps_count = 0",
                           "property first_building_duration = 2147483647",
                           "property tutorial_finished = False", "property install_source = ",
                           "properties upgrades_bought_overall = 0; upgrades_bought_increment = 0;"})
    EXPECT_EQ(std::count(kit->calls.begin(), kit->calls.end(), line), 1) << line;
  EXPECT_EQ(kit->userNew, std::vector<bool>{true});
  EXPECT_EQ(LogCount("Session #1"), 1);

  Restart();
  // The referrer is set before Open, because the analytics reports the install source while it
  // starts.
  kit->referrer = "utm_source=shelf";
  // The tutorial finished meanwhile and removed itself for good.
  engine::PlayerPrefs::SetInt(tutorialEnd, 1);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Sampled("tutorial_finished"), std::vector<std::string>{"property tutorial_finished = True"});
  EXPECT_EQ(kit->With("event"), std::vector<std::string>{"event app_start {session: 2}"});
  EXPECT_EQ(kit->userNew, std::vector<bool>{false});
  // The starting values belong to the first run alone. Sending them again here would overwrite a
  // real duration or purchase count with the initial one.
  EXPECT_TRUE(Sampled("first_building_duration").empty());
  EXPECT_TRUE(Sampled("iaps_count").empty());
  EXPECT_EQ(Sampled("install_source"),
            std::vector<std::string>{"property install_source = utm_source=shelf"});
  EXPECT_EQ(Analytics::InstallTime(), installed);
  EXPECT_EQ(Analytics::SessionsCount(), 2);
}

TEST_F(AnalyticsTest, ElementsReportTheirStartAndEndAndTheBuildingItsCompletionBeforeTheUpgradeReset) {
  ASSERT_NE(Open(), nullptr);
  Data::Progress& progress = Model();
  // Two upgrades in a row show the counters going from 1 to 2 while each message carries the level
  // of its own upgrade.
  progress.SetMoneySoftIncrementLevel(3);
  progress.SetBankTimeLevel(2);
  EXPECT_EQ(
      kit->With("properties upgrade_"),
      (std::vector<std::string>{
          "properties upgrade_tap_level = 3; upgrades_bought_overall = 1; upgrades_bought_increment = 1;",
          "properties upgrade_bank_level = 2; upgrades_bought_overall = 2; upgrades_bought_increment = 2;"}));
  Forget();

  // Stone has one step: it starts, and never finishes, however the step is reached.
  ASSERT_EQ(Tower()->AddSteps(Stone(), 1, false, true), 1);
  // The first step of Stone sends the start event, then the upgrade counters, which went from 2
  // back to 0, and then the first block.
  EXPECT_EQ(kit->calls, (std::vector<std::string>{
                            "event element_started {element: Stone, building: towerbase}",
                            "properties upgrades_bought_overall = 0; upgrades_bought_increment = 0;",
                            "properties blocks_built_overall = 1; blocks_built_increment = 1;"}));
  EXPECT_EQ(LogCount("element_started Stone towerbase"), 1);
  Forget();

  ASSERT_EQ(Tower()->AddSteps(Wood(), 1, false, true), 1);
  EXPECT_EQ(kit->With("event"),
            std::vector<std::string>{"event element_started {element: Wood, building: towerbase}"});
  Forget();
  // The last step of the building: the element ends, then the building, then the reset of the upgrades.
  ASSERT_EQ(Tower()->AddSteps(Wood(), 1, false, true), 1);
  // The whole call list is compared because the order is the point: the completion events go out
  // before the upgrade counters return to 0. Each completion is followed by its Facebook and
  // AppsFlyer counterparts. The 3 blocks are one of Stone and two of Wood.
  EXPECT_EQ(kit->calls, (std::vector<std::string>{
                            "event element_finished {element: Wood, building: towerbase}",
                            "event fb_mobile_achievement_unlocked [Facebook]",
                            "event el_complete [AppsFlyer]", "event building_complete {building: towerbase}",
                            "event fb_mobile_search [Facebook]", "event floor_complete [AppsFlyer]",
                            "properties upgrades_bought_overall = 0; upgrades_bought_increment = 0;",
                            "properties blocks_built_overall = 3; blocks_built_increment = 3;"}));
  EXPECT_EQ(LogCount("FB&AF element complete"), 1);
  EXPECT_EQ(LogCount("building_complete towerbase"), 1);
  // The block statistics are not reset; the upgrade ones start again.
  Forget();
  // The level goes on to 4 while the counters restart at 1: they count upgrades since the reset,
  // not levels.
  progress.SetMoneySoftIncrementLevel(4);
  EXPECT_EQ(kit->calls,
            std::vector<std::string>{"properties upgrade_tap_level = 4; upgrades_bought_overall = 1; "
                                     "upgrades_bought_increment = 1;"});
}

TEST_F(AnalyticsTest, TheSecondBuildingReplacesTheFirstBuildingDurationAndAnEmptyListSendsNothing) {
  Analytics* analytics = Open();
  ASSERT_NE(analytics, nullptr);
  Frames(90, 1.f);  // a minute and a half on the device clock
  Forget();
  Model().OwnBuilding("granary");
  // The expected duration is computed from the same clock with no frame in between. It may exceed
  // the 90 seconds stepped above, since opening the game can take time too, hence the lower bound
  // below.
  const int expected = static_cast<int>(Data::SyncTime::DeviceTime() - Analytics::InstallTime());
  EXPECT_GE(expected, 90);
  // The granary has order 2 because the tower base counts as the first building.
  EXPECT_EQ(kit->calls,
            (std::vector<std::string>{"event building_started {building: granary, order: 2}",
                                      "property first_building_duration = " + std::to_string(expected)}));
  EXPECT_EQ(LogCount("building_started granary"), 1);
  Forget();
  analytics->OnOwnedBuildingsChanged({});
  EXPECT_TRUE(kit->calls.empty());
}

// A minimal progress copy for the conflict test. The source is the part that varies between
// copies; the other values are fixed at zero or empty.
class State final : public Data::Progress::IState {
 public:
  explicit State(Data::Progress::StateSource source) : source_(source) {}
  Data::Progress::StateSource Source() const override { return source_; }
  const std::vector<std::string>& OwnedBuildings() const override { return owned_; }
  int MoneyHard() const override { return 0; }
  double ChangeTime() const override { return 0; }

 private:
  Data::Progress::StateSource source_;
  std::vector<std::string> owned_;
};

TEST_F(AnalyticsTest, ConflictingCopiesAreReportedWhenTheyRiseAndResolvedWhenOneIsLeft) {
  Analytics* analytics = Open();
  ASSERT_NE(analytics, nullptr);
  State local(Data::Progress::StateSource::Local), remote(Data::Progress::StateSource::Remote);
  Forget();
  // Each row gives the copies passed in and the calls expected from that step alone. Only a change
  // in their number speaks: going from one to two reports a conflict, going from two to one
  // reports the source that is left, and repeating the same list sends nothing.
  const struct {
    std::vector<Data::Progress::IState*> states;
    std::vector<std::string> sent;
  } steps[] = {
      {{&local}, {}},          {{&local, &remote}, {"event progress_conflict [Amplitude] {}"}},
      {{&local, &remote}, {}}, {{&remote}, {"event progress_resolved {source: Remote}"}},
      {{&remote}, {}},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    analytics->OnProgressStatesChanged(steps[i].states);
    EXPECT_EQ(kit->calls, steps[i].sent) << "step " << i;
    // Clearing after each row keeps an earlier report from being counted again in the next one.
    Forget();
  }
}

TEST_F(AnalyticsTest, AnEventQuestHasOneValueListenerHoweverOftenItStarts) {
  Analytics* analytics = Open();
  ASSERT_NE(analytics, nullptr);
  auto quest = EventQuest("winter_quests");
  analytics->LogQuestProgress(quest);
  analytics->LogQuestProgress(quest);
  Forget();
  // Setting false fires the quest's change event without forcing it complete. A second listener
  // would show up as a second property line.
  quest->SetForceComplete(false);  // a change of the quest
  EXPECT_EQ(kit->calls, std::vector<std::string>{"property event_quests = 0"});

  // The quest run again as a new object: the listener moves to it.
  auto again = EventQuest("winter_quests");
  // The new object has the same id, so the listener is replaced rather than added. A change of the
  // old object must then send nothing, or a stale quest would go on overwriting the property.
  analytics->LogQuestProgress(again);
  Forget();
  quest->SetForceComplete(false);
  EXPECT_TRUE(kit->calls.empty());
  again->SetForceComplete(false);
  EXPECT_EQ(kit->calls, std::vector<std::string>{"property event_quests = 0"});
  // Other kinds of quests get none.
  EXPECT_EQ(quest->OnChanged.ListenerCount(), 0u);
  EXPECT_EQ(again->OnChanged.ListenerCount(), 1u);
}

TEST_F(AnalyticsTest, ACompletedQuestIsReportedUnlessItWasForced) {
  Analytics* analytics = Open();
  ASSERT_NE(analytics, nullptr);
  // Both quests are completed in the model, and that is where the 2 in quests_complete comes from:
  // LogQuestComplete has run just once when it is sent.
  Model().StartQuest("q1", 0, 0);
  Model().SetQuestStatus("q1", Data::QuestStatus::Complete);
  Model().StartQuest("q2", 0, 0);
  Model().SetQuestStatus("q2", Data::QuestStatus::Complete);
  Forget();
  auto quest = EventQuest("q2");
  analytics->LogQuestComplete(quest);
  EXPECT_EQ(kit->calls, (std::vector<std::string>{"event quest_complete {id: q2, entity: QuestsCount}",
                                                  "property quests_complete = 2"}));
  Forget();
  // A forced completion suppresses the event and the updated count together.
  quest->SetForceComplete(true);
  analytics->LogQuestComplete(quest);
  EXPECT_TRUE(kit->calls.empty());
}

TEST_F(AnalyticsTest, OnlyAHoldLongerThanAnyBeforeIsRecordedAndAReleaseWithoutAPressIsNone) {
  Analytics* analytics = Open();
  ASSERT_NE(analytics, nullptr);
  Platform::ProductAnalyticsClient& client = Platform::ProductAnalyticsClient::Instance();
  // Hold durations are read from the product analytics client and not from the recording kit, so
  // the client is initialized by hand. The record count taken next separates later records from
  // those made by starting.
  client.Init("amp-key");
  const size_t before = client.Records().size();
  analytics->OnAnyHoldableButtonHolded(false);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(Analytics::keyButtonHoldDuration));

  // The first hold of 2 seconds sets the record, 1 is shorter and is dropped, and 3 beats it. That
  // leaves two sent values and a stored maximum of 3.
  const float holds[] = {2.f, 1.f, 3.f};
  for (float seconds : holds) {
    analytics->OnAnyHoldableButtonHolded(true);
    // At 0.1 seconds a frame, ten frames make a second, so the 2-second hold takes 20 frames.
    Frames(static_cast<int>(seconds * 10), 0.1f);
    analytics->OnAnyHoldableButtonHolded(false);
  }
  EXPECT_NEAR(engine::PlayerPrefs::GetFloat(Analytics::keyButtonHoldDuration), 3.f, 0.05f);
  std::vector<double> sent;
  // The duration must be stored as a double in the first property; std::get throws for another
  // type.
  for (size_t i = before; i < client.Records().size(); ++i)
    if (client.Records()[i].name == Analytics::keyButtonHoldDuration)
      sent.push_back(std::get<double>(client.Records()[i].properties.at(0).second));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_NEAR(sent[0], 2, 0.05);
  EXPECT_NEAR(sent[1], 3, 0.05);
  EXPECT_EQ(LogCount("button_hold_duration = "), 2);
}

TEST_F(AnalyticsTest, EachSamplerStepTakesItsSecondAndABalanceBelowItsMaximumSendsNothing) {
  // The stored maximum is put far above the balance before the game opens, so the soft-money step
  // finds no new maximum. It is written through FitToFloat because the preference keeps it in that
  // form.
  engine::PlayerPrefs::SetFloat("MoneySoftMax", Common::Extensions::FitToFloat(1e9));
  Gameplay::AudioController::SetSoundEnabled(false);
  Gameplay::Vibrator::SetIsEnabled(false);
  // The phone's media volume a quarter of the way up.
  Platform::AudioService::Install({{Platform::AudioService::STREAM_MUSIC, {3, 0, 12}}});
  ASSERT_NE(Open(), nullptr);
  // The soft step runs first and sends nothing; the hard step follows a second later.
  Frames(9, 0.1f);
  EXPECT_TRUE(Sampled("money_soft").empty());
  EXPECT_TRUE(Sampled("money_hard").empty());
  // The 0.9 seconds so far become 1.1, which crosses the one-second mark where the hard-money step
  // runs. The later checks keep the same small margin past each mark, at about 2.1, 4.1 and 5.1
  // seconds.
  Frames(2, 0.1f);
  EXPECT_EQ(Sampled("money_hard"), std::vector<std::string>{"property money_hard = 10"});
  // Then the building, the frame rates, the switches and the rates, one a second.
  Frames(10, 0.1f);
  EXPECT_EQ(Sampled("buildings_count"), std::vector<std::string>{"property buildings_count = 0"});
  Frames(20, 0.1f);
  EXPECT_EQ(
      kit->With("properties audio_sound"),
      std::vector<std::string>{
          "properties audio_sound = False; audio_music = True; device_volume = 0.25; notifications = True; "
          "vibration = False;"});
  Frames(10, 0.1f);
  EXPECT_EQ(Sampled("chindex").size(), 1u);
  // A full cycle is six seconds: nothing new until the next hard-money step, which finds no new maximum.
  Frames(60, 0.1f);
  // About 11.1 seconds have passed. The building step came round again near 8 and sent its count
  // unconditionally, while the hard-money step near 7 found the balance still at 10 and stayed
  // silent.
  EXPECT_EQ(Sampled("buildings_count").size(), 2u);
  EXPECT_EQ(Sampled("money_hard").size(), 1u);
  EXPECT_TRUE(Sampled("money_soft").empty());
}

TEST_F(AnalyticsTest, TheFrameRatesAreSentOnlyOnceMoreThanSixtyFramesAreCounted) {
  ASSERT_NE(Open(), nullptr);
  // Frames of a second: the fps step at the fourth second has a handful of frames counted.
  Frames(12, 1.f);
  EXPECT_TRUE(Sampled("fps_").empty());
  // The building count shows that the sampler did run during these 12 seconds, with far fewer than
  // 60 frames counted.
  EXPECT_FALSE(kit->With("property buildings_count").empty());
  // 300 frames at 30 a second last 10 seconds: enough frames for the statistics, and longer than a
  // six-second cycle, so the frame-rate step is reached.
  Frames(300, 1.f / 30);
  // What is sent is what the statistics read; their own tests show how they read it.
  Gameplay::FrameRateStatistics* stats = Gameplay::FrameRateStatistics::Instance();
  int min = 0, max = 0, mode = 0;
  ASSERT_TRUE(stats->GetMin(min) && stats->GetMax(max) && stats->GetMode(mode));
  EXPECT_EQ(mode, 30);
  // The latest value sent is the one compared, as the step may have run more than once.
  EXPECT_EQ(Sampled("fps_min").back(), "property fps_min = " + std::to_string(min));
  EXPECT_EQ(Sampled("fps_max").back(), "property fps_max = " + std::to_string(max));
  EXPECT_EQ(Sampled("fps_mode").back(), "property fps_mode = 30");
}

TEST_F(AnalyticsTest, TheChurnIndexWithoutProgressIsTheHardMoneyAndPurchaseTerms) {
  ASSERT_NE(Open(), nullptr);
  // The two terms are tried apart and together: a maximum of 2000 gives 1.0 but 1500 gives 0, four
  // purchases give 1.2 but one gives 0, and 2000 with four gives 1.0 + 1.2 = 2.2.
  const struct {
    double hardMax;
    int purchases;
    double chindex;
  } cases[] = {{2000, 0, 1.0}, {0, 4, 1.2}, {0, 1, 0}, {1500, 0, 0}, {2000, 4, 2.2}};
  for (const auto& c : cases) {
    // The inputs are changed while the game runs, so this also relies on the sampler reading the
    // preferences anew in each cycle.
    engine::PlayerPrefs::SetFloat("MoneyHardMax", Common::Extensions::FitToFloat(c.hardMax));
    engine::PlayerPrefs::SetInt(Analytics::keyIAPsCount, c.purchases);
    Forget();
    // 60 frames of 0.1 seconds make six seconds, in which each sampler step comes up once; the
    // check for exactly one index depends on that length.
    Frames(60, 0.1f);  // one whole cycle
    ASSERT_EQ(Sampled("chindex").size(), 1u);
    // The maximum is kept as its eighth root in a float: a few millionths away.
    EXPECT_NEAR(std::stod(Sampled("chindex")[0].substr(std::string("property chindex = ").size())), c.chindex,
                1e-5)
        << c.hardMax << " " << c.purchases;
    EXPECT_EQ(Sampled("build_rate"), std::vector<std::string>{"property build_rate = 0"});
  }
}

TEST_F(AnalyticsTest, ABalanceThatIsNotFiniteIsSkippedWithAWarning) {
  ASSERT_NE(Open(), nullptr);
  Model().SetMoney(Common::Currency::Hard, std::numeric_limits<double>::infinity());
  // Seven seconds are enough for the hard-money step and for the rest of the cycle after it.
  Frames(70, 0.1f);
  EXPECT_TRUE(Sampled("money_hard").empty());
  EXPECT_GE(LogCount(engine::LogLevel::Warning, "Analytics: MoneyHardMax is not a finite number"), 1);
  // An infinite maximum must not be stored, because no later balance could exceed it and the
  // property would never be sent again.
  EXPECT_FALSE(std::isinf(engine::PlayerPrefs::GetFloat("MoneyHardMax")));
  // The index still arrives, so skipping one value does not stop the steps that follow.
  EXPECT_EQ(Sampled("chindex").size(), 1u);
}

TEST_F(AnalyticsTest, AReloadedGameSceneKeepsOneAnalyticsOneSessionAndOneListenerEach) {
  Analytics* analytics = Open();
  ASSERT_NE(analytics, nullptr);
  engine::SceneManager::LoadScene("Game");
  // Waits up to 600 frames for the reloaded controller. Its instance may be null during the load,
  // so the pointer is tested before its initialization is asked for.
  ASSERT_TRUE(StepUntil(
      [] {
        auto* c = Gameplay::GameplayController::Instance();
        return c && Common::InitFramework::IsInitialized(c);
      },
      600));
  Frames(5);
  // The same pointer means that the analytics object outlived the scene, instead of being
  // destroyed and made again.
  EXPECT_EQ(Analytics::Instance(), analytics);
  EXPECT_EQ(engine::FindObjectsOfType<Analytics>().size(), 1u);
  EXPECT_EQ(kit->With("event app_start").size(), 1u);
  EXPECT_EQ(Analytics::SessionsCount(), 1);
  Forget();
  // One step on the tower shows how many listeners there are: a second subscription during the
  // reload would double the element event and the block statistics.
  ASSERT_EQ(Tower()->AddSteps(Stone(), 1, false, true), 1);
  EXPECT_EQ(kit->With("event element_started").size(), 1u);
  EXPECT_EQ(kit->With("properties blocks_built_overall").size(), 1u);
  // One sampler: one building count per six-second cycle; and one listener of the offer buttons.
  Forget();
  Frames(60, 0.1f);
  EXPECT_EQ(Sampled("buildings_count").size(), 1u);
  // The click event is reached through the class and not through a button of the scene, so
  // subscribing again on a reload would add a second listener to it.
  EXPECT_EQ(UI::GameplayOfferButton::OnClicked().ListenerCount(), 1u);
}

}  // namespace
