#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Balance.h"
#include "data/Progress.h"
#include "data/UserController.h"
#include "engine/core/Resources.h"
#include "engine/io/Http.h"
#include "engine/io/Settings.h"
#include "foundation/IAdsWrapper.h"
#include "foundation/InitFramework.h"
#include "foundation/ModalInput.h"
#include "gameplay/IncomeController.h"
#include "tests/support/BackendSettings.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/ScreenTest.h"
#include "tests/ui/SavedBonusHooks.h"
#include "tests/ui/ScriptedAds.h"
#include "ui/Modals/BonusLevelUpModal.h"
#include "ui/Modals/BonusNewBuildingModal.h"
#include "ui/Modals/BonusOfflineIncomeModal.h"

namespace {

using UI::Modals::BonusLevelUpModal;
using UI::Modals::BonusNewBuildingModal;
using UI::Modals::BonusOfflineIncomeModal;
using Info = Gameplay::IncomeController::OfflineIncomeInfo;

using mvtest::ScriptedAds;

// The shipped dialogs and balance on a fresh data folder, the back key wired to the dialogs, and the income
// controller; the game's own advert door unless a test registers the scripted one.
class RewardDialogsTest : public mvtest::ScreenTest {
 protected:
  mvtest::SavedBonusHooks savedHooks_;  // before SetUp, after TearDown
  void SetUp() override {
    ScreenTest::SetUp();
    engine::Assets::SetRoot(MV_SOURCE_ASSETS);
    offline = std::make_unique<mvtest::RefusingPort>();
    mvtest::PointBackendAt(offline->Port());
    progress = Data::Progress::Instance();
    ASSERT_TRUE(StepUntil([&] { return Common::InitFramework::IsInitialized(progress); }));
    engine::GameObject::Create("ModalInput")->AddComponent<Common::UI::ModalInput>();
    // Some steps of the first building built, so a level's seconds of income are worth something.
    const std::string first = progress->OwnedBuildings().at(0);
    for (const auto& e : (*Data::Balance::Instance())[first].Elements())
      progress->SetElementStep(first, e.Element(), 5);
    income = engine::GameObject::Create("IncomeController")->AddComponent<Gameplay::IncomeController>();
    adsOwner = engine::GameObject::Create("Ads");
    UI::Modals::BonusHooks::Get().shop = [this](Data::BoostType section) { shops.push_back(section); };
    UI::Modals::BonusHooks::Get().rateUs = [this](bool) { ++ratings; };
    Step();
  }
  void TearDown() override {
    Common::AdsWrapperLocator::Unregister(&ads);
    engine::Http::Shutdown();
    ScreenTest::TearDown();
    offline.reset();
  }
  void UseScriptedAds() { Common::AdsWrapperLocator::Register(&ads, adsOwner); }
  double Soft() const { return progress->GetMoney(Common::Currency::Soft); }
  double Hard() const { return progress->GetMoney(Common::Currency::Hard); }
  // Frames until the dialog's hide animation has run and it is gone.
  template <class T> bool Gone(engine::Ref<T> dialog) {
    return StepUntil([&] { return !dialog; }, 120);
  }

  Data::Progress* progress = nullptr;
  Gameplay::IncomeController* income = nullptr;
  engine::GameObject* adsOwner = nullptr;
  ScriptedAds ads;
  std::unique_ptr<mvtest::RefusingPort> offline;
  std::vector<Data::BoostType> shops;
  int ratings = 0;
};

// Every way a new-building dialog can end pays its bonus once.
TEST_F(RewardDialogsTest, ABonusPaysOnceHoweverItEnds) {
  std::string building;
  for (const auto& b : Data::Balance::Instance()->Buildings())
    if (building.empty() && b.StartBonusSoft() > 1) building = b.Name();
  ASSERT_FALSE(building.empty());
  const double bonus = (*Data::Balance::Instance())[building].StartBonusSoft();
  enum class End { Claim, Back, BackTwice, ClaimThenBack, Reload };
  for (End end : {End::Claim, End::Back, End::BackTwice, End::ClaimThenBack, End::Reload}) {
    const double before = Soft();
    engine::Ref<BonusNewBuildingModal> dialog(BonusNewBuildingModal::Show(building));
    ASSERT_TRUE(dialog);
    Frames(20);  // shown
    switch (end) {
      case End::Claim:
        EXPECT_TRUE(Tap(dialog->CloseButton()->gameObject()));
        break;
      case End::Back:
        Back();
        break;
      case End::BackTwice:
        Back();
        Back();  // during the hide animation
        break;
      case End::ClaimThenBack:
        EXPECT_TRUE(Tap(dialog->CloseButton()->gameObject()));
        Back();
        break;
      case End::Reload:
        engine::DestroyImmediate(dialog->gameObject());
        break;
    }
    ASSERT_TRUE(Gone(dialog));
    EXPECT_DOUBLE_EQ(Soft() - before, bonus) << static_cast<int>(end);
  }
}

TEST_F(RewardDialogsTest, OfflineIncome) {
  // Nothing worth a dialog.
  for (double amount : {0.0, 1.0})
    EXPECT_EQ(BonusOfflineIncomeModal::Show(Info{amount, 600, true, 0}), nullptr);
  // An unverified income first: its offline look, a close hint, and nothing paid.
  BonusOfflineIncomeModal* dialog = BonusOfflineIncomeModal::Show(Info{500, 600, false, 0});
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(Find("Online")->activeSelf());
  EXPECT_TRUE(Find("Offline")->activeSelf());
  // The verified one replaces it in the same dialog ...
  EXPECT_EQ(BonusOfflineIncomeModal::Show(Info{800, 900, true, 0}), dialog);
  EXPECT_DOUBLE_EQ(dialog->OfflineIncome().Amount, 800);
  EXPECT_TRUE(Find("Online")->activeSelf());
  // ... and an unverified one never replaces a verified one.
  EXPECT_EQ(BonusOfflineIncomeModal::Show(Info{300, 100, false, 0}), dialog);
  EXPECT_DOUBLE_EQ(dialog->OfflineIncome().Amount, 800);
  const double before = Soft();
  engine::Ref<BonusOfflineIncomeModal> ref(dialog);
  Back();
  ASSERT_TRUE(Gone(ref));
  EXPECT_DOUBLE_EQ(Soft() - before, 800);
  EXPECT_EQ(BonusOfflineIncomeModal::Instance(), nullptr);
}

TEST_F(RewardDialogsTest, AnUnverifiedOfflineIncomePaysNothing) {
  engine::Ref<BonusOfflineIncomeModal> dialog(BonusOfflineIncomeModal::Show(Info{500, 600, false, 0}));
  const double before = Soft();
  Back();
  ASSERT_TRUE(Gone(dialog));
  EXPECT_DOUBLE_EQ(Soft(), before);
}

TEST_F(RewardDialogsTest, LevelUpAsksForABreakOnlyWithoutAMultiplier) {
  UseScriptedAds();
  struct Case {
    const char* how;
    bool interstitial;
    float factor;
  };
  progress->SetMoney(Common::Currency::Hard, 1000);
  for (Case c : {Case{"close", true, 1}, Case{"ads", false, 2}, Case{"hard", false, 5}}) {
    ads.interstitials.clear();
    std::vector<std::string> order;
    engine::Ref<BonusLevelUpModal> dialog(
        BonusLevelUpModal::Show(60, 2, [&] { order.push_back("callback"); }));
    ASSERT_TRUE(dialog);
    Frames(20);
    const double base = dialog->BonusAmount();
    ASSERT_GT(base, 1);
    const double before = Soft();
    const std::string how = c.how;
    if (how == "close") {
      EXPECT_TRUE(Tap(dialog->CloseButton()->gameObject()));
    }
    if (how == "ads") {
      EXPECT_TRUE(Tap(dialog->AdsButton()->gameObject()));
      EXPECT_EQ(ads.places.back(), "BonusLevelUpModal");
      ads.Finish();
    }
    if (how == "hard") {
      EXPECT_TRUE(Tap(dialog->HardButton()->gameObject()));
    }
    ASSERT_TRUE(Gone(dialog));
    EXPECT_EQ(order, std::vector<std::string>{"callback"}) << how;
    EXPECT_EQ(ads.interstitials, c.interstitial ? std::vector<bool>{true} : std::vector<bool>{}) << how;
    EXPECT_DOUBLE_EQ(Soft() - before, base * c.factor) << how;
  }
}

TEST_F(RewardDialogsTest, HardMultiplicationWithoutTheMoneyOpensTheShop) {
  progress->SetMoney(Common::Currency::Hard, 0);
  engine::Ref<BonusLevelUpModal> dialog(BonusLevelUpModal::Show(60, 2, [] {}));
  Frames(20);
  const double amount = dialog->BonusAmount();
  EXPECT_TRUE(Tap(dialog->HardButton()->gameObject()));
  Frames(20);
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(dialog->IsHiding());
  EXPECT_EQ(dialog->BonusMultiplier(), 1);
  EXPECT_DOUBLE_EQ(dialog->BonusAmount(), amount);
  EXPECT_EQ(shops, std::vector<Data::BoostType>{Data::BoostType::MoneyHard});
  EXPECT_DOUBLE_EQ(Hard(), 0);
}

// Without a registered advert service the advert option says so and keeps the dialog as it is.
TEST_F(RewardDialogsTest, AnAdvertThatIsNotAvailableKeepsTheDialog) {
  engine::Ref<BonusLevelUpModal> dialog(BonusLevelUpModal::Show(60, 2, [] {}));
  Frames(20);
  EXPECT_TRUE(Tap(dialog->AdsButton()->gameObject()));
  Frames(20);
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(dialog->IsHiding());
  EXPECT_EQ(dialog->BonusMultiplier(), 1);
}

TEST_F(RewardDialogsTest, ALateAdvertAfterTheCloseChangesNothing) {
  UseScriptedAds();
  engine::Ref<BonusLevelUpModal> dialog(BonusLevelUpModal::Show(60, 2, [] {}));
  Frames(20);
  EXPECT_TRUE(Tap(dialog->AdsButton()->gameObject()));
  const double base = dialog->BonusAmount();
  const double before = Soft();
  Back();
  ads.Finish();
  ASSERT_TRUE(Gone(dialog));
  EXPECT_DOUBLE_EQ(Soft() - before, base);
}

TEST_F(RewardDialogsTest, OneLevelUpDialogAtATime) {
  int calls = 0;
  engine::Ref<BonusLevelUpModal> first(BonusLevelUpModal::Show(60, 2, [&] { ++calls; }));
  ASSERT_TRUE(first);
  EXPECT_EQ(BonusLevelUpModal::Show(60, 2, [&] { ++calls; }), nullptr);
  EXPECT_EQ(BonusLevelUpModal::Show(60, 2, nullptr), nullptr);
  Back();
  ASSERT_TRUE(Gone(first));
  EXPECT_EQ(calls, 1);
  EXPECT_NE(BonusLevelUpModal::Show(60, 2, [] {}), nullptr);
}

TEST_F(RewardDialogsTest, RatingFromTheThirdBuilding) {
  const auto& buildings = Data::Balance::Instance()->Buildings();
  ASSERT_EQ(progress->OwnedBuildings().size(), 1u);
  for (size_t owned = 1; owned <= 3; ++owned) {
    for (size_t i = 0; owned > 1 && progress->OwnedBuildings().size() < owned && i < buildings.size(); ++i)
      if (!progress->IsBuildingOwned(buildings[i].Name())) progress->OwnBuilding(buildings[i].Name());
    ASSERT_EQ(progress->OwnedBuildings().size(), owned);
    const int before = ratings;
    engine::Ref<BonusNewBuildingModal> dialog(BonusNewBuildingModal::Show(progress->OwnedBuildingLast()));
    ASSERT_TRUE(dialog);
    Back();
    ASSERT_TRUE(Gone(dialog));
    EXPECT_EQ(ratings - before, owned > 2 ? 1 : 0) << owned;
  }
}

TEST_F(RewardDialogsTest, TextsInBothLanguages) {
  engine::Ref<BonusLevelUpModal> dialog(BonusLevelUpModal::Show(60, 2, [] {}));
  Frames(20);
  auto caption = [] { return ScreenTest::Find("Caption")->GetComponent<engine::Text>()->text(); };
  EXPECT_EQ(caption(), "Claim x2");
  Common::Localizator::SetLanguage(Common::SystemLanguage::Russian);
  Step();
  EXPECT_EQ(caption(), "Забрать x2");
}

}  // namespace
