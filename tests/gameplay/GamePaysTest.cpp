// The real game scene on the shipped content pays: with steps bought in the first building, the start-up
// initialises the boosts and income controllers, soft money comes in every second, and two hours away pay
// the one-hour bank.
#include <gtest/gtest.h>

#include <fstream>

#include "data/SyncTime.h"
#include "gameplay/BoostsController.h"
#include "gameplay/IncomeController.h"
#include "tests/gameplay/TowerWorld.h"

namespace {

class GamePaysTest : public mvtest::GameWorld {
 protected:
  void WriteSaves(double offlineStart) {
    std::ofstream(dataDir / "global.slot", std::ios::binary)
        << R"({"version": 7, "ownedBuildings": ["towerbase"], "money": [1000, 10], "offlineIncomeStartTime": )" +
               std::to_string(offlineStart) + "}";
    std::ofstream(dataDir / "towerbase.slot", std::ios::binary)
        << R"({"version": 7, "_elements": [{"e": "Stone", "d": {"step": 100}}, {"e": "Wood", "d": {"step": 40}}]})";
  }
};

TEST_F(GamePaysTest, BoughtStepsEarnEverySecondAndTwoHoursAwayPayTheBank) {
  WriteSaves(Data::SyncTime::SyncedTime() - 7200);
  Gameplay::GameplayController* c = StartGame();
  ASSERT_TRUE(StepUntil([&] { return Initialized(c); }, 900));
  EXPECT_EQ(LogCount(engine::LogLevel::Info, "Gameplay.BoostsController is initialized"), 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Info, "Gameplay.IncomeController is initialized"), 1);

  Gameplay::IncomeController* income = Gameplay::IncomeController::Instance();
  ASSERT_NE(income, nullptr);
  const double perSecond = income->GetIncomeForDuration(1, Gameplay::Rate::None);
  EXPECT_GT(perSecond, 0);
  // The shipped bank is an hour at level 0.
  EXPECT_EQ(income->OfflineIncome().Duration, 3600);
  EXPECT_DOUBLE_EQ(income->OfflineIncome().Amount,
                   income->GetIncomeForDuration(3600, Gameplay::Rate::Offline));
  EXPECT_EQ(LogCount(engine::LogLevel::Info, "Offline income is ("), 1);

  Data::Progress* progress = Data::Progress::Instance();
  const double before = progress->GetMoney(Common::Currency::Soft);
  Frames(10, 1.f);
  EXPECT_NEAR(progress->GetMoney(Common::Currency::Soft) - before, 10 * perSecond, perSecond);
  EXPECT_EQ(Gameplay::BoostsController::Instance()->All().size(),
            engine::Resources::LoadAll<Data::Boosts::Boost>("Data/Boosts").size());
}

}  // namespace
