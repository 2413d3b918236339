// A player with a building under way takes the income boost from the HUD and an upgrade from the Upgrades
// tab, as a person would through the one input feed on virtual time against a loopback time server: the
// boost's dialog opens from its HUD button and the free way is taken, the multiplier shows and the online
// income doubles; the tap income is bought for soft money past its soft-only levels and the cooldown shows.
// After a restart the saved progress and preferences hold the boost, the level and the cooldown.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ScriptedPlayer.h"
#include "data/Progress.h"
#include "data/SyncTime.h"
#include "engine/io/Http.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "engine/time/Clock.h"
#include "foundation/Modal.h"
#include "gameplay/Building.h"
#include "gameplay/IncomeController.h"
#include "tests/app/ClockServer.h"
#include "tests/app/GamePlayWorld.h"
#include "ui/Menu/MenuBodyRowUpgrade.h"
#include "ui/Menu/MenuBodyUpgrades.h"

namespace {

class BoostUpgradePlayTest : public mvtest::GamePlayWorld {};

TEST_F(BoostUpgradePlayTest, TakeTheIncomeBoostFromTheHudAndBuyATapIncomeUpgrade) {
  App::ScriptedPlayer player;
  ASSERT_TRUE(Start(player));
  ASSERT_TRUE(PumpUntil([] { return Data::SyncTime::IsSynced(); }, 10, 0.f));
  Gameplay::Building* building = Gameplay::GameplayController::Instance()->CurrentBuilding();
  ASSERT_NE(building, nullptr);
  // Part of the building stands, so the tower earns every second.
  for (auto* e : building->Elements()) building->SetSteps(e, building->GetStepsCount(e) / 2, false, true);
  ASSERT_TRUE(Play(player, "wait 2s"));
  ASSERT_TRUE(CloseDialogs(player));
  const double plain = Earned(player, 10);
  ASSERT_GT(plain, 0);

  // The income boost's HUD button opens its dialog; the player takes it free.
  ASSERT_TRUE(Play(player, "wait-for Boost_IncomeRate 5s\nwait 1s\ntap Boost_IncomeRate\nwait 500ms"));
  // The dialog is named after its place on the stack of dialogs.
  Common::UI::IModal* top = Common::UI::Modal<>::StackTop();
  ASSERT_NE(top, nullptr);
  const std::string dialog = top->Self()->gameObject()->name();
  EXPECT_EQ(dialog.rfind("BoostIncomeRateModal(", 0), 0u) << dialog;
  ASSERT_TRUE(Play(player, "wait-for " + dialog + "/Window/Ways/Free 5s\nwait 500ms\ntap " + dialog +
                               "/Window/Ways/Free\nwait-gone " + dialog + " 5s"));
  bool running = false;
  for (const auto& b : GameProgress().TemporalBoosts())
    running = running || (b.type == Data::BoostType::IncomeRate && b.name == "IncomeRateDouble");
  ASSERT_TRUE(running);
  // The multiplier shows and the tower earns twice as much.
  ASSERT_TRUE(Play(player, "wait 2s\nexpect-text IncomeMultiplier/Base/Title \u00d72"));
  const double boosted = Earned(player, 10);
  EXPECT_NEAR(boosted, 2 * plain, 0.05 * plain);

  // The Upgrades tab: the tap income past its soft-only levels, bought for soft money, then cooling down.
  GameProgress().SetMoneySoftIncrementLevel(5);
  GameProgress().SetMoney(Common::Currency::Soft, 1e12);
  ASSERT_TRUE(Play(player,
                   "tap Tabs/Upgrades\nwait 1s\nwait-for Upgrades/Items/ActiveIncome/BuySoft 5s\n"
                   "tap Upgrades/Items/ActiveIncome/BuySoft\nwait 1500ms\n"
                   "wait-for Upgrades/Items/ActiveIncome/BuyAds 2s\n"
                   "wait-for Upgrades/Items/ActiveIncome/BuySoft/Cooldown 2s"));
  EXPECT_EQ(GameProgress().MoneySoftIncrementLevel(), 6);
  const int stamp = engine::PlayerPrefs::GetInt("UpgradeTime::ActiveIncome");
  EXPECT_GT(stamp, 0);
  // A second tap while it cools buys nothing.
  ASSERT_TRUE(Play(player, "tap Upgrades/Items/ActiveIncome/BuySoft\nwait 3s"));
  EXPECT_EQ(GameProgress().MoneySoftIncrementLevel(), 6);

  // From the disk again: the boost, the level and the cooldown's stamp.
  Restart();
  Data::Progress* saved = Data::Progress::Instance();
  ASSERT_TRUE(StepUntil([&] { return Common::InitFramework::IsInitialized(saved); }, 600));
  EXPECT_EQ(saved->MoneySoftIncrementLevel(), 6);
  bool kept = false;
  for (const auto& b : saved->TemporalBoosts()) kept = kept || b.name == "IncomeRateDouble";
  EXPECT_TRUE(kept);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("UpgradeTime::ActiveIncome"), stamp);
  App::ScriptedPlayer again;
  ASSERT_TRUE(Start(again));
  ASSERT_TRUE(CloseDialogs(again));
  ASSERT_TRUE(
      Play(again, "tap Tabs/Upgrades\nwait 1s\nwait-for Upgrades/Items/ActiveIncome/BuySoft/Cooldown 3s"));
  auto* body = GameMenu()->GetBody<UI::Menu::MenuBodyUpgrades>(UI::Menu::Menu::TabType::Upgrades);
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->Row(Common::UpgradeType::ActiveIncome)->buySoft()->interactable());
  EXPECT_EQ(LogCount(engine::LogLevel::Error, ""), 0);
}

}  // namespace
