// A player takes new buildings as a person would, through the one input feed on virtual time: the second
// building from the Collection tab's card, the third from the pop-up over the tower, with the completion
// indicator following the building the camera shows; then the game is closed and opened again, and the
// collection shows what was saved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScriptedPlayer.h"
#include "data/Progress.h"
#include "engine/io/Http.h"
#include "engine/io/Settings.h"
#include "engine/time/Clock.h"
#include "foundation/NumberFormat.h"
#include "gameplay/Building.h"
#include "gameplay/GameplayCamera.h"
#include "tests/app/GamePlayWorld.h"
#include "ui/CollectionPopup.h"
#include "ui/Menu/MenuBodyCollection.h"
#include "ui/Menu/MenuTab.h"

namespace {

using UI::Menu::Menu;
using UI::Menu::MenuBodyCollection;

class CollectionPlayTest : public mvtest::GamePlayWorld {
 protected:
  CollectionPlayTest() : GamePlayWorld(false) {}
  void SetUp() override {
    GamePlayWorld::SetUp();
    // The chat-channel invitation that a third building brings is another screen's run.
    UI::UIController::hooks().discordPromotion = [] { return false; };
  }
  // Building by hand is another run's subject: the current building's steps are all bought here.
  void FinishCurrentBuilding() {
    Gameplay::Building* b = Gameplay::GameplayController::Instance()->CurrentBuilding();
    ASSERT_NE(b, nullptr);
    for (const auto& e : Data::Buildings::Instance()->Find(b->Name())->Elements())
      b->SetSteps(e.element.get(), e.stepsCount, false, true);
    ASSERT_TRUE(b->IsComplete());
  }
  static std::string Percent(float fraction) { return Common::NumberFormat::Current().Percent(fraction, 1); }
  static std::string Focused() {
    Gameplay::Building* b = Gameplay::GameplayCamera::Instance()->FocusedBuilding();
    return b ? b->Name() : std::string();
  }
};

TEST_F(CollectionPlayTest, TakeTheNextBuildingsFromTheCollectionAndFromThePopupOverTheTower) {
  App::ScriptedPlayer player;
  ASSERT_TRUE(Start(player));
  const std::vector<std::string> names = CatalogueNames(3);
  ASSERT_EQ(GameProgress().OwnedBuildings(), std::vector<std::string>{names[0]});
  ASSERT_TRUE(Play(player, "expect-text CollectionHUD/BuildingIndicator " + Percent(0)));

  // The first building done: the indicator says so, and the collection offers the next one.
  FinishCurrentBuilding();
  ASSERT_TRUE(Play(player, "wait 250ms\nexpect-text CollectionHUD/BuildingIndicator " + Percent(1) +
                               "\ntap Tabs/Collection\nwait 1s"));
  auto* body = GameMenu()->GetBody<MenuBodyCollection>(Menu::TabType::Collection);
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(GameMenu()->SelectedTab()->Type(), Menu::TabType::Collection);
  EXPECT_EQ(body->Item(names[1])->ActionState(), UI::Menu::MenuItemBuilding::callback::OwnBuilding);
  ASSERT_TRUE(
      Play(player,
           "tap Collection/Scroll/Viewport/Content/Vacant/" + names[1] +
               "/Own\n"
               "wait-for BonusNewBuildingModal(0)/Window/Close 5s\nwait 500ms\n"
               "tap BonusNewBuildingModal(0)/Window/Close\nwait-gone BonusNewBuildingModal(0) 5s\nwait 1s"));
  EXPECT_TRUE(GameProgress().IsBuildingOwned(names[1]));
  EXPECT_EQ(GameMenu()->SelectedTab()->Type(), Menu::TabType::Elements);
  // The camera goes to the new building, and the indicator with it.
  ASSERT_EQ(Focused(), names[1]);
  ASSERT_TRUE(Play(player, "expect-text CollectionHUD/BuildingIndicator " + Percent(0)));

  // The pop-up over the tower names the building to finish, then offers the next one once it is done.
  auto* popup = engine::FindObjectOfType<UI::CollectionPopup>(true);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->IsAvailable());
  ASSERT_TRUE(Play(player, "wait-for CollectionPopup/Unfinished 5s"));
  FinishCurrentBuilding();
  ASSERT_TRUE(Play(player,
                   // The camera rises with the last steps: the player waits until the pop-up stands still.
                   "wait-for CollectionPopup/Buttons/[0]/Free 5s\nwait 4s\n"
                   "tap CollectionPopup/Buttons/[0]/Free\nwait 1s"));
  ASSERT_EQ(GameProgress().OwnedBuildings(), names);
  ASSERT_TRUE(Play(player,
                   "wait-for BonusNewBuildingModal(0)/Window/Close 5s\nwait 500ms\n"
                   "tap BonusNewBuildingModal(0)/Window/Close\nwait-gone BonusNewBuildingModal(0) 5s\n"
                   "wait-for CollectionPopup/Unfinished 5s\nwait 2s"));
  EXPECT_EQ(GameProgress().OwnedBuildings(), names);

  // Closed and opened again: the collection shows the three as taken, the newest one to be continued.
  Restart();
  App::ScriptedPlayer again;
  ASSERT_TRUE(Start(again));
  EXPECT_EQ(GameProgress().OwnedBuildings(), names);
  ASSERT_TRUE(Play(again, "tap Tabs/Collection\nwait 1s"));
  body = GameMenu()->GetBody<MenuBodyCollection>(Menu::TabType::Collection);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->OwnedPlaceItemsCount(), 2);
  EXPECT_EQ(body->Item(names[2])->ActionState(), UI::Menu::MenuItemBuilding::callback::ContinueBuilding);
  EXPECT_EQ(body->title()->Arguments().at(0), "3/" + std::to_string(Data::Buildings::Instance()->Count()));
  ASSERT_TRUE(
      Play(again, "tap Collection/Scroll/Viewport/Content/Vacant/" + names[2] + "/Continue\nwait 500ms"));
  EXPECT_EQ(GameMenu()->SelectedTab()->Type(), Menu::TabType::Elements);
}

}  // namespace
