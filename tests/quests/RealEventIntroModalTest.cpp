// The calendar intros on the game screen: both running events show theirs, a closed intro holds the others
// back until the next local day, an event that ends takes its intro with it and lets the next one show the
// same day, and the intro's shop button opens the shop tab.
#include "quests/RealEventIntroModal.h"

#include <gtest/gtest.h>

#include "engine/io/PlayerPrefs.h"
#include "engine/time/Clock.h"
#include "engine/ui/Text.h"
#include "quests/RealEventsController.h"
#include "tests/ui/GameScreenWorld.h"
#include "ui/Menu/MenuTab.h"

namespace {

using Quests::RealEventsController;
using UI::Modals::RealEventIntroModal;

class RealEventIntroModalTest : public mvtest::GameScreenWorld {
 protected:
  // Both of the game's events (their intro templates are the game's own), running in early January.
  RealEventsController* Start() {
    engine::Resources::AddMemory("Quests/RealEventsController.json",
                                 R"({"type": "Quests.RealEventsController",
        "events": [{"name": "Winter", "span": {"day": 20, "month": 12, "duration": 20}},
                   {"name": "Spring", "span": {"day": 1, "month": 1, "duration": 10}}]})");
    UI::UIController::hooks().realEventIntros = [] {
      RealEventIntroModal::Connect(UI::UIController::Instance());
    };
    Own(CatalogueNames(1));
    EXPECT_NE(StartGame(), nullptr);
    return RealEventsController::Instance();
  }
  static engine::DateTime Utc(int y, int m, int d) {
    return engine::DateTime(y, m, d, 12, 0, 0, engine::DateTimeKind::Utc);
  }
  static std::vector<std::string> OpenNames() {
    std::vector<std::string> names;
    for (RealEventIntroModal* d : RealEventIntroModal::Open()) names.push_back(d->Event()->Name());
    return names;
  }
  void Close(RealEventIntroModal* d) {
    ASSERT_TRUE(Tap(d->CloseButton()->gameObject()));
    Frames(60);
  }
};

TEST_F(RealEventIntroModalTest, BothRunningEventsShowTheirIntroAndAfterClosingNoneUntilTheNextDay) {
  RealEventsController* events = Start();
  ASSERT_NE(events, nullptr);
  events->CheckTime(Utc(2027, 1, 3));
  Step();
  ASSERT_EQ(OpenNames(), (std::vector<std::string>{"Winter", "Spring"}));
  RealEventIntroModal* winter = RealEventIntroModal::Open()[0];
  auto text = [](RealEventIntroModal* d, const char* path) {
    return d->transform()->Find(path)->gameObject()->GetComponent<engine::Text>()->text();
  };
  EXPECT_EQ(text(winter, "Window/Title"), "Winter festival");
  EXPECT_EQ(text(winter, "Window/Body"), "Snow on the tower and festive buildings until the season ends");
  // The countdown runs to the end of the span: 20 December + 20 days, in the year of the nearest begin.
  EXPECT_FALSE(text(winter, "Window/Timer").empty());

  Close(RealEventIntroModal::Open().back());  // the top one first
  EXPECT_EQ(RealEventIntroModal::ShowDay(), RealEventIntroModal::Today());
  ASSERT_EQ(OpenNames(), std::vector<std::string>{"Winter"});  // opened before: still shows
  Close(RealEventIntroModal::Open()[0]);
  EXPECT_TRUE(OpenNames().empty());

  // Switched off and on again the same day: nothing.
  events->SetIsActive(false);
  events->SetIsActive(true);
  events->CheckTime(Utc(2027, 1, 3));
  Step();
  EXPECT_TRUE(OpenNames().empty());
  // The next local day they show again.
  engine::Clock::Advance(86400);
  events->SetIsActive(false);
  events->SetIsActive(true);
  events->CheckTime(Utc(2027, 1, 4));
  Step();
  EXPECT_EQ(OpenNames().size(), 2u);
}

TEST_F(RealEventIntroModalTest, AnEventEndingUnderItsIntroHidesItAndTheNextEventShowsTheSameDay) {
  RealEventsController* events = Start();
  ASSERT_NE(events, nullptr);
  events->CheckTime(Utc(2027, 1, 9));  // Winter is over on the 9th, Spring runs to the 11th
  Step();
  ASSERT_EQ(OpenNames(), std::vector<std::string>{"Spring"});
  events->CheckTime(Utc(2027, 1, 12));
  Frames(60);
  EXPECT_TRUE(OpenNames().empty());
  EXPECT_EQ(RealEventIntroModal::ShowDay(), -1);
  // Winter comes round again the same day (the clock says so): its intro shows.
  events->CheckTime(Utc(2027, 12, 21));
  Step();
  EXPECT_EQ(OpenNames(), std::vector<std::string>{"Winter"});
}

TEST_F(RealEventIntroModalTest, TheShopButtonClosesTheIntroAndOpensTheShopTab) {
  RealEventsController* events = Start();
  ASSERT_NE(events, nullptr);
  events->CheckTime(Utc(2027, 1, 9));
  Step();
  ASSERT_EQ(RealEventIntroModal::Open().size(), 1u);
  ASSERT_TRUE(Tap(RealEventIntroModal::Open()[0]->ShopButton()->gameObject()));
  Frames(60);
  EXPECT_TRUE(OpenNames().empty());
  ASSERT_NE(GameMenu(), nullptr);
  ASSERT_NE(GameMenu()->SelectedTab(), nullptr);
  EXPECT_EQ(GameMenu()->SelectedTab()->Type(), UI::Menu::Menu::TabType::Shop);
  EXPECT_EQ(RealEventIntroModal::ShowDay(), RealEventIntroModal::Today());
}

}  // namespace
