// A new player's first session and return, played as a person would through the one input feed, on virtual
// time against a loopback time server: taps on the tower pay tap income, held buy buttons finish the first
// building, the new building's bonus is claimed, and after a restart with the offline start two hours back
// the offline income dialog is collected. Each step is checked in the progress saved on disk, read back by
// the restarted game.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ScriptedPlayer.h"
#include "data/Balance.h"
#include "data/Progress.h"
#include "data/SyncTime.h"
#include "engine/io/Http.h"
#include "engine/io/Settings.h"
#include "engine/time/Clock.h"
#include "gameplay/IncomeController.h"
#include "quests/RealEventIntroModal.h"
#include "tests/app/ClockServer.h"
#include "tests/app/GamePlayWorld.h"
#include "ui/Modals/BonusNewBuildingModal.h"
#include "ui/Modals/BonusOfflineIncomeModal.h"

namespace {

class TapBuildCollectPlayTest : public mvtest::GamePlayWorld {
 protected:
  void Configure() override {
    // Today's calendar intro was seen already: this run is about the tower, not the season.
    UI::Modals::RealEventIntroModal::SetShowDay(UI::Modals::RealEventIntroModal::Today());
    GamePlayWorld::Configure();
  }
};

TEST_F(TapBuildCollectPlayTest, TapBuildTakeTheBonusAndCollectTheOfflineIncome) {
  App::ScriptedPlayer player;
  ASSERT_TRUE(Start(player));
  auto* gameplay = Gameplay::GameplayController::Instance();
  Gameplay::Building* first = gameplay->CurrentBuilding();
  ASSERT_NE(first, nullptr);
  const std::string firstName = first->Name();

  // Three taps on the tower above the menu, a second apart: single pay each.
  const double tap = (*Data::Balance::Instance())[firstName].MoneySoftIncrement().GetValueFirst();
  ASSERT_GT(tap, 0);
  double soft = Soft();
  ASSERT_TRUE(Play(player, "tap 540,1500\nwait 1s\ntap 540,1500\nwait 1s\ntap 700,1400\nwait 1s"));
  EXPECT_DOUBLE_EQ(Soft() - soft, 3 * tap);
  EXPECT_EQ(GameProgress().TapsForLevel(), 3);

  // The first building, finished by holding each row's buy button; the wallet is topped up for it, as the
  // screens that earn faster are not part of this run.
  GameProgress().SetMoney(Common::Currency::Soft, 1e30);
  ASSERT_TRUE(HoldRowsUntilBuilt(player, first));

  // The collection hands out the next building (its screen is not part of this run); its bonus dialog opens
  // and the player claims it.
  std::string next;
  for (const auto* info : Data::Buildings::Instance()->All())
    if (next.empty() && !GameProgress().IsBuildingOwned(info->Name())) next = info->Name();
  ASSERT_FALSE(next.empty());
  GameProgress().SetMoney(Common::Currency::Soft, 0);
  GameProgress().OwnBuilding(next);
  const double bonus = (*Data::Balance::Instance())[next].StartBonusSoft();
  // The dialog grows in over a quarter of a second; the player taps once it stands still.
  ASSERT_TRUE(Play(player,
                   "wait-for BonusNewBuildingModal(0)/Window/Close 5s\nwait 500ms\n"
                   "tap BonusNewBuildingModal(0)/Window/Close\n"
                   "wait-gone BonusNewBuildingModal(0) 5s\nwait 3s"));
  // Online income goes on meanwhile: the bonus is paid once, on top of it.
  EXPECT_EQ(LogCount(engine::LogLevel::Info, "UI.Modals.BonusNewBuildingModal: "), 1);
  EXPECT_GE(Soft(), bonus);
  const double afterBonus = Soft();
  player.Run("wait 2s");

  // Closed and opened again, two hours after the offline start: the synchronised clock verifies the income.
  Restart();
  Data::Progress* saved = Data::Progress::Instance();
  ASSERT_TRUE(StepUntil([&] { return Common::InitFramework::IsInitialized(saved); }, 600));
  EXPECT_TRUE(saved->IsBuildingComplete(firstName));
  EXPECT_TRUE(saved->IsBuildingOwned(next));
  EXPECT_EQ(saved->TapsForLevel(), 3);
  EXPECT_GE(saved->GetMoney(Common::Currency::Soft), afterBonus);
  Data::SyncTime::Init();
  ASSERT_TRUE(PumpUntil([] { return Data::SyncTime::IsSynced(); }, 10, 0.f));
  saved->SetOfflineIncomeStartTime(Data::SyncTime::SyncedTime() - 7200);
  App::ScriptedPlayer again;
  ASSERT_TRUE(Start(again));
  const bool shown = Play(again, "wait-for BonusOfflineIncomeModal(0)/Window/Close 10s\nwait 500ms");
  ASSERT_TRUE(shown);
  UI::Modals::BonusOfflineIncomeModal* dialog = UI::Modals::BonusOfflineIncomeModal::Instance();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->OfflineIncome().IsVerified);
  const double offline = dialog->OfflineIncome().Amount;
  EXPECT_GT(offline, 1);
  const double before = Soft();
  ASSERT_TRUE(
      Play(again,
           "tap BonusOfflineIncomeModal(0)/Window/Close\nwait-gone BonusOfflineIncomeModal(0) 5s\nwait 3s"));
  EXPECT_EQ(LogCount(engine::LogLevel::Info, "UI.Modals.BonusOfflineIncomeModal: "), 1);
  EXPECT_GE(Soft() - before, offline);
  EXPECT_FALSE(Gameplay::IncomeController::Instance()->OfflineIncome().IsAny());

  // And once more from the disk: the collected income is saved, and nothing is offered twice.
  Restart();
  Data::Progress* last = Data::Progress::Instance();
  ASSERT_TRUE(StepUntil([&] { return Common::InitFramework::IsInitialized(last); }, 600));
  EXPECT_GE(last->GetMoney(Common::Currency::Soft), before + offline);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, ""), 0);
}

}  // namespace
