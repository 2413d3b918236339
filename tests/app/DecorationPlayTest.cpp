// A player decorates the first building through the screen as a person would, on virtual time: the HUD's
// decorations button opens the dialog, the special decoration is bought for hard money, its star flies to
// the header, and after a restart the saved progress holds the decoration, the money paid once, and the
// building's income raised by the place's rate.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ScriptedPlayer.h"
#include "data/Balance.h"
#include "data/Buildings.h"
#include "data/Progress.h"
#include "engine/io/Http.h"
#include "engine/io/Settings.h"
#include "engine/time/Clock.h"
#include "foundation/Modal.h"
#include "gameplay/IncomeController.h"
#include "tests/app/ClockServer.h"
#include "tests/app/GamePlayWorld.h"

namespace {

class DecorationPlayTest : public mvtest::GamePlayWorld {};

TEST_F(DecorationPlayTest, TheSpecialDecorationBoughtForHardMoneyRaisesTheSavedIncomeByItsRate) {
  App::ScriptedPlayer player;
  ASSERT_TRUE(Start(player));
  const std::string first = GameProgress().OwnedBuildings().at(0);
  // The building finished and the wallet topped up directly: building and earning are other runs' business.
  for (const auto& e : Data::Buildings::Instance()->Find(first)->Elements())
    GameProgress().SetElementStep(first, e.element.get(), e.stepsCount);
  const int price = (*Data::Balance::Instance())[first].SpecialDecorHardPrice();
  ASSERT_GT(price, 0);
  GameProgress().SetMoney(Common::Currency::Hard, price + 5);
  ASSERT_TRUE(Play(player, "wait 8s"));  // the completion show
  // Whatever opened by itself (a calendar event's introduction on these dates) is closed first.
  for (int i = 0; i < 5 && !Common::UI::Modal<>::Stack().empty(); ++i)
    ASSERT_TRUE(Play(player, "back\nwait 1s"));
  ASSERT_TRUE(Common::UI::Modal<>::Stack().empty());
  auto* income = Gameplay::IncomeController::Instance();
  const double before = income->GetIncomePerSecond(first, false);
  ASSERT_GT(before, 0);

  // The special place leads the rows and is the only one for hard money.
  ASSERT_TRUE(Play(player,
                   "tap DecorButton\n"
                   "wait-for DecorModal(0)/Window/Places/[0]/Hard 5s\nwait 500ms\n"
                   "tap DecorModal(0)/Window/Places/[0]/Hard\n"
                   "wait-gone DecorModal(0) 5s\nwait 3s"));
  EXPECT_TRUE(GameProgress().IsDecorOwned(first, 4));
  ASSERT_TRUE(Play(player, "wait 3s"));  // a store pass writes the slots

  Restart();
  Data::Progress* saved = Data::Progress::Instance();
  ASSERT_TRUE(StepUntil([&] { return Common::InitFramework::IsInitialized(saved); }, 600));
  App::ScriptedPlayer again;
  ASSERT_TRUE(Start(again));
  EXPECT_TRUE(saved->IsDecorOwned(first, 4));
  EXPECT_EQ(saved->GetDecorCount(first), 1);
  EXPECT_DOUBLE_EQ(saved->GetMoney(Common::Currency::Hard), 5);
  const double rate = Data::Balance::Instance()->GetBuildingIncomeRate(4);
  ASSERT_GT(rate, 1);
  EXPECT_NEAR(Gameplay::IncomeController::Instance()->GetIncomePerSecond(first, false), before * rate,
              before * 1e-9);
}

}  // namespace
