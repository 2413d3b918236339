// The bank notification on the notifications stand-in, in the whole game on its shipped content: leaving
// schedules one daily notification timed for the longest bank on the track, coming back cancels it, the
// switch off schedules nothing, and delays under a second are dropped.
#include "services/NotificationsController.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/Balance.h"
#include "engine/io/Application.h"
#include "engine/io/Files.h"
#include "engine/time/Clock.h"
#include "foundation/Extensions.h"
#include "foundation/LocalizeText.h"
#include "foundation/Localizator.h"
#include "gameplay/IncomeController.h"
#include "platform/LocalNotifications.h"
#include "tests/gameplay/TowerWorld.h"

namespace {

using Platform::LocalNotifications;
using Services::NotificationsController;

class NotificationsControllerTest : public mvtest::GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    // A tower that earns, so the bank fills while the game is away.
    std::ofstream(dataDir / "global.slot", std::ios::binary)
        << R"({"version": 7, "ownedBuildings": ["towerbase"], "money": [1000, 10]})";
    std::ofstream(dataDir / "towerbase.slot", std::ios::binary)
        << R"({"version": 7, "_elements": [{"e": "Stone", "d": {"step": 100}}]})";
    Gameplay::GameplayController* game = StartGame();
    ASSERT_TRUE(StepUntil([&] { return Initialized(game); }, 900));
    controller = NotificationsController::Instance();
    ASSERT_NE(controller, nullptr);
  }
  void TearDown() override {
    engine::Application::SetFocused(true);
    engine::Application::SetPaused(false);
    GameWorld::TearDown();
  }
  NotificationsController* controller = nullptr;
};

TEST_F(NotificationsControllerTest, LeavingSchedulesOneDailyBankNotificationForTheLongestBank) {
  ASSERT_EQ(LocalNotifications::Channels().size(), 1u);
  EXPECT_EQ(LocalNotifications::Channels()[0].id, "main");
  EXPECT_EQ(LocalNotifications::Channels()[0].name, engine::Application::info().productName);
  const double left = engine::Clock::UtcNow();
  engine::Application::SetFocused(false);
  engine::Application::SetPaused(true);  // both arrive as the phone leaves the game
  auto scheduled = LocalNotifications::Scheduled();
  ASSERT_EQ(scheduled.size(), 1u);
  auto* income = Gameplay::IncomeController::Instance();
  const double longest = Data::Balance::Instance()->BankTime().GetValueLast();
  ASSERT_LT(income->FullOfflineTime(), longest);  // a player on a low bank level
  EXPECT_NEAR(scheduled[0].fireTime - left, longest, 1e-3);
  EXPECT_EQ(scheduled[0].repeatInterval, 24 * 3600);
  EXPECT_EQ(scheduled[0].channel, "main");
  const std::string amount = Common::Extensions::ToPostfixNotation(
      income->GetIncomeForDuration(income->FullOfflineTime(), Gameplay::Rate::Offline), false);
  EXPECT_NE(scheduled[0].text.find(amount), std::string::npos) << scheduled[0].text;
  EXPECT_FALSE(scheduled[0].title.empty());
  EXPECT_TRUE(controller->BankScheduled());

  engine::Application::SetPaused(false);
  EXPECT_TRUE(LocalNotifications::Scheduled().empty());
  EXPECT_FALSE(controller->BankScheduled());
}

TEST_F(NotificationsControllerTest, WithTheSwitchOffLeavingSchedulesNothingAndComingBackCancels) {
  controller->Schedule(5, "Message_Bank", {"1"});
  ASSERT_EQ(LocalNotifications::Scheduled().size(), 1u);
  NotificationsController::SetIsEnabled(false);
  engine::Application::SetFocused(false);
  EXPECT_TRUE(LocalNotifications::Scheduled().empty());
  engine::Application::SetFocused(true);
  EXPECT_TRUE(LocalNotifications::Scheduled().empty());
}

TEST_F(NotificationsControllerTest, ADelayBelowOneSecondIsIgnoredAndTextsTakeTheirArguments) {
  controller->Schedule(0.99f, "Message_Bank", {"5K"});
  EXPECT_TRUE(LocalNotifications::Scheduled().empty());
  controller->Schedule(1, "Message_Bank", {"5K"});
  auto scheduled = LocalNotifications::Scheduled();
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(scheduled[0].title,
            Common::LocalizeText::FirstLetterToUpper(Common::Localizator::s("Message_Bank_Title")));
  EXPECT_NE(scheduled[0].text.find("5K"), std::string::npos);
  // The list is the phone's: a new run of the game still sees it.
  EXPECT_TRUE(engine::Files::Exists(LocalNotifications::FilePath()));
}

}  // namespace
