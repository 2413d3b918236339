#include "ui/Menu/MenuBodyCollection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "data/Balance.h"
#include "data/BoostType.h"
#include "foundation/MessageModal.h"
#include "gameplay/Building.h"
#include "gameplay/IncomeController.h"
#include "tests/foundation/RecordedGameAnalytics.h"
#include "tests/ui/CollectionWorld.h"
#include "tests/ui/SavedBonusHooks.h"
#include "ui/Menu/MenuItemBuilding.h"
#include "ui/Menu/MenuTab.h"
#include "ui/Modals/BonusModal.h"
#include "ui/Modals/DecorModal.h"

namespace {

using Common::Currency;
using Data::Buildings;
using UI::Menu::Menu;
using UI::Menu::MenuBodyCollection;
using UI::Menu::MenuItemBuilding;
using Action = MenuItemBuilding::callback;

// The real game screen on a fresh data folder with the first buildings of the catalogue owned, the advert
// door scripted and the shop and hard-spend doors recorded.
class MenuBodyCollectionTest : public mvtest::CollectionWorld {
 protected:
  mvtest::SavedBonusHooks savedHooks_;  // before SetUp, after TearDown
  void SetUp() override {
    CollectionWorld::SetUp();
    UI::Modals::BonusHooks::Get().shop = [this](Data::BoostType section) { shops.push_back(section); };
  }
  void Start(size_t count, bool currentComplete) {
    StartOwning(count, currentComplete);
    ASSERT_NE(Body(), nullptr);
    // The tab lays its cards out afresh each time it opens, as after building in the Elements tab.
    OpenTab();
  }

  static MenuBodyCollection* Body() {
    Menu* m = GameMenu();
    return m ? m->GetBody<MenuBodyCollection>(Menu::TabType::Collection) : nullptr;
  }
  static MenuItemBuilding* Card(const std::string& name) { return Body() ? Body()->Item(name) : nullptr; }
  void OpenTab() {
    GameMenu()->SelectTab(Menu::TabType::Collection);
    for (int i = 0; i < 30; ++i) Step();
  }
  // Drags the list up, as a finger would, until the card stands inside the view.
  bool ScrollTo(const MenuItemBuilding* card) {
    engine::RectTransform* view = Body()->scrollRect()->viewport();
    for (int i = 0; i < 20; ++i) {
      engine::Vector3 v[4], c[4];
      view->GetWorldCorners(v);
      static_cast<engine::RectTransform*>(card->transform())->GetWorldCorners(c);
      if (c[0].y >= v[0].y && c[1].y <= v[1].y) return true;
      const float x = (v[0].x + v[2].x) / 2, low = v[0].y + 60, high = v[1].y - 60;
      const float step = std::min(high - low, std::fabs((c[0].y + c[1].y - v[0].y - v[1].y) / 2));
      if (c[0].y < v[0].y)
        Drag({x, low}, {x, low + step}, 20, 0.5f);
      else
        Drag({x, high}, {x, high - step}, 20, 0.5f);
      Body()->scrollRect()->StopMovement();
      Step();
    }
    return false;
  }
  static std::string Place(const MenuItemBuilding* card) {
    const engine::Transform* parent = card->transform()->parent();
    return parent ? parent->gameObject()->name() : std::string();
  }
  static bool Shown(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
  static std::vector<std::string> Toasts() {
    std::vector<std::string> keys;
    for (const auto& t : UI::Modals::MessageModal::messages())
      if (t && t->messageTitle()) keys.push_back(t->messageTitle()->ID());
    return keys;
  }
  double Hard() { return GameProgress().GetMoney(Currency::Hard); }

  std::vector<Data::BoostType> shops;
  mvtest::RecordedGameAnalytics analytics;
};

// Catalogue order: towerbase granary watchpost | windmill bakery smithy gardenhall(stars 6) library
// bellchapel bathhouse lanternfair(event) clocktower observatory(stars 14) greenhouse aqueduct
// crystalspire(stars 24) frostkeep(event) skybridge summitcrown.
TEST_F(MenuBodyCollectionTest, ThreeOwnedGiveTwoFreeTwoForAdvertsAndTheRestForHardPricedInTurn) {
  Start(3, true);
  struct Row {
    const char* name;
    Action action;
    int hard;  // the hard price, -1 when none
  };
  // MoneyHardNextBuilding is 50 x 1.25^i + 10 i: 72.5 rounds up to 73, 98.125 down to 98.
  const std::vector<Row> table = {
      {"towerbase", Action::None, -1},
      {"granary", Action::None, -1},
      {"watchpost", Action::None, -1},
      {"windmill", Action::OwnBuilding, -1},
      {"bakery", Action::OwnBuilding, -1},
      {"smithy", Action::UnlockForAds, -1},
      {"library", Action::UnlockForAds, -1},
      {"bellchapel", Action::UnlockForHard, 50},
      {"bathhouse", Action::UnlockForHard, 73},
      {"clocktower", Action::UnlockForHard, 98},
      {"greenhouse", Action::UnlockForHard, 128},
      {"aqueduct", Action::UnlockForHard, 162},
      {"skybridge", Action::UnlockForHard, 203},
      {"summitcrown", Action::UnlockForHard, 251},
      {"gardenhall", Action::None, -1},
      {"lanternfair", Action::None, -1},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    MenuItemBuilding* card = Card(row.name);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->ActionState(), row.action);
    EXPECT_EQ(Shown(card->ownToBuildButton()), row.action == Action::OwnBuilding);
    EXPECT_EQ(Shown(card->unlockForAdsButton()), row.action == Action::UnlockForAds);
    EXPECT_EQ(Shown(card->unlockForHardButton()), row.action == Action::UnlockForHard);
    EXPECT_FALSE(Shown(card->continueBuildingButton()));
    if (row.hard >= 0) {
      EXPECT_EQ(card->UnlockForHardPriceAmount(), row.hard);
      EXPECT_EQ(card->unlockForHardPrice()->text(), std::to_string(row.hard));
    }
  }
  // The places: the owned in the order taken, the two free ones to build now, the rest later.
  EXPECT_EQ(Place(Card("towerbase")), "Owned");
  EXPECT_EQ(Place(Card("windmill")), "Vacant");
  EXPECT_EQ(Place(Card("bakery")), "Vacant");
  EXPECT_EQ(Place(Card("smithy")), "Unavailable");
  EXPECT_EQ(Body()->OwnedPlaceItemsCount(), 3);
  EXPECT_EQ(Body()->VacantPlaceItemsCount(), 2);
  EXPECT_EQ(Body()->UnavailablePlaceItemsCount(), Buildings::Instance()->Count() - 5);
  // Each place keeps its header first, then its cards in order.
  EXPECT_EQ(Card("towerbase")->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(Card("watchpost")->transform()->GetSiblingIndex(), 3);
  EXPECT_EQ(Card("windmill")->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(Card("bakery")->transform()->GetSiblingIndex(), 2);
  EXPECT_EQ(Card("smithy")->transform()->GetSiblingIndex(), 1);
  EXPECT_TRUE(Shown(Body()->finishHint()));
  EXPECT_EQ(Body()->title()->Arguments().at(0), "3/" + std::to_string(Buildings::Instance()->Count()));
}

TEST_F(MenuBodyCollectionTest, WhileTheCurrentBuildingIsUnfinishedNothingCanBeTakenAndTheCardSaysWhy) {
  Start(3, false);
  OpenTab();
  MenuItemBuilding* current = Card("watchpost");
  EXPECT_EQ(current->ActionState(), Action::ContinueBuilding);
  EXPECT_EQ(Place(current), "Vacant");
  EXPECT_TRUE(Shown(current->completeProgress()));
  EXPECT_FLOAT_EQ(current->completeProgress()->value(),
                  GameProgress().GetBuildingCompleteProgress("watchpost"));
  MenuItemBuilding* free = Card("windmill");
  EXPECT_EQ(free->ActionState(), Action::None);
  EXPECT_EQ(Place(free), "Vacant");
  EXPECT_EQ(Card("smithy")->ActionState(), Action::UnlockForAds);

  // A tap on the free card whose own button is hidden explains; nothing is taken.
  ASSERT_TRUE(Tap(free->gameObject()));
  Step();
  EXPECT_EQ(Toasts(), std::vector<std::string>{"Building_Vacant_Hint"});
  EXPECT_FALSE(GameProgress().IsBuildingOwned("windmill"));

  // Continue goes back to the building's rows.
  ASSERT_TRUE(Tap(current->continueBuildingButton()->gameObject()));
  Step();
  EXPECT_EQ(GameMenu()->SelectedTab()->Type(), Menu::TabType::Elements);

  // With the building finished, the tab opened again offers the free cards.
  Complete("watchpost");
  OpenTab();
  EXPECT_EQ(Card("windmill")->ActionState(), Action::OwnBuilding);
  EXPECT_EQ(Place(Card("watchpost")), "Owned");
  EXPECT_FALSE(Shown(Card("watchpost")->completeProgress()));
}

TEST_F(MenuBodyCollectionTest, TakingAFreeCardOwnsItAndGoesToItsRows) {
  Start(3, true);
  OpenTab();
  MenuItemBuilding* card = Card("windmill");
  ASSERT_TRUE(Tap(card->ownToBuildButton()->gameObject()));
  Step();
  EXPECT_TRUE(GameProgress().IsBuildingOwned("windmill"));
  EXPECT_EQ(GameProgress().OwnedBuildingLast(), "windmill");
  EXPECT_EQ(GameMenu()->SelectedTab()->Type(), Menu::TabType::Elements);
  // The new building is current and unfinished: back in the tab, it is to be continued, and the next free
  // card waits.
  for (int i = 0; i < 60; ++i) Step();
  OpenTab();
  EXPECT_EQ(card->ActionState(), Action::ContinueBuilding);
  EXPECT_EQ(Card("bakery")->ActionState(), Action::None);
  // The free places shift on: smithy is free now, one advert card more behind it.
  EXPECT_TRUE(Card("smithy")->IsVacant());
  EXPECT_EQ(Card("library")->ActionState(), Action::UnlockForAds);
  EXPECT_EQ(Card("bellchapel")->ActionState(), Action::UnlockForAds);
  EXPECT_EQ(Card("bathhouse")->UnlockForHardPriceAmount(), 50);
}

TEST_F(MenuBodyCollectionTest, AnAdvertUnlocksOnlyWhenWatchedAndOwnsOnlyOnceTheCurrentBuildingIsDone) {
  Start(3, false);
  OpenTab();
  MenuItemBuilding* card = Card("smithy");
  ASSERT_TRUE(ScrollTo(card));
  ASSERT_TRUE(Tap(card->unlockForAdsButton()->gameObject()));
  Step();
  ASSERT_EQ(ads.places, std::vector<std::string>{"Collection"});
  // Closed early: nothing.
  ads.Fail();
  Step();
  EXPECT_FALSE(GameProgress().IsBuildingVacant("smithy"));

  ASSERT_TRUE(Tap(card->unlockForAdsButton()->gameObject()));
  Step();
  ads.Finish();
  Step();
  EXPECT_TRUE(GameProgress().IsBuildingVacant("smithy"));
  EXPECT_FALSE(GameProgress().IsBuildingOwned("smithy"));
  EXPECT_EQ(Place(card), "Vacant");
  EXPECT_EQ(card->ActionState(), Action::None);

  Complete("watchpost");
  GameMenu()->SelectTab(Menu::TabType::Elements);
  OpenTab();
  EXPECT_EQ(card->ActionState(), Action::OwnBuilding);
  // The card itself takes it: its main action presses the own button.
  ASSERT_TRUE(ScrollTo(card));
  ASSERT_TRUE(Tap(card->gameObject()));
  Step();
  EXPECT_TRUE(GameProgress().IsBuildingOwned("smithy"));
}

TEST_F(MenuBodyCollectionTest, HardMoneyUnlocksAtTheShownPriceOrOpensTheShop) {
  Start(3, true);
  OpenTab();
  MenuItemBuilding* card = Card("bathhouse");
  ASSERT_EQ(card->UnlockForHardPriceAmount(), 73);
  GameProgress().SetMoney(Currency::Hard, 72);
  ASSERT_TRUE(ScrollTo(card));
  ASSERT_TRUE(Tap(card->unlockForHardButton()->gameObject()));
  Step();
  EXPECT_EQ(shops, std::vector<Data::BoostType>{Data::BoostType::MoneyHard});
  EXPECT_DOUBLE_EQ(Hard(), 72);
  EXPECT_FALSE(GameProgress().IsBuildingVacant("bathhouse"));
  EXPECT_TRUE(analytics.spends.empty());

  GameProgress().SetMoney(Currency::Hard, 100);
  ASSERT_TRUE(Tap(card->unlockForHardButton()->gameObject()));
  Step();
  EXPECT_DOUBLE_EQ(Hard(), 27);
  // The current building is complete, so the unlocked building is taken at once.
  EXPECT_TRUE(GameProgress().IsBuildingVacant("bathhouse"));
  EXPECT_TRUE(GameProgress().IsBuildingOwned("bathhouse"));
  EXPECT_EQ(analytics.spends, std::vector<std::string>{"Collection bathhouse 73"});
  EXPECT_EQ(GameMenu()->SelectedTab()->Type(), Menu::TabType::Elements);
}

TEST_F(MenuBodyCollectionTest, AnOwnedCardOpensItsBuildingsDecorationDialog) {
  Start(3, true);
  OpenTab();
  MenuItemBuilding* card = Card(GameProgress().OwnedBuildingLast());
  ASSERT_NE(card, nullptr);
  card->DoMainAction();
  Step();
  EXPECT_NE(dynamic_cast<UI::Modals::DecorModal*>(Common::UI::Modal<>::StackTop()), nullptr);
}

TEST_F(MenuBodyCollectionTest, AStarBuildingOpensAtItsThresholdAndShowsItsCauseBelow) {
  Start(3, true);
  MenuItemBuilding* card = Card("gardenhall");
  ASSERT_EQ(card->Info()->AccessThreshold(), 6);
  // Five decorations over the owned buildings: one short.
  for (int i = 0; i < 5; ++i) GameProgress().OwnDecor(i < 3 ? "towerbase" : "granary", i % 3);
  Step();
  ASSERT_EQ(GameProgress().GetDecorCount(), 5);
  EXPECT_FALSE(card->IsVacant());
  EXPECT_EQ(card->ActionState(), Action::None);
  EXPECT_EQ(Place(card), "Unavailable");
  EXPECT_TRUE(Shown(card->unavailableCausePostfix()));
  EXPECT_EQ(card->unavailableCausePostfix()->text(), "6");
  EXPECT_EQ(card->unavailableCausePrefix()->ID(), "Building_Access_Stars");
  EXPECT_TRUE(card->uiAccessStars()->activeSelf());
  // A tap on it says there are not enough stars.
  OpenTab();
  card->DoMainAction();
  Step();
  EXPECT_EQ(Toasts(), std::vector<std::string>{"Message_StarNotEnough_Title"});

  GameProgress().OwnDecor("watchpost", 0);
  Step();
  EXPECT_TRUE(card->IsVacant());
  EXPECT_EQ(card->ActionState(), Action::OwnBuilding);
  EXPECT_EQ(Place(card), "Vacant");
  // Only the view knows: the progress still has it neither owned nor vacant.
  EXPECT_FALSE(GameProgress().IsBuildingVacant("gardenhall"));
  // The owned cards count their decorations against their places.
  const std::string decor = Card("towerbase")->decorCount()->text();
  EXPECT_EQ(decor.substr(0, 2), "3<");
  EXPECT_NE(decor.find("/" + std::to_string(Card("towerbase")->Info()->DecorationsCount()) + "</size>"),
            std::string::npos);
}

TEST_F(MenuBodyCollectionTest, AnEventBuildingOffersNothingUntilAnEventMakesItVacant) {
  Start(3, true);
  MenuItemBuilding* card = Card("lanternfair");
  EXPECT_EQ(card->ActionState(), Action::None);
  EXPECT_EQ(Place(card), "Unavailable");
  EXPECT_EQ(card->unavailableCausePrefix()->ID(), "Building_Access_RealEvent");
  EXPECT_FALSE(Shown(card->unavailableCausePostfix()));
  card->DoMainAction();
  Step();
  EXPECT_TRUE(Toasts().empty());
  EXPECT_FALSE(GameProgress().IsBuildingOwned("lanternfair"));

  GameProgress().AddVacantBuilding("lanternfair");
  Step();
  EXPECT_EQ(Place(card), "Vacant");
  EXPECT_EQ(card->ActionState(), Action::OwnBuilding);
}

TEST_F(MenuBodyCollectionTest, WithEveryBuildingOwnedOrVacantTheLaterPlaceAndItsHintGo) {
  Start(3, true);
  for (const auto* info : Buildings::Instance()->All())
    if (!GameProgress().IsBuildingOwned(info->Name())) GameProgress().AddVacantBuilding(info->Name());
  Step();
  EXPECT_EQ(Body()->UnavailablePlaceItemsCount(), 0);
  EXPECT_FALSE(Body()->unavailablePlace()->gameObject()->activeSelf());
  EXPECT_FALSE(Shown(Body()->finishHint()));
  EXPECT_TRUE(Body()->vacantPlace()->gameObject()->activeSelf());
}

// Taking or unlocking a building that is no longer there to give (owned meanwhile, or no building at all)
// changes nothing, costs nothing and tells the player.
TEST_F(MenuBodyCollectionTest, ABuildingThatIsNoLongerThereToGiveIsNeitherTakenNorPaidFor) {
  Start(3, true);
  OpenTab();
  MenuItemBuilding* hard = Card("bellchapel");
  MenuItemBuilding* advert = Card("smithy");
  GameProgress().SetMoney(Currency::Hard, 1000);
  // An advert started for smithy, which the player takes elsewhere before the video ends.
  advert->UnlockForAds();
  GameProgress().OwnBuilding("smithy");
  const std::vector<std::string> vacant = GameProgress().VacantBuildings();
  ads.Finish();
  // A hard unlock pressed on a card that went stale the same way.
  GameProgress().OwnBuilding("bellchapel");
  hard->UnlockForHard();
  Step();
  EXPECT_EQ(GameProgress().VacantBuildings(), vacant);
  EXPECT_DOUBLE_EQ(Hard(), 1000);
  EXPECT_TRUE(analytics.spends.empty());
  EXPECT_EQ(Toasts(), (std::vector<std::string>{MenuBodyCollection::messageNoBuildingToTake,
                                                MenuBodyCollection::messageNoBuildingToTake}));
  const auto owned = GameProgress().OwnedBuildings();
  EXPECT_FALSE(MenuBodyCollection::TakeBuilding(""));
  EXPECT_FALSE(MenuBodyCollection::TakeBuilding("nosuchbuilding"));
  EXPECT_FALSE(MenuBodyCollection::TakeBuilding("granary"));
  EXPECT_EQ(GameProgress().OwnedBuildings(), owned);
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "nothing is taken"), 5);
}

TEST_F(MenuBodyCollectionTest, OpeningTheTabBringsThePlaceToBuildNowIntoView) {
  Start(12, true);
  ASSERT_EQ(Body()->OwnedPlaceItemsCount(), 12);
  OpenTab();
  for (int i = 0; i < 240 && Body()->IsScrolling(); ++i) Step();
  EXPECT_FALSE(Body()->IsScrolling());
  engine::RectTransform* viewport = Body()->scrollRect()->viewport();
  engine::Vector3 v[4], p[4];
  viewport->GetWorldCorners(v);
  Body()->vacantPlace()->GetWorldCorners(p);
  // The place, below twelve owned cards, now lies inside the view.
  EXPECT_GE(p[0].y, v[0].y - 1);
  EXPECT_LE(p[1].y, v[1].y + 1);
}

}  // namespace
