// The tutorial played as a new player meets it: the whole game from a fresh data folder on virtual time,
// the scripted player following the hand wherever it shows, checking at each step that what the hand points
// at is what the step means, with a screenshot of each. And a returning player with two buildings, for whom
// the lessons are over before they start and only the last scenario runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/ScriptedPlayer.h"
#include "data/Progress.h"
#include "engine/draw/FontFace.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "foundation/Modal.h"
#include "foundation/PointerHint.h"
#include "quests/QuestsController.h"
#include "quests/RealEventsController.h"
#include "quests/Tutorial.h"
#include "quests/TutorialScenarios.h"
#include "tests/app/GamePlayWorld.h"

namespace {

using Quests::Tutorial;

const char* const kNames[] = {"HowToBuild",         "HowToEarn",         "HowToUpgrade",     "HowToDecorate",
                              "HowToUseIncomeRate", "HowToUseMoneySoft", "HowToUseRoulette", "MakingOffers"};

class TutorialPlayTest : public mvtest::GamePlayWorld {
 protected:
  TutorialPlayTest() : GamePlayWorld(false) {}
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
  static bool IsFinished(const std::string& name) {
    return engine::PlayerPrefs::GetInt("tutor_" + name, 0) != 0;
  }
  std::filesystem::path shots;
};

TEST_F(TutorialPlayTest, ANewPlayerFollowsTheHandThroughTheFirstLessons) {
  ASSERT_TRUE(engine::SceneManager::LoadScene(0).IsValid());
  App::ScriptedPlayer player = Player();
  ASSERT_TRUE(Play(player, "wait-for Loading 30s\nwait-gone Loading 30s"));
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
  EXPECT_EQ(Common::UI::Modal<>::Stack().size(), 0u);
}

}  // namespace
