#include "ui/CollectionPopup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/RectTransformUtility.h"
#include "foundation/MessageModal.h"
#include "foundation/NumberFormat.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/IncomeController.h"
#include "tests/ui/CollectionWorld.h"
#include "ui/BuildingIndicator.h"
#include "ui/Menu/MenuBodyCollection.h"
#include "ui/Menu/MenuTab.h"

namespace {

using Data::Buildings;
using UI::CollectionPopup;
using UI::CollectionPopupItem;
using UI::Menu::Menu;

// The real game screen with the first catalogue buildings owned; the pop-up and the indicator are the game
// scene's own.
class CollectionPopupTest : public mvtest::CollectionWorld {
 protected:
  void SetUp() override {
    CollectionWorld::SetUp();
    // The dialogs a new building opens are other screens' subjects; here they would cover the pop-up.
    UI::UIController::hooks().bonusNewBuilding = [](const std::string&) { return true; };
    UI::UIController::hooks().discordPromotion = [] { return false; };
  }
  void Start(size_t owned, bool currentComplete) {
    StartOwning(owned, currentComplete);
    popup = engine::FindObjectOfType<CollectionPopup>(true);
    ASSERT_NE(popup, nullptr);
    Step();
  }

  static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
  engine::GameObject* Part(const char* name) {
    engine::Transform* t = popup->transform()->Find(name);
    return t ? t->gameObject() : nullptr;
  }
  std::vector<std::string> Offered() {
    std::vector<std::string> names;
    for (CollectionPopupItem* item : popup->ActiveButtons())
      names.push_back(item->Info()->Name() + (Shown(item->ownForFree()->gameObject()) ? ":free" : ":ads"));
    return names;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step();
  }

  CollectionPopup* popup = nullptr;
};

TEST_F(CollectionPopupTest, AnUnfinishedTopBuildingIsNamedAndFinishingItOffersTheNextTwoFree) {
  Start(3, false);
  EXPECT_EQ(popup->TopBuilding(), gameplay->CurrentBuilding());
  EXPECT_FALSE(popup->IsAvailable());
  EXPECT_TRUE(Shown(Part("Unfinished")));
  EXPECT_FALSE(Shown(Part("Buttons")));
  EXPECT_FALSE(Shown(Part("Finished")));
  // The hint names the building in the emphasis colour, first letter capitalised.
  const std::string hint = popup->completeHint()->Arguments().at(0);
  EXPECT_EQ(hint.substr(0, 11), "<b><color=#");
  EXPECT_NE(hint.find(">Watchpost</color></b>"), std::string::npos);
  EXPECT_EQ(popup->completeHint()->Target()->text().find("{0}"), std::string::npos);

  Complete("watchpost");
  Step();
  EXPECT_TRUE(popup->IsAvailable());
  EXPECT_FALSE(Shown(Part("Unfinished")));
  EXPECT_TRUE(Shown(Part("Buttons")));
  EXPECT_EQ(Offered(), (std::vector<std::string>{"windmill:free", "bakery:free"}));
}

TEST_F(CollectionPopupTest, OwningFromThePopupTakesTheBuildingFreeOrAfterAWatchedAdvert) {
  Start(3, true);
  ASSERT_EQ(popup->ActiveButtonsCount(), 2);
  popup->SetButtonsCount(4);
  popup->UpdateBuildings(GameProgress().OwnedBuildings(), GameProgress().VacantBuildings());
  ASSERT_EQ(Offered(),
            (std::vector<std::string>{"windmill:free", "bakery:free", "smithy:ads", "library:ads"}));
  CollectionPopupItem* advert = popup->ActiveButtons().at(2);
  advert->OwnForAds();
  ASSERT_EQ(ads.places, std::vector<std::string>{"CollectionPopup"});
  ads.Fail();
  EXPECT_FALSE(GameProgress().IsBuildingOwned("smithy"));
  advert->OwnForAds();
  ads.Finish();
  EXPECT_TRUE(GameProgress().IsBuildingOwned("smithy"));

  // The new current building is unfinished, so the offer gives way to the hint.
  Frames(30);
  EXPECT_FALSE(popup->IsAvailable());
  EXPECT_TRUE(Shown(Part("Unfinished")));
  // The camera follows the steps up to the new building, and the pop-up fades in above it.
  Complete("smithy");
  Frames(240);
  ASSERT_TRUE(popup->IsAvailable());
  ASSERT_FALSE(popup->ActiveButtons().empty());
  CollectionPopupItem* free = popup->ActiveButtons().front();
  const std::string name = free->Info()->Name();
  ASSERT_TRUE(Tap(free->ownForFree()->gameObject()));
  Step();
  EXPECT_TRUE(GameProgress().IsBuildingOwned(name));
}

// With four buttons (two free, two for adverts), a star building whose stars are there is offered only among
// the free ones; below its threshold it is skipped and the next ones move up.
struct StarCase {
  size_t owned;
  int decorations;
  std::vector<std::string> offered;
  std::string name;
};
class CollectionPopupStarTest : public CollectionPopupTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(CollectionPopupStarTest, AStarBuildingIsOfferedOnlyAmongTheFreeButtons) {
  const StarCase& c = GetParam();
  Start(c.owned, true);
  for (int i = 0; i < c.decorations; ++i) GameProgress().OwnDecor(i < 3 ? "towerbase" : "granary", i % 3);
  ASSERT_EQ(GameProgress().GetDecorCount(), c.decorations);
  popup->SetButtonsCount(4);
  popup->UpdateBuildings(GameProgress().OwnedBuildings(), GameProgress().VacantBuildings());
  EXPECT_EQ(Offered(), c.offered);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollectionPopupStarTest,
    ::testing::Values(
        // gardenhall (6 stars) comes fourth, past the free buttons: left out although its stars are there.
        StarCase{3, 6, {"windmill:free", "bakery:free", "smithy:ads", "library:ads"}, "PastTheFreeButtons"},
        // gardenhall comes first: offered free, and the free places end after library; bellchapel, free in
        // the collection, is not offered for an advert, so the advert buttons go to the two after it.
        StarCase{6, 6, {"gardenhall:free", "library:free", "bathhouse:ads", "clocktower:ads"}, "First"},
        // One star short: skipped.
        StarCase{
            6, 5, {"library:free", "bellchapel:free", "bathhouse:ads", "clocktower:ads"}, "OneStarShort"}),
    [](const ::testing::TestParamInfo<StarCase>& info) { return info.param.name; });

TEST_F(CollectionPopupTest, WhenNothingIsLeftToOfferTheFinishedLineShowsAndNoStaleButtonRemains) {
  Start(3, true);
  popup->SetButtonsCount(4);
  popup->UpdateBuildings(GameProgress().OwnedBuildings(), GameProgress().VacantBuildings());
  ASSERT_EQ(popup->ActiveButtonsCount(), 4);
  std::vector<engine::Ref<CollectionPopupItem>> buttons;
  for (CollectionPopupItem* item : popup->ActiveButtons()) buttons.emplace_back(item);
  // Everything but the event buildings is owned: no candidate is left.
  for (const auto* info : Buildings::Instance()->All())
    if (info->Access() != Buildings::Access::RealEvent) GameProgress().OwnBuilding(info->Name());
  Complete(GameProgress().OwnedBuildingLast());
  Frames(30);
  EXPECT_EQ(popup->ActiveButtonsCount(), 0);
  EXPECT_TRUE(popup->IsAvailable());
  EXPECT_TRUE(Shown(Part("Finished")));
  EXPECT_FALSE(Shown(Part("Buttons")));
  for (auto& b : buttons) EXPECT_FALSE(b->gameObject()->activeSelf());
  // A press that arrives on a button anyway takes nothing and says so.
  const auto owned = GameProgress().OwnedBuildings();
  buttons.front()->OwnForFree();
  Step();
  EXPECT_EQ(GameProgress().OwnedBuildings(), owned);
  ASSERT_FALSE(UI::Modals::MessageModal::messages().empty());
  EXPECT_EQ(UI::Modals::MessageModal::messages().back()->messageTitle()->ID(),
            UI::Menu::MenuBodyCollection::messageNoBuildingToTake);
}

TEST_F(CollectionPopupTest, ItHoversAboveTheTopBuildingAndSettlesLowerAsTheBuildingCompletes) {
  Start(1, false);
  Gameplay::GameplayCamera* camera = Gameplay::GameplayCamera::Instance();
  Gameplay::Building* top = gameplay->CurrentBuilding();
  ASSERT_NE(top, nullptr);
  auto expected = [&](float completion) {
    const engine::Bounds& b = top->Bounds();
    const float height = b.max().y + (1.25f - std::pow(completion, 10.f)) * b.extents.y;
    const engine::Vector3 pivot = camera->transform()->position();
    return engine::RectTransformUtility::WorldToScreenPoint(camera->Camera(), {pivot.x, height, pivot.z});
  };
  auto actual = [&] {
    return engine::RectTransformUtility::WorldToScreenPoint(nullptr, popup->transform()->position());
  };
  // Measured once the camera stands still, each against the building's top seen through the same view.
  auto topOnScreen = [&] {
    const engine::Vector3 pivot = camera->transform()->position();
    return engine::RectTransformUtility::WorldToScreenPoint(camera->Camera(),
                                                            {pivot.x, top->Bounds().max().y, pivot.z});
  };
  Frames(180);
  const engine::Vector2 unstarted = actual();
  EXPECT_NEAR(unstarted.x, expected(top->CompleteProgress()).x, 1);
  EXPECT_NEAR(unstarted.y, expected(top->CompleteProgress()).y, 1);
  const float unstartedGap = unstarted.y - topOnScreen().y;
  EXPECT_GT(unstartedGap, 0);
  Complete(top->Name());
  Frames(180);
  const engine::Vector2 done = actual();
  EXPECT_NEAR(done.y, expected(1).y, 1);
  // A quarter of a half-height above the top instead of one and a quarter.
  EXPECT_GT(done.y - topOnScreen().y, 0);
  EXPECT_LT(done.y - topOnScreen().y, unstartedGap / 2);
}

TEST_F(CollectionPopupTest, ItIsTransparentWhileTheCollectionIsOpenAndFadesBackAtTenPerSecond) {
  Start(3, true);
  Frames(120);
  // The camera looks above the top building's roof, so that the pop-up over it stands in the view and not
  // under the header, where it fades whatever the tab; the Elements tab turns the camera back to the
  // building, so the look is taken again after it.
  Gameplay::GameplayCamera* view = Gameplay::GameplayCamera::Instance();
  const float above = view->TopBuildingBounds().max().y + view->TopBuildingBounds().extents.y;
  auto lookAbove = [&] {
    view->SetVerticalSpeed(0);
    view->SetVerticalPosition(above);
  };
  lookAbove();
  Frames(120);
  engine::CanvasGroup* group = popup->popupGroup();
  ASSERT_NE(group, nullptr);
  const float shown = group->alpha();
  ASSERT_GT(shown, 0.9f);
  GameMenu()->SelectTab(Menu::TabType::Collection);
  Frames(120);
  EXPECT_TRUE(popup->IsFullCollectionVisible());
  EXPECT_LT(group->alpha(), 0.01f);
  EXPECT_FALSE(group->blocksRaycasts());
  GameMenu()->SelectTab(Menu::TabType::Elements);
  lookAbove();
  const float before = group->alpha();
  Step();
  // One frame of a sixtieth of a second closes a sixth of the gap to the target.
  EXPECT_NEAR(group->alpha(), before + (shown - before) / 6, 0.02f);
  Frames(120);
  EXPECT_GT(group->alpha(), 0.9f);
  EXPECT_TRUE(group->blocksRaycasts());
}

TEST_F(CollectionPopupTest, TheIndicatorShowsTheFocusedBuildingsCompletion) {
  Start(2, false);
  auto* indicator = engine::FindObjectOfType<UI::BuildingIndicator>(true);
  ASSERT_NE(indicator, nullptr);
  Gameplay::GameplayCamera* camera = Gameplay::GameplayCamera::Instance();
  Gameplay::Building* focused = camera->FocusedBuilding();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(indicator->Building(), focused);
  const Buildings::BuildingInfo* info = Buildings::Instance()->Find(focused->Name());
  // A tenth of the first element's steps, recorded: the text follows.
  const auto& e = info->Elements().front();
  focused->SetSteps(e.element.get(), 0, false, true);
  focused->SetSteps(e.element.get(), e.stepsCount / 2, false, true);
  Step();
  EXPECT_EQ(indicator->buildingProgressText()->text(),
            Common::NumberFormat::Current().Percent(focused->CompleteProgress(), 1));
  EXPECT_NE(indicator->buildingProgressText()->text(), Common::NumberFormat::Current().Percent(0, 1));
  // Focusing the other building shows its completion (complete: 100.0%).
  Gameplay::Building* other = gameplay->GetBuilding(CatalogueNames(1)[0]);
  ASSERT_NE(other, focused);
  camera->SetFocusedBuilding(other);
  EXPECT_EQ(indicator->Building(), other);
  EXPECT_EQ(indicator->buildingProgressText()->text(), Common::NumberFormat::Current().Percent(1, 1));
}

}  // namespace
