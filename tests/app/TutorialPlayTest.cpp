// The tutorial played as a new player meets it: the whole game from a fresh data folder on virtual time
// against a loopback time server, the scripted player following the hand wherever it shows, checking at
// each step that what the hand points at is what the step means, with a screenshot of each, from the first
// lesson to the tutorial's end and a restart without it. The roulette lesson handing over the day's token
// as it ends. And a returning player with two buildings, for whom the lessons are over before they start
// and only the last scenario runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/ScriptedPlayer.h"
#include "data/Balance.h"
#include "data/Progress.h"
#include "data/SyncTime.h"
#include "engine/draw/FontFace.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "foundation/Modal.h"
#include "foundation/PointerHint.h"
#include "gameplay/DailyBoostToken.h"
#include "quests/PredefinedQuests.h"
#include "quests/QuestsController.h"
#include "quests/RealEventsController.h"
#include "quests/Tutorial.h"
#include "quests/TutorialModal.h"
#include "quests/TutorialScenarios.h"
#include "tests/app/GamePlayWorld.h"
#include "ui/Menu/MenuBodyUpgrades.h"
#include "ui/Menu/MenuTab.h"
#include "ui/Modals/DecorModal.h"

namespace {

using Quests::Tutorial;

const char* const kNames[] = {"HowToBuild",         "HowToEarn",         "HowToUpgrade",     "HowToDecorate",
                              "HowToUseIncomeRate", "HowToUseMoneySoft", "HowToUseRoulette", "MakingOffers"};

class TutorialPlayTest : public mvtest::GamePlayWorld {
 protected:
  void SetUp() override {
    GamePlayWorld::SetUp();
    engine::Screen::SetResolution(540, 960);
    engine::FontFiles::InstallAsDefault();
    // These runs meet the tutorial from its start.
    for (const char* n : kNames) engine::PlayerPrefs::DeleteKey(std::string("tutor_") + n);
    shots = std::filesystem::path(MV_BINARY_DIR) / "tutorial-screens";
    std::filesystem::create_directories(shots);
  }
  App::ScriptedPlayer Player() { return App::ScriptedPlayer({1.f / 60, shots.string()}); }
  // Whether the quest chain has started a quest of that kind in this run.
  static bool QuestStarted(const std::string& kind) {
    return Quests::Tutorial::IsInstanced() && Quests::Tutorial::Instance()->IsActivatedQuestEntityId(kind);
  }
  // Holds the buy button of the first row with steps left, `seconds` at a time (a longer hold repeats ever
  // faster), until `done` holds.
  bool HoldUntil(App::ScriptedPlayer& player, const std::function<bool()>& done, int holds, int seconds = 2) {
    for (int i = 0; i < holds; ++i) {
      if (done()) return true;
      std::string path;
      for (auto* row : ElementsBody()->Rows())
        if (path.empty() && row->element() && !row->IsComplete())
          path = "Bodies/Elements/Scroll/Viewport/Content/[" + std::to_string(ShownIndex(row)) + "]/Buy";
      if (path.empty() || !Play(player, "hold " + path + " " + std::to_string(seconds) + "s\nwait 200ms"))
        return false;
    }
    return done();
  }
  static bool IsFinished(const std::string& name) {
    return engine::PlayerPrefs::GetInt("tutor_" + name, 0) != 0;
  }
  std::filesystem::path shots;
};

TEST_F(TutorialPlayTest, ANewPlayerFollowsTheHandThroughEveryLessonToTheEnd) {
  App::ScriptedPlayer player = Player();
  ASSERT_TRUE(Start(player));
  const std::string first = GameProgress().OwnedBuildings().at(0);
  // 1. The first lesson's dialog; closed, the hand presses the buy button until the hold quest is done.
  ASSERT_TRUE(Play(player,
                   "wait-for HowToBuild(0)/Window/Close 30s\nwait 500ms\nscreenshot tutorial-1-dialog\n"
                   "tap HowToBuild(0)/Window/Close\nwait-gone HowToBuild(0) 5s\n"
                   "wait-pointer 5s\nscreenshot tutorial-1-hold\n"
                   "follow Bodies/Elements/Scroll/Viewport/Content/[0]/Buy 4s\nwait 1s"));
  EXPECT_TRUE(IsFinished("HowToBuild"));
  EXPECT_EQ(LogCount("Quests.Tutorial+HowToBuild: Finish"), 1);
  EXPECT_FALSE(Quests::RealEventsController::Instance()->IsActive());
  // 2. The steps quest is next: tapping is taught once the wallet is nearly empty (spent elsewhere here).
  ASSERT_TRUE(Quests::Tutorial::IsInstanced());
  ASSERT_TRUE(Play(player, "wait 2s"));
  ASSERT_EQ(LogCount("Quests.Tutorial+HowToEarn: Start"), 1);
  GameProgress().SetMoney(Common::Currency::Soft, 5);
  ASSERT_TRUE(Play(player,
                   "wait-pointer 5s\nscreenshot tutorial-2-tap\n"
                   "follow GameplayView\nwait-pointer 2s\nfollow GameplayView\nwait-pointer 2s\nfollow "
                   "GameplayView\nwait 1s"));
  EXPECT_TRUE(IsFinished("HowToEarn"));
  EXPECT_EQ(LogCount("Quests.Tutorial+HowToEarn: Finish"), 1);
  // The steps quest itself: the tower's income pays for steps bought with the buy button.
  ASSERT_TRUE(HoldUntil(
      player, [&] { return QuestStarted("ActiveIncomeUpgradesCount"); }, 120));

  // 3. The upgrade lesson: the hand shows the Upgrades tab, the tap-income row's buy button, and the way
  // back.
  ASSERT_TRUE(
      Play(player, "wait-pointer 10s\nscreenshot tutorial-3-tab\nfollow Tabs/Upgrades\nwait-pointer 5s"));
  auto* upgrades = GameMenu()->GetBody<UI::Menu::MenuBodyUpgrades>(UI::Menu::Menu::TabType::Upgrades);
  ASSERT_TRUE(upgrades && upgrades->Row(Common::UpgradeType::ActiveIncome));
  // The hand waits on the row while the tower earns its price.
  const double price = upgrades->Row(Common::UpgradeType::ActiveIncome)->CalcSoftPrice();
  for (int i = 0; i < 300 && Soft() < price; ++i) ASSERT_TRUE(Play(player, "wait 1s"));
  ASSERT_TRUE(Play(player,
                   "screenshot tutorial-3-upgrade\nfollow Items/ActiveIncome/BuySoft\n"
                   "wait-pointer 5s\nscreenshot tutorial-3-back\nfollow Tabs/Elements\nwait 1s"));
  EXPECT_EQ(GameProgress().MoneySoftIncrementLevel(), 1);
  EXPECT_TRUE(IsFinished("HowToUpgrade"));
  ASSERT_TRUE(QuestStarted("BuildingDecorCount"));

  // 4. Decorating, once a quarter of the building stands: its dialog, then the hand on the decorations
  // button and on the first free place; the rating dialog follows. The wallet is topped up for the building,
  // as earning that much is other runs' business.
  GameProgress().SetMoney(Common::Currency::Soft, 1e12);
  const float quarter = Data::Balance::Instance()->GetBuildingProgressThreshold(0);
  ASSERT_TRUE(HoldUntil(
      player, [&] { return GameProgress().GetBuildingCompleteProgress(first) >= quarter; }, 50, 8));
  ASSERT_TRUE(Play(player,
                   "wait-for HowToDecorate(0)/Window/Close 10s\nwait 500ms\nscreenshot tutorial-4-dialog\n"
                   "tap HowToDecorate(0)/Window/Close\nwait-gone HowToDecorate(0) 5s\n"
                   "wait-pointer 5s\nscreenshot tutorial-4-button\nfollow DecorButton\n"
                   "wait-for DecorModal(0)/Window/Places 5s\nwait-pointer 5s"));
  engine::Button* free = Tutorial::HowToDecorate::FreeButton(Tutorial::HowToDecorate::OpenDecorModal());
  ASSERT_TRUE(free);
  const std::string freePath =
      "DecorModal(0)/Window/Places/[" + std::to_string(ShownIndex(free->transform()->parent())) + "]/Free";
  ASSERT_TRUE(
      Play(player, "wait 500ms\nscreenshot tutorial-4-free\nfollow " + freePath +
                       "\nwait-gone DecorModal(0) 5s\n"
                       "wait-for RateUsModal(0)/Window/Close 10s\nwait 500ms\nscreenshot tutorial-4-rating\n"
                       "tap RateUsModal(0)/Window/Close\nwait-gone RateUsModal(0) 5s\nwait 1s"));
  EXPECT_EQ(GameProgress().GetDecorCount(first), 1);
  EXPECT_TRUE(IsFinished("HowToDecorate"));
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "Quests.Tutorial"), 0);

  // 5. The boosts, each shown on the HUD once its quest starts: the income rate and the lucky coins taken
  // free, the wheel spun with the day's token its lesson handed over.
  ASSERT_TRUE(QuestStarted("BoostUseCount"));
  ASSERT_TRUE(IsFinished("HowToUseIncomeRate"));
  ASSERT_TRUE(Play(player,
                   "wait-for Boost_IncomeRate 10s\nwait 1s\ntap Boost_IncomeRate\n"
                   "wait-for BoostIncomeRateModal(0)/Window/Ways/Free 5s\nwait 500ms\n"
                   "tap BoostIncomeRateModal(0)/Window/Ways/Free\nwait-gone BoostIncomeRateModal(0) 5s\n"
                   "wait 2s"));
  ASSERT_TRUE(IsFinished("HowToUseMoneySoft"));
  ASSERT_TRUE(Play(player,
                   "wait-for Boost_MoneySoftRandomized 60s\nwait 1s\ntap Boost_MoneySoftRandomized\n"
                   "wait-for BoostMoneySoftRandomizedModal(0)/Window/Ways/Free 5s\nwait 500ms\n"
                   "tap BoostMoneySoftRandomizedModal(0)/Window/Ways/Free\n"
                   "wait-gone BoostMoneySoftRandomizedModal(0) 5s\nwait 2s"));
  ASSERT_TRUE(IsFinished("HowToUseRoulette"));
  EXPECT_EQ(GameProgress().GetBoostTokens(Data::BoostType::Roulette), 1);
  ASSERT_TRUE(
      Play(player,
           "wait-for Boost_Roulette 10s\nwait 1s\ntap Boost_Roulette\n"
           "wait-for BoostRouletteModal(0)/Window/Ways/Free 5s\nwait 500ms\n"
           "tap BoostRouletteModal(0)/Window/Ways/Free\nwait-gone BoostRouletteModal(0) 10s\nwait 500ms"));
  ASSERT_TRUE(CloseDialogs(player));
  EXPECT_EQ(GameProgress().GetBoostTokens(Data::BoostType::Roulette), 0);

  // 6. The building past seven eighths, and the player idle: the last scenario ends, and the tutorial with
  // it.
  ASSERT_TRUE(HoldUntil(
      player, [&] { return GameProgress().GetBuildingCompleteProgress(first) > 0.875f; }, 100, 8));
  ASSERT_TRUE(CloseDialogs(player));
  ASSERT_TRUE(Play(player, "wait 2s\nscreenshot tutorial-6-end"));
  for (const char* n : kNames) EXPECT_TRUE(IsFinished(n)) << n;
  EXPECT_TRUE(Quests::RealEventsController::Instance()->IsActive());
  EXPECT_FALSE(Tutorial::IsInstanced());
  EXPECT_EQ(engine::FindObjectsOfType<Common::UI::PointerHint>().size(), 0u);
  for (auto type : {Data::BoostType::IncomeRate, Data::BoostType::MoneySoft, Data::BoostType::Roulette,
                    Data::BoostType::Upgrade})
    EXPECT_FALSE(Tutorial::HowToUseBooster::IsBoostHidden(type)) << Data::ToString(type);
  for (auto type : {UI::Menu::Menu::TabType::Upgrades, UI::Menu::Menu::TabType::Shop,
                    UI::Menu::Menu::TabType::Collection})
    EXPECT_EQ(GameMenu()->GetTab(type)->transform()->localScale().x, 1.f)
        << UI::Menu::Menu::TabTypeName(type);
  EXPECT_EQ(App::ScriptedPlayer::Find("DecorButton")->transform()->localScale().x, 1.f);
  EXPECT_EQ(App::ScriptedPlayer::Find("Menu/TopBar/LookThrough")->transform()->localScale().x, 1.f);

  // Closed and opened again: no lesson, no hand, no dialog of the tutorial.
  const int lines = LogCount("Quests.Tutorial+");
  Restart();
  App::ScriptedPlayer again = Player();
  ASSERT_TRUE(Start(again));
  ASSERT_TRUE(Play(again, "wait 3s"));
  EXPECT_FALSE(Tutorial::IsInstanced());
  EXPECT_EQ(LogCount("Quests.Tutorial+"), lines);
  EXPECT_EQ(engine::FindObjectsOfType<Common::UI::PointerHint>().size(), 0u);
  EXPECT_EQ(engine::FindObjectOfType<UI::Modals::TutorialModal>(), nullptr);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, ""), 0);
}

TEST_F(TutorialPlayTest, TheRouletteLessonHandsOverTheDaysTokenThatWaitedWhileTheWheelWasKeptAway) {
  for (const char* n : kNames)
    if (std::string(n) != "HowToUseRoulette") engine::PlayerPrefs::SetInt(std::string("tutor_") + n, 1);
  App::ScriptedPlayer player = Player();
  ASSERT_TRUE(Start(player));
  ASSERT_TRUE(Play(player, "wait 1s"));
  ASSERT_TRUE(Data::SyncTime::IsSynced());
  // The day's token is due, but the wheel is out of reach, and with it the token.
  auto* token = Gameplay::DailyBoostToken::Instance();
  ASSERT_TRUE(token);
  EXPECT_TRUE(Tutorial::HowToUseBooster::IsBoostHidden(Data::BoostType::Roulette));
  EXPECT_FALSE(token->VacantToken());
  EXPECT_LE(GameProgress().DailyBoostNextTime(), Data::SyncTime::SyncedTime());
  // The chain starts the wheel's quest: the lesson ends and the token is the player's.
  Quests::QuestsController* quests = Quests::QuestsController::Instance();
  Quests::QuestDescriptor wheel;
  ASSERT_TRUE(quests->GetPredefinedQuests()->TryGet("towerbase_roulette_1", wheel));
  ASSERT_TRUE(quests->StartQuest(wheel, quests->PredefinedQuestsThread(), 0));
  ASSERT_TRUE(Play(player, "wait 1s"));
  EXPECT_TRUE(IsFinished("HowToUseRoulette"));
  EXPECT_FALSE(Tutorial::HowToUseBooster::IsBoostHidden(Data::BoostType::Roulette));
  EXPECT_EQ(GameProgress().GetBoostTokens(Data::BoostType::Roulette), 1);
  EXPECT_FALSE(token->VacantToken());
  EXPECT_GT(GameProgress().DailyBoostNextTime(), Data::SyncTime::SyncedTime());
}

TEST_F(TutorialPlayTest, AReturningPlayerWithTwoBuildingsOnlyMeetsTheLastScenario) {
  Own(CatalogueNames(2));
  ASSERT_TRUE(engine::SceneManager::LoadScene(0).IsValid());
  App::ScriptedPlayer player = Player();
  ASSERT_TRUE(Play(player, "wait-for Loading 30s\nwait-gone Loading 30s\nwait 1s"));
  for (int i = 0; i < 7; ++i) {
    EXPECT_TRUE(IsFinished(kNames[i])) << kNames[i];
    EXPECT_EQ(LogCount(std::string("Quests.Tutorial+") + kNames[i] + ": Finished until start"), 1)
        << kNames[i];
    EXPECT_EQ(LogCount(std::string("Quests.Tutorial+") + kNames[i] + ": Start"), 0) << kNames[i];
  }
  EXPECT_EQ(LogCount("Quests.Tutorial+MakingOffers: Start"), 1);
  EXPECT_FALSE(IsFinished("MakingOffers"));
  EXPECT_EQ(engine::FindObjectsOfType<Common::UI::PointerHint>().size(), 0u);
  EXPECT_EQ(engine::FindObjectOfType<UI::Modals::TutorialModal>(), nullptr);
}

}  // namespace
