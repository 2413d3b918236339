// The first quests played on the game's own screen by a scripted finger from a fresh data folder: holds of
// the stone row's buy button complete the first chain quest, a tap on its card claims the reward
// into the saved progress, and the next chain quest's card comes in.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/ScriptedPlayer.h"
#include "quests/QuestsController.h"
#include "tests/gameplay/TowerWorld.h"

namespace {

class QuestsOnScreenTest : public mvtest::GameWorld {
 protected:
  // The hard money of the global slot file as last saved; -1 before the first save.
  double SavedHard() {
    std::ifstream in(dataDir / "global.slot", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    if (json.rfind("\xEF\xBB\xBF", 0) == 0) json.erase(0, 3);
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("money") || !doc["money"].IsArray() ||
        doc["money"].Size() < 2 || !doc["money"][1].IsNumber())
      return -1;
    return doc["money"][1].GetDouble();
  }
};

TEST_F(QuestsOnScreenTest, HoldingTheBuyButtonCompletesTheFirstQuestAndATapOnItsCardClaimsIt) {
  Gameplay::GameplayController* game = StartGame();
  ASSERT_TRUE(StepUntil([&] { return Initialized(game); }, 900));
  Quests::QuestsController* quests = Quests::QuestsController::Instance();
  ASSERT_TRUE(Common::InitFramework::IsInitialized(quests));
  ASSERT_EQ(quests->ActiveQuests().size(), 1u);
  auto first = quests->ActiveQuests().front();
  ASSERT_EQ(first->Id(), "towerbase_hold_3");

  App::ScriptedPlayer player;
  // The card's intro, then the stone row's buy button held until the quest (three seconds of holding) is
  // done.
  ASSERT_TRUE(player.Run("wait 4s")) << player.failures().front();
  for (int i = 0; i < 20 && !first->IsComplete(); ++i)
    ASSERT_TRUE(player.Run("hold Elements/Scroll/Viewport/Content/Stone/Buy 2s\nwait 100ms"))
        << player.failures().front();
  EXPECT_TRUE(first->IsComplete()) << first->Value() << " of " << first->TargetValue() << " money "
                                   << Data::Progress::Instance()->GetMoney(Common::Currency::Soft);
  EXPECT_EQ(Data::Progress::Instance()->GetQuestStatus(first->Id()), Data::QuestStatus::Complete);

  // Its look changes and it stands aside; the next chain quest's card comes in.
  ASSERT_TRUE(player.Run("wait 6s")) << player.failures().front();
  const double hard = Data::Progress::Instance()->GetMoney(Common::Currency::Hard);
  // The tap opens the quest's reward dialog; its claim button pays.
  ASSERT_TRUE(
      player.Run("tap QuestsHUD/QuestsPanel/Cards/towerbase_hold_3/Base\n"
                 "wait-for QuestRewardModal(0)/Window/Close 5s\nwait 500ms\n"
                 "tap QuestRewardModal(0)/Window/Close\nwait 2s"))
      << player.failures().front();
  EXPECT_EQ(Data::Progress::Instance()->GetQuestStatus(first->Id()), Data::QuestStatus::Finished);
  EXPECT_EQ(Data::Progress::Instance()->GetMoney(Common::Currency::Hard), hard + 5);
  EXPECT_EQ(SavedHard(), hard + 5);
  EXPECT_EQ(App::ScriptedPlayer::Find("QuestsHUD/QuestsPanel/Cards/towerbase_hold_3"), nullptr);
  EXPECT_NE(App::ScriptedPlayer::Find("QuestsHUD/QuestsPanel/Cards/towerbase_steps_10"), nullptr);
}

}  // namespace
