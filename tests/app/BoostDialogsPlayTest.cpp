// The boosts as a player takes them, through the one input feed on virtual time against a loopback time
// server: the income boost from its HUD button, taken free; the lucky coins when the HUD teases them; the
// wheel of fortune spun with a token the player holds, the back key pressed while it spins, and its prize
// claimed from the prize's own dialog. Each step is checked in the progress saved on disk, read back by the
// restarted game.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/ScriptedPlayer.h"
#include "data/Balance.h"
#include "data/Boosts/BoostToken.h"
#include "data/Boosts/MoneyHard.h"
#include "data/Boosts/MoneySoft.h"
#include "data/Boosts/Roulette.h"
#include "data/Boosts/Upgrade.h"
#include "data/Progress.h"
#include "engine/io/Http.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "engine/time/Clock.h"
#include "foundation/Modal.h"
#include "tests/app/ClockServer.h"
#include "tests/app/GamePlayWorld.h"
#include "ui/GameplayBoostButton.h"
#include "ui/Modals/BoostModal.h"
#include "ui/Modals/BoostRouletteModal.h"

namespace {

using Common::Pledge;
using Data::BoostType;

class BoostDialogsPlayTest : public mvtest::GamePlayWorld {
 protected:
  // The game closed (its preferences saved) and opened again, until the saved progress is read.
  Data::Progress* RestartSaved() {
    engine::PlayerPrefs::Save();
    Restart();
    Data::Progress* saved = Data::Progress::Instance();
    EXPECT_TRUE(StepUntil([&] { return Common::InitFramework::IsInitialized(saved); }, 600));
    return saved;
  }
  static UI::GameplayBoostButton* Button(const std::string& name) {
    engine::GameObject* go = App::ScriptedPlayer::Find(name);
    return go ? go->GetComponent<UI::GameplayBoostButton>() : nullptr;
  }
  // Frames until the HUD button has slid into view (a teased one when its turn comes).
  bool ShownOnHud(const std::string& name, float seconds) {
    UI::GameplayBoostButton* button = Button(name);
    if (!button) {
      ADD_FAILURE() << "no HUD button " << name;
      return false;
    }
    engine::Ref<UI::GameplayBoostButton> ref(button);
    if (!StepUntil([&] { return ref && ref->IsShown(); }, static_cast<int>(seconds * 60))) return false;
    Frames(40);  // the slide ends
    return true;
  }
  static int Uses(BoostType type, Pledge pledge) {
    return engine::PlayerPrefs::GetInt(std::string("BoostsController_") + Data::ToString(type) + "_" +
                                           Common::Pledges::Name(pledge) + "_Count",
                                       0);
  }
  static bool Running(Data::Progress& p, const std::string& name) {
    for (const auto& b : p.TemporalBoosts())
      if (b.name == name) return true;
    return false;
  }
};

TEST_F(BoostDialogsPlayTest, TheIncomeBoostTheLuckyCoinsAndTheWheelAreTakenFromTheHud) {
  // A returning player with three buildings: the tutorial no longer keeps the boosts away.
  Own(CatalogueNames(3));
  App::ScriptedPlayer player;
  ASSERT_TRUE(Start(player));
  Data::Progress& progress = GameProgress();
  // Some steps of the first building built, so seconds of income are worth something.
  const std::string first = progress.OwnedBuildings().at(0);
  for (const auto& e : (*Data::Balance::Instance())[first].Elements())
    progress.SetElementStep(first, e.Element(), 5);

  // 1. The income boost: its HUD button shows while its advert way is open; its dialog offers it free once.
  ASSERT_TRUE(ShownOnHud("Boost_IncomeRate", 10));
  // Whatever greets the player at the start (a calendar event's intro, on its dates) is closed first.
  for (int i = 0; i < 5 && !Common::UI::Modal<>::Stack().empty(); ++i)
    ASSERT_TRUE(Play(player, "back\nwait 1s"));
  ASSERT_TRUE(Common::UI::Modal<>::Stack().empty());
  ASSERT_TRUE(Play(player,
                   "tap Boost_IncomeRate\n"
                   "wait-for BoostIncomeRateModal(0)/Window/Ways/Free 5s\nwait 500ms\n"
                   "tap BoostIncomeRateModal(0)/Window/Ways/Free\n"
                   "wait-gone BoostIncomeRateModal(0) 5s"));
  EXPECT_TRUE(Running(progress, "IncomeRateDouble"));
  EXPECT_EQ(Uses(BoostType::IncomeRate, Pledge::Free), 1);

  // 2. The lucky coins, teased after the first half minute: the first offer is free and pays at once.
  ASSERT_TRUE(ShownOnHud("Boost_MoneySoftRandomized", 60));
  const double soft = progress.GetMoney(Common::Currency::Soft);
  ASSERT_TRUE(Play(player,
                   "tap Boost_MoneySoftRandomized\n"
                   "wait-for BoostMoneySoftRandomizedModal(0)/Window/Ways/Free 5s\nwait 500ms\n"
                   "tap BoostMoneySoftRandomizedModal(0)/Window/Ways/Free\n"
                   "wait-gone BoostMoneySoftRandomizedModal(0) 5s"));
  EXPECT_GT(progress.GetMoney(Common::Currency::Soft), soft);
  EXPECT_EQ(Uses(BoostType::MoneySoft, Pledge::Free), 1);

  // 3. The wheel, with a token the player was given: the spin ignores the back key, and the prize's dialog
  // opens decided; its claim grants the prize and the wheel comes back for the next spin.
  progress.AddBoostTokens(BoostType::Roulette, 1);
  ASSERT_TRUE(ShownOnHud("Boost_Roulette", 120));
  ASSERT_TRUE(Play(player,
                   "tap Boost_Roulette\n"
                   "wait-for BoostRouletteModal(0)/Window/Ways/Free 5s\nwait 500ms\n"
                   "tap BoostRouletteModal(0)/Window/Ways/Free\nwait 1s\nback\nwait 1s\nback"));
  auto* wheel = dynamic_cast<UI::Modals::BoostRouletteModal*>(Common::UI::Modal<>::StackTop());
  ASSERT_NE(wheel, nullptr) << "the back key closed the spinning wheel";
  ASSERT_TRUE(wheel->IsSpinning());
  ASSERT_NE(wheel->ResultPrize(), nullptr);
  Data::Boosts::Boost* prize = wheel->ResultPrize()->Boost();
  ASSERT_NE(prize, nullptr);
  const double hard = progress.GetMoney(Common::Currency::Hard);
  std::map<BoostType, int> tokens;
  for (BoostType t : Data::BoostTypes::All) tokens[t] = progress.GetBoostTokens(t);
  ASSERT_TRUE(Play(player, "wait-gone BoostRouletteModal(0) 10s\nwait 500ms"));
  auto* prizeDialog = Common::UI::Modal<>::StackTop();
  ASSERT_NE(prizeDialog, nullptr);
  const std::string top = prizeDialog->Self()->gameObject()->name();
  ASSERT_TRUE(Play(player, "tap " + top + "/Window/Claim\nwait-gone " + top +
                               " 5s\n"
                               "wait-for BoostRouletteModal(0) 5s\nwait 500ms\nback\n"
                               "wait-gone BoostRouletteModal(0) 5s\nwait 2s"));
  EXPECT_EQ(progress.GetBoostTokens(BoostType::Roulette), 0);
  EXPECT_EQ(Uses(BoostType::Roulette, Pledge::Token), 1);
  EXPECT_EQ(Uses(prize->Type(), Pledge::Token), 1);

  // Everything is on disk: the restarted game reads the boosts, the spent token and the prize back.
  const std::string prizeName = prize->name();
  const BoostType prizeType = prize->Type();
  const bool timed = dynamic_cast<Data::Boosts::TemporalBoost*>(prize) != nullptr;
  const auto* hardPrize = dynamic_cast<Data::Boosts::MoneyHard*>(prize);
  const double hardAmount = hardPrize ? hardPrize->Amount() : 0;
  const auto* tokenPrize = dynamic_cast<Data::Boosts::BoostToken*>(prize);
  const BoostType tokenType =
      tokenPrize && tokenPrize->TokenType() ? *tokenPrize->TokenType() : BoostType::IncomeRate;
  const int tokenCount = tokenPrize ? tokenPrize->TokensCount() : 0;
  const int level = progress.MoneySoftIncrementLevel();
  Data::Progress* saved = RestartSaved();
  ASSERT_NE(saved, nullptr);
  EXPECT_TRUE(Running(*saved, "IncomeRateDouble"));
  EXPECT_EQ(saved->GetBoostTokens(BoostType::Roulette), 0);
  if (timed) {
    EXPECT_TRUE(Running(*saved, prizeName)) << prizeName;
  }
  if (hardPrize) {
    EXPECT_DOUBLE_EQ(saved->GetMoney(Common::Currency::Hard), hard + hardAmount);
  }
  // Only a token prize changes the tokens of other types, and only its own.
  for (BoostType t : Data::BoostTypes::All) {
    if (t == BoostType::Roulette) continue;
    EXPECT_EQ(saved->GetBoostTokens(t), tokens[t] + (tokenPrize && t == tokenType ? tokenCount : 0))
        << Data::ToString(t);
  }
  EXPECT_EQ(saved->MoneySoftIncrementLevel(), level);
  EXPECT_EQ(Uses(prizeType, Pledge::Token), 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, ""), 0);
}

}  // namespace
