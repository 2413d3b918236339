/*
 * Drives the bonus dialogs and the advert challenge panel with taps, the back key and stepped
 * frames, then compares the player's money before and after. One fixture starts the progress
 * offline, swaps two of the bonus hooks for recorders and creates the income controller; a second
 * adds a small panel built from JSON. Most tests follow one path: show a dialog, let it animate
 * in, end it some way, wait until it is gone, then check the balance. The hooks, the advert
 * registration and the progress outlive a single call, so set-up and tear-down order matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Balance.h"
#include "data/Progress.h"
#include "data/SyncTime.h"
#include "data/UserController.h"
#include "engine/core/Resources.h"
#include "engine/io/Application.h"
#include "engine/io/Http.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "engine/render/Animator.h"
#include "foundation/IAdsWrapper.h"
#include "foundation/InitFramework.h"
#include "foundation/ModalInput.h"
#include "gameplay/IncomeController.h"
#include "tests/foundation/RecordedGameAnalytics.h"
#include "tests/support/BackendSettings.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/ScreenTest.h"
#include "tests/ui/SavedBonusHooks.h"
#include "tests/ui/ScriptedAds.h"
#include "ui/AdsChallengePanel.h"
#include "ui/Modals/BonusLevelUpModal.h"
#include "ui/Modals/BonusNewBuildingModal.h"
#include "ui/Modals/BonusOfflineIncomeModal.h"
#include "ui/OfflineWarningIndicator.h"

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
  // The hooks set in SetUp capture this fixture. Because this member restores the saved ones in
  // its destructor, no hook is left pointing at a fixture that has been destroyed.
  mvtest::SavedBonusHooks savedHooks_;  // before SetUp, after TearDown
  void SetUp() override {
    ScreenTest::SetUp();
    engine::Assets::SetRoot(MV_SOURCE_ASSETS);
    // The refusing port has to be in place before the progress is first asked for, so that
    // start-up already finds the back-end address pointing at it.
    offline = std::make_unique<mvtest::RefusingPort>();
    mvtest::PointBackendAt(offline->Port());
    progress = Data::Progress::Instance();
    // A failed assertion here ends SetUp, and the test body is then skipped, but TearDown still
    // runs.
    ASSERT_TRUE(StepUntil([&] { return Common::InitFramework::IsInitialized(progress); }));
    engine::GameObject::Create("ModalInput")->AddComponent<Common::UI::ModalInput>();
    // Some steps of the first building built, so a level's seconds of income are worth something.
    const std::string first = progress->OwnedBuildings().at(0);
    // Each element of the first building is set to step 5. The level-up tests need this, since
    // they assert a base bonus above 1.
    for (const auto& e : (*Data::Balance::Instance())[first].Elements())
      progress->SetElementStep(first, e.Element(), 5);
    income = engine::GameObject::Create("IncomeController")->AddComponent<Gameplay::IncomeController>();
    adsOwner = engine::GameObject::Create("Ads");
    // The shop is not opened in these tests: the hook only notes which section was asked for, and
    // the rating hook only counts its calls.
    UI::Modals::BonusHooks::Get().shop = [this](Data::BoostType section) { shops.push_back(section); };
    UI::Modals::BonusHooks::Get().rateUs = [this](bool) { ++ratings; };
    Step();
  }
  // Runs for tests that never registered the adverts as well. Requests are shut down and the
  // screen is torn down before the port is released, so the address stays refused to the end.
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
    // The reference turns false once the dialog object is destroyed, which a raw pointer could not
    // tell. The limit of 120 turns a dialog that never leaves into a failure instead of an endless
    // wait.
    return StepUntil([&] { return !dialog; }, 120);
  }

  Data::Progress* progress = nullptr;
  Gameplay::IncomeController* income = nullptr;
  engine::GameObject* adsOwner = nullptr;
  // Held by value and registered by address, so it must be unregistered in TearDown before the
  // fixture goes.
  ScriptedAds ads;
  std::unique_ptr<mvtest::RefusingPort> offline;
  // Sections passed to the shop hook, in the order of the calls.
  std::vector<Data::BoostType> shops;
  int ratings = 0;
};

// Every way a new-building dialog can end pays its bonus once.
TEST_F(RewardDialogsTest, ABonusPaysOnceHoweverItEnds) {
  std::string building;
  // The empty check keeps the first building whose bonus is above 1; later matches are ignored.
  for (const auto& b : Data::Balance::Instance()->Buildings())
    if (building.empty() && b.StartBonusSoft() > 1) building = b.Name();
  ASSERT_FALSE(building.empty());
  const double bonus = (*Data::Balance::Instance())[building].StartBonusSoft();
  enum class End { Claim, Back, BackTwice, ClaimThenBack, Reload };
  // Each ending gets a new dialog and a new starting balance, so a wrong payment in one case does
  // not shift the next one.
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
        // The claim has already started the hide when the back key arrives, so two closing paths
        // meet on one dialog.
        EXPECT_TRUE(Tap(dialog->CloseButton()->gameObject()));
        Back();
        break;
      case End::Reload:
        // Destroys the object without any close call, as a scene change would. The bonus must be
        // paid on this path too.
        engine::DestroyImmediate(dialog->gameObject());
        break;
    }
    ASSERT_TRUE(Gone(dialog));
    // Equality catches both faults at once: a lost bonus gives a difference of 0, a repeated one
    // gives twice the bonus.
    EXPECT_DOUBLE_EQ(Soft() - before, bonus) << static_cast<int>(end);
  }
}

// There is one offline income dialog at a time, and a further Show updates it instead of opening
// another. Amounts of 0 and 1 open none, whether or not they are verified is not what decides it
// here.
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
  // The 800 takes the place of the earlier 500; the two are not added up.
  EXPECT_DOUBLE_EQ(dialog->OfflineIncome().Amount, 800);
  EXPECT_TRUE(Find("Online")->activeSelf());
  // ... and an unverified one never replaces a verified one.
  EXPECT_EQ(BonusOfflineIncomeModal::Show(Info{300, 100, false, 0}), dialog);
  // Show still returned the open dialog, but the 300 was dropped because it is unverified.
  EXPECT_DOUBLE_EQ(dialog->OfflineIncome().Amount, 800);
  const double before = Soft();
  // Taken before the back key, because the raw pointer dangles once the hide has finished.
  engine::Ref<BonusOfflineIncomeModal> ref(dialog);
  Back();
  ASSERT_TRUE(Gone(ref));
  // Only the income held at the close is paid: 800, not 1300 for both verified and unverified.
  EXPECT_DOUBLE_EQ(Soft() - before, 800);
  EXPECT_EQ(BonusOfflineIncomeModal::Instance(), nullptr);
}

// The counterpart of the test above: with no verified income to replace it, the 500 is shown but
// closing leaves the balance as it was.
TEST_F(RewardDialogsTest, AnUnverifiedOfflineIncomePaysNothing) {
  engine::Ref<BonusOfflineIncomeModal> dialog(BonusOfflineIncomeModal::Show(Info{500, 600, false, 0}));
  const double before = Soft();
  Back();
  ASSERT_TRUE(Gone(dialog));
  EXPECT_DOUBLE_EQ(Soft(), before);
}

// Three ways out of the level-up dialog. A plain close pays the base amount and asks for an
// interstitial; the advert pays double and the hard money five times, and neither asks for one.
// With a base of 100 that would be 100, 200 and 500.
TEST_F(RewardDialogsTest, LevelUpAsksForABreakOnlyWithoutAMultiplier) {
  UseScriptedAds();
  struct Case {
    const char* how;
    bool interstitial;
    float factor;
  };
  // Enough hard money for the paid multiplier; with none, that button leads to the shop instead.
  progress->SetMoney(Common::Currency::Hard, 1000);
  for (Case c : {Case{"close", true, 1}, Case{"ads", false, 2}, Case{"hard", false, 5}}) {
    // The scripted adverts are shared by all three cases, so the record of the previous one has to
    // go.
    ads.interstitials.clear();
    std::vector<std::string> order;
    engine::Ref<BonusLevelUpModal> dialog(
        BonusLevelUpModal::Show(60, 2, [&] { order.push_back("callback"); }));
    ASSERT_TRUE(dialog);
    Frames(20);
    // Read before a button is pressed, so the factor below is applied to the amount without a
    // multiplier.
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
      // Runs the success callback the dialog handed over. The dialog then closes by itself, with
      // no further tap.
      ads.Finish();
    }
    if (how == "hard") {
      EXPECT_TRUE(Tap(dialog->HardButton()->gameObject()));
    }
    ASSERT_TRUE(Gone(dialog));
    // The callback given to Show runs exactly once, whichever button ended the dialog.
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
  // Time for a wrongly started hide to show itself; checking right after the tap could miss it.
  Frames(20);
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(dialog->IsHiding());
  EXPECT_EQ(dialog->BonusMultiplier(), 1);
  EXPECT_DOUBLE_EQ(dialog->BonusAmount(), amount);
  // One request, for the hard money section. The balance of 0 below shows that nothing was
  // charged.
  EXPECT_EQ(shops, std::vector<Data::BoostType>{Data::BoostType::MoneyHard});
  EXPECT_DOUBLE_EQ(Hard(), 0);
}

// Without a registered advert service the advert option says so and keeps the dialog as it is.
TEST_F(RewardDialogsTest, AnAdvertThatIsNotAvailableKeepsTheDialog) {
  // UseScriptedAds is left out on purpose, since the scripted door reports a video as available
  // every time.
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
  // The order is the point: the close comes first and the video ends during the hide. The other
  // way round the bonus would be doubled, as in the advert case above.
  Back();
  ads.Finish();
  ASSERT_TRUE(Gone(dialog));
  EXPECT_DOUBLE_EQ(Soft() - before, base);
}

// While a dialog is open, a second Show returns null and its callback is dropped, so the count
// ends at 1 and not 2. Once the first is gone, a new one opens again.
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
    // Takes buildings from the catalogue until the wanted number is owned. For owned = 2 it skips
    // the one already held, adds the next and stops; for owned = 1 it does nothing.
    for (size_t i = 0; owned > 1 && progress->OwnedBuildings().size() < owned && i < buildings.size(); ++i)
      if (!progress->IsBuildingOwned(buildings[i].Name())) progress->OwnBuilding(buildings[i].Name());
    ASSERT_EQ(progress->OwnedBuildings().size(), owned);
    const int before = ratings;
    engine::Ref<BonusNewBuildingModal> dialog(BonusNewBuildingModal::Show(progress->OwnedBuildingLast()));
    ASSERT_TRUE(dialog);
    Back();
    ASSERT_TRUE(Gone(dialog));
    // The counter grows over the whole test, so the difference is compared: 0, 0 and then 1 for
    // the third building.
    EXPECT_EQ(ratings - before, owned > 2 ? 1 : 0) << owned;
  }
}

// The dialog stays open through the language change, so this checks that a text already on screen
// is translated again within one step.
TEST_F(RewardDialogsTest, TextsInBothLanguages) {
  engine::Ref<BonusLevelUpModal> dialog(BonusLevelUpModal::Show(60, 2, [] {}));
  Frames(20);
  auto caption = [] { return ScreenTest::Find("Caption")->GetComponent<engine::Text>()->text(); };
  EXPECT_EQ(caption(), "Claim x2");
  Common::Localizator::SetLanguage(Common::SystemLanguage::Russian);
  Step();
  EXPECT_EQ(caption(), "Забрать x2");
}

// The advert challenge beside its advert button, as a dialog carries it.
class AdsChallengeTest : public RewardDialogsTest {
 protected:
  void SetUp() override {
    RewardDialogsTest::SetUp();
    UseScriptedAds();
    // The panel's claim, progressBar, rewardLabel and adsSourceButton hold the ids of components
    // elsewhere in this JSON, so the numbers must match. The rectangles are kept apart for the
    // taps: the advert button spans heights 400 to 550 and the panel starts at 700. It is loaded
    // below by the same path without the extension.
    engine::Resources::AddMemory("Tests/Challenge.json", R"({"gameObject": {"name": "Challenge", "rect": true,
      "anchorMin": [0, 0], "anchorMax": [1, 1], "children": [
      {"name": "AdsButton", "id": 10, "rect": true, "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "sizeDelta": [400, 150], "anchoredPosition": [100, 400],
       "components": [{"type": "Engine.UI.Image"}, {"type": "Engine.UI.Button"}, {"type": "UI.AdsButton", "id": 11}]},
      {"name": "Panel", "rect": true, "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "sizeDelta": [600, 200], "anchoredPosition": [100, 700],
       "components": [{"type": "UI.AdsChallengePanel", "claim": 21, "progressBar": 22, "rewardLabel": 23,
                       "adsSourceButton": 11}],
       "children": [
         {"name": "Claim", "rect": true, "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100],
          "components": [{"type": "Engine.UI.Image"}, {"type": "Engine.UI.Button", "id": 21}]},
         {"name": "Progress", "rect": true, "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
          "sizeDelta": [300, 40], "anchoredPosition": [250, 0], "components": [{"type": "Engine.UI.Slider", "id": 22}]},
         {"name": "Reward", "rect": true, "components": [{"type": "Engine.UI.Text", "id": 23}]}]}]}})");
    challenge = engine::Instantiate(engine::Resources::Load<engine::GameObject>("Tests/Challenge"),
                                    canvas->transform());
    ASSERT_NE(challenge, nullptr);
    panel = Find("Panel")->GetComponent<UI::AdsChallengePanel>();
    Step();
  }
  // One more video watched to the end, told as the wrapper tells it.
  void Watch(int videos = 1) {
    // The count goes up before the listeners are told, because the panel reads it when it hears of
    // the video. No video is pending here, so Finish has no callback to run and only the
    // announcement matters.
    for (int i = 0; i < videos; ++i) {
      ++analytics.adRewardedCount;
      ads.FinishAndTell();
    }
  }
  float Shown() const { return panel->progressBar()->value(); }
  bool Claimable() const { return panel->claim()->interactable(); }

  mvtest::RecordedGameAnalytics analytics;
  engine::GameObject* challenge = nullptr;
  UI::AdsChallengePanel* panel = nullptr;
};

// Progress is the watched count less the claimed count, capped at the goal of 5. A claim pays 10
// and raises the claimed count to everything watched so far.
TEST_F(AdsChallengeTest, FiveAdvertsEarnHardMoneyOncePerGoal) {
  EXPECT_EQ(Shown(), 0);
  EXPECT_FALSE(Claimable());
  EXPECT_EQ(panel->progressBar()->maxValue(), 5);
  EXPECT_EQ(Find("Reward")->GetComponent<engine::Text>()->text(), "10");
  // Seven watched and none claimed: 5 of 5.
  Watch(7);
  EXPECT_EQ(Shown(), 5);
  EXPECT_TRUE(Claimable());
  const double before = Hard();
  ASSERT_TRUE(Tap(Find("Claim")));
  EXPECT_DOUBLE_EQ(Hard() - before, 10);
  EXPECT_EQ(analytics.earnings, (std::vector<std::string>{"AdsChallenge 10"}));
  // The claimed count becomes 7, not 5, so 7 - 7 leaves the bar empty.
  EXPECT_EQ(UI::AdsChallengePanel::AdsClaimedCount(), 7);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("AdsChallenge::AdsClaimedCount"), 7);
  EXPECT_EQ(Shown(), 0);  // the two beyond the goal are not carried over
  EXPECT_FALSE(Claimable());
  // A second tap, and a call that skips the button, pay nothing.
  Tap(CenterOf(Find("Claim")));
  // Calls past the button's disabled state, so Claim has to check the goal itself.
  panel->Claim();
  EXPECT_DOUBLE_EQ(Hard() - before, 10);
  // The next claim needs five more.
  Watch(4);
  // Eleven watched less seven claimed is 4, one short; the twelfth video makes it 5 and the second
  // claim brings the total to 20.
  EXPECT_EQ(Shown(), 4);
  panel->Claim();
  EXPECT_DOUBLE_EQ(Hard() - before, 10);
  Watch();
  EXPECT_TRUE(Claimable());
  ASSERT_TRUE(Tap(Find("Claim")));
  EXPECT_DOUBLE_EQ(Hard() - before, 20);
}

// The panel shows exactly while its advert button does, and shows the count it finds when it comes back.
TEST_F(AdsChallengeTest, ThePanelFollowsItsAdvertButton) {
  Find("AdsButton")->SetActive(false);
  // Checked without a step in between: the panel follows within the SetActive call itself.
  EXPECT_FALSE(Find("Panel")->activeSelf());
  analytics.adRewardedCount = 3;  // counted elsewhere, nothing told
  Find("AdsButton")->SetActive(true);
  EXPECT_TRUE(Find("Panel")->activeSelf());
  EXPECT_EQ(Shown(), 3);
}

// A claimed count above the watched one is brought down to it, so the panel can fill again.
TEST_F(AdsChallengeTest, AClaimedCountAboveTheWatchedOneIsBroughtDown) {
  // Twenty claimed against three watched would leave the bar empty until the 25th video. Lowered
  // to 3, five more videos are enough: 8 - 3 = 5.
  UI::AdsChallengePanel::SetAdsClaimedCount(20);
  analytics.adRewardedCount = 3;
  panel->UpdateUI();
  EXPECT_EQ(Shown(), 0);
  EXPECT_EQ(UI::AdsChallengePanel::AdsClaimedCount(), 3);
  Watch(5);
  EXPECT_EQ(Shown(), 5);
  EXPECT_TRUE(Claimable());
}

// An income reckoned on a clock that is not synchronised shows the offline sign and opens no dialog.
TEST_F(RewardDialogsTest, AnUnverifiedOfflineIncomeShowsOfflineAndOpensNothing) {
  // The whole test rests on the clock being unsynchronised; otherwise the income could count as
  // verified.
  ASSERT_FALSE(Data::SyncTime::IsSynced());
  // Two hours back, set before Init because Init works out the income from this start time.
  progress->SetOfflineIncomeStartTime(Data::SyncTime::SyncedTime() - 2 * 3600);
  income->Init();
  ASSERT_TRUE(income->OfflineIncome().IsAny());
  ASSERT_FALSE(income->OfflineIncome().IsVerified);
  engine::GameObject* sign = engine::GameObject::Create("OfflineWarning");
  auto* animator = sign->AddComponent<engine::Animator>();
  // Starts at true, so the false read later can only come from the indicator.
  animator->SetBool("IsOnline", true);
  auto* indicator = sign->AddComponent<UI::OfflineWarningIndicator>();
  Frames(5);
  EXPECT_FALSE(indicator->IsOnline());
  EXPECT_FALSE(animator->GetBool("IsOnline"));
  EXPECT_EQ(BonusOfflineIncomeModal::Instance(), nullptr);
  // Leaving the game and coming back is another moment at which the income could be offered, and
  // it must stay quiet then too.
  engine::Application::SetFocused(false);
  engine::Application::SetFocused(true);
  Step();
  EXPECT_EQ(BonusOfflineIncomeModal::Instance(), nullptr);
  // Its button still shows the income, with the offline look.
  indicator->Interact();
  ASSERT_NE(BonusOfflineIncomeModal::Instance(), nullptr);
  EXPECT_FALSE(BonusOfflineIncomeModal::Instance()->OfflineIncome().IsVerified);
}

}  // namespace
