// The plain boost dialog and the upgrade dialog, played with the finger and the back key on the shipped
// templates and boosts: the free, token, advert and hard-money ways, the decided dialog, and the one
// hand-over to the boosts controller however the dialog ends.
#include <gtest/gtest.h>

#include "data/Boosts/Upgrade.h"
#include "engine/core/GameObject.h"
#include "foundation/Modal.h"
#include "tests/support/WaveFile.h"
#include "tests/ui/Modals/BoostDialogWorld.h"
#include "ui/Modals/BoostModal.h"
#include "ui/Modals/BoostUpgradeModal.h"

namespace {

using Common::Pledge;
using Data::BoostType;
using UI::Modals::BoostModal;
using UI::Modals::BoostUpgradeModal;

// Plays the dialogs by tapping their buttons and pressing back, then checks what reached the
// boosts controller: the use counts kept in PlayerPrefs, the running boosts and the money.
class BoostModalTest : public mvtest::BoostDialogWorld {
 protected:
  // Opens a dialog by its boost's asset name. A cause other than None opens it already decided,
  // with just the claim to tap. The Ref turns empty once the dialog is destroyed, which is what
  // Gone waits for.
  engine::Ref<BoostModal> Open(const std::string& name, Pledge cause = Pledge::None) {
    engine::Ref<BoostModal> dialog(BoostModal::Show(Get(name), cause));
    EXPECT_TRUE(dialog) << name;
    Frames(20);  // the show clip has run
    return dialog;
  }
  // Which of the three ways and the claim a player sees.
  static std::string Ways(const BoostModal& d) {
    std::string s;
    // One letter for each button in a fixed order, with "-" for one that is hidden or absent:
    // "-AH-" offers the advert and hard money, "---C" the claim alone. Shown accepts null, so a
    // template without a hard-money button reads as "-" too.
    s += Shown(d.FreeButton()) ? "F" : "-";
    s += Shown(d.AdsButton()) ? "A" : "-";
    s += Shown(d.HardButton()) ? "H" : "-";
    s += Shown(d.ClaimButton()) ? "C" : "-";
    return s;
  }
  double Hard() const { return progress->GetMoney(Common::Currency::Hard); }
};

TEST_F(BoostModalTest, TheFreeWayIsOnceWithoutTokensAndSpendsATokenWhileThePlayerHoldsAny) {
  struct Case {
    int tokens;
    Pledge expected;
  };
  for (Case c : {Case{0, Pledge::Free}, Case{2, Pledge::Token}}) {
    SCOPED_TRACE(c.tokens);
    // Clears the use counts, so the free use spent in the first round does not carry over into the
    // second.
    engine::PlayerPrefs::DeleteAll();
    // Tokens are added and not set, so the difference brings the balance to exactly the number of
    // the case, whatever the player held before.
    progress->AddBoostTokens(BoostType::IncomeRate,
                             c.tokens - progress->GetBoostTokens(BoostType::IncomeRate));

    engine::Ref<BoostModal> dialog = Open("IncomeRateDouble");
    EXPECT_EQ(Ways(*dialog), "F---");
    EXPECT_EQ(Shown(dialog->TokensCountLabel()), c.tokens > 0);
    if (c.tokens > 0) {
      EXPECT_EQ(dialog->TokensCountLabel()->text(), "2");
    }
    // The same free button stands for two causes, and the cause decides which count goes up and
    // whether a token is spent.
    EXPECT_EQ(dialog->FreeActivationCause(), c.expected);
    ASSERT_TRUE(Tap(dialog->FreeButton()->gameObject()));
    ASSERT_TRUE(Gone(dialog));
    EXPECT_TRUE(Running("IncomeRateDouble"));
    EXPECT_EQ(Uses(BoostType::IncomeRate, c.expected), 1);
    EXPECT_EQ(progress->GetBoostTokens(BoostType::IncomeRate), c.tokens > 0 ? c.tokens - 1 : 0);

    // The next opening: one token left still offers the free way, the once-only free use does not.
    engine::Ref<BoostModal> again = Open("IncomeRateDouble");
    // With two tokens one is left, so the free way stays. Without tokens the single free use is
    // now counted, so the advert and hard money take its place.
    EXPECT_EQ(Ways(*again), c.tokens > 0 ? "F---" : "-AH-");
    if (c.tokens > 0) {
      EXPECT_EQ(again->TokensCountLabel()->text(), "1");
    }
    Back();
    ASSERT_TRUE(Gone(again));
    EXPECT_EQ(Uses(BoostType::IncomeRate, c.expected), 1) << "closed without a choice: nothing more";
  }
}

TEST_F(BoostModalTest, AWatchedAdvertOffersTheClaimAndClosingActivatesWithAds) {
  Boosts();
  // A count of 1 marks the single free use as spent. Otherwise the dialog would offer the free way
  // and hide the advert.
  engine::PlayerPrefs::SetInt("BoostsController_IncomeRate_Free_Count", 1);
  engine::Ref<BoostModal> dialog = Open("IncomeRateDouble");
  ASSERT_EQ(Ways(*dialog), "-AH-");
  ASSERT_TRUE(Tap(dialog->AdsButton()->gameObject()));
  // The advert is requested under the name of the boost's type, not of its asset.
  EXPECT_EQ(ads.places, std::vector<std::string>{"IncomeRate"});
  EXPECT_EQ(Ways(*dialog), "-AH-") << "nothing chosen while the video plays";
  // Reports the scripted video as watched. Until then the dialog must not count the advert as a
  // choice.
  ads.Finish();
  Step();
  EXPECT_EQ(Ways(*dialog), "---C");
  EXPECT_FALSE(Running("IncomeRateDouble")) << "the boost waits for the close";
  ASSERT_TRUE(Tap(dialog->ClaimButton()->gameObject()));
  ASSERT_TRUE(Gone(dialog));
  EXPECT_TRUE(Running("IncomeRateDouble"));
  EXPECT_EQ(Uses(BoostType::IncomeRate, Pledge::Ads), 1);
}

TEST_F(BoostModalTest, HardMoneyPaysTheVariantsPriceOrOpensTheShopAndTheHardMoneyDialogHasNoHardWay) {
  Boosts();
  engine::PlayerPrefs::SetInt("BoostsController_IncomeRate_Free_Count", 1);
  engine::PlayerPrefs::SetInt("BoostsController_MoneyHard_Free_Count", 1);
  // One short of the price of 15, so the tap has to lead to the shop.
  progress->SetMoney(Common::Currency::Hard, 14);
  // The income rate's own template asks 15.
  engine::Ref<BoostModal> dialog = Open("IncomeRateDouble");
  EXPECT_EQ(dialog->HardPrice(), 15);
  ASSERT_TRUE(Tap(dialog->HardButton()->gameObject()));
  // The shop opens at its hard-money section, recorded by the hook that BoostDialogWorld installs.
  EXPECT_EQ(shops, std::vector<BoostType>{BoostType::MoneyHard});
  EXPECT_DOUBLE_EQ(Hard(), 14) << "too little: nothing charged";
  EXPECT_EQ(Ways(*dialog), "-AH-");

  progress->SetMoney(Common::Currency::Hard, 40);
  ASSERT_TRUE(Tap(dialog->HardButton()->gameObject()));
  // 40 less the price of 15. The money goes at the tap, while the boost itself is handed over when
  // the dialog closes.
  EXPECT_DOUBLE_EQ(Hard(), 25);
  EXPECT_EQ(spends(), std::vector<std::string>{"BoostModal IncomeRateDouble 15"});
  EXPECT_EQ(Ways(*dialog), "---C");
  // Once a way is paid for, the back key works like the claim: the boost is still activated and
  // counted.
  Back();
  ASSERT_TRUE(Gone(dialog));
  EXPECT_EQ(Uses(BoostType::IncomeRate, Pledge::Hard), 1);
  EXPECT_TRUE(Running("IncomeRateDouble"));

  // Hard money is not sold for hard money: that variant has no hard way; the others fall back to the
  // default template and its price.
  engine::Ref<BoostModal> gems = Open("MoneyHardSmall");
  // The button is absent from this variant and not just hidden, so code that uses HardButton() has
  // to allow for null.
  EXPECT_EQ(gems->HardButton(), nullptr);
  EXPECT_EQ(Ways(*gems), "-A--");
  Back();
  ASSERT_TRUE(Gone(gems));
  engine::Ref<BoostModal> coins = Open("MoneySoftSmall");
  EXPECT_EQ(coins->HardPrice(), 10);
  Back();
  ASSERT_TRUE(Gone(coins));
}

// Whichever way it ends, a dialog hands its boost over at most once, and only a chosen one; a video that
// reports success after the dialog has gone reaches nothing.
TEST_F(BoostModalTest, EveryEndHandsTheChosenBoostOverAtMostOnce) {
  // Each value names the taps, back presses and destruction to play, in their order.
  enum class End {
    AdsThenClaimThenBack,
    AdsThenBackTwice,
    BackThenLateAdvert,
    HardThenDestroyed,
    NothingThenDestroyed,
    FreeThenBack
  };
  struct Case {
    End end;
    Pledge pledge;
    int uses;
  };
  // In the rows that expect 0 uses, the pledge names the count that must not move: Ads for the
  // video that finishes too late, Hard for the dialog destroyed without a choice.
  const Case cases[] = {
      {End::AdsThenClaimThenBack, Pledge::Ads, 1},  {End::AdsThenBackTwice, Pledge::Ads, 1},
      {End::BackThenLateAdvert, Pledge::Ads, 0},    {End::HardThenDestroyed, Pledge::Hard, 1},
      {End::NothingThenDestroyed, Pledge::Hard, 0}, {End::FreeThenBack, Pledge::Free, 1}};
  Boosts();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.end));
    engine::PlayerPrefs::DeleteAll();
    // The free use stays open only for the case that taps the free button. The others need it
    // spent, so that the advert and hard money are offered.
    if (c.pledge != Pledge::Free) engine::PlayerPrefs::SetInt("BoostsController_IncomeRate_Free_Count", 1);
    progress->SetMoney(Common::Currency::Hard, 100);
    // Boosts started by earlier cases are still in the progress, so each case is measured by how
    // many it adds.
    const size_t runningBefore = progress->TemporalBoosts().size();
    engine::Ref<BoostModal> dialog = Open("IncomeRateDouble");
    switch (c.end) {
      case End::AdsThenClaimThenBack:
        ASSERT_TRUE(Tap(dialog->AdsButton()->gameObject()));
        ads.Finish();
        ASSERT_TRUE(Tap(dialog->ClaimButton()->gameObject()));
        // The claim has already begun to close the dialog, so this back press must not hand the
        // boost over again.
        Back();
        break;
      case End::AdsThenBackTwice:
        ASSERT_TRUE(Tap(dialog->AdsButton()->gameObject()));
        ads.Finish();
        Back();
        Back();
        break;
      case End::BackThenLateAdvert:
        ASSERT_TRUE(Tap(dialog->AdsButton()->gameObject()));
        Back();
        // The dialog has to be gone before the video finishes, otherwise this would be an ordinary
        // watched advert.
        ASSERT_TRUE(Gone(dialog));
        ads.Finish();
        break;
      case End::HardThenDestroyed:
        ASSERT_TRUE(Tap(dialog->HardButton()->gameObject()));
        // Destroyed at once, without closing first: the boost is already paid for, so the
        // hand-over has to happen on destruction as well.
        engine::DestroyImmediate(dialog->gameObject());
        break;
      case End::NothingThenDestroyed:
        engine::DestroyImmediate(dialog->gameObject());
        break;
      case End::FreeThenBack:
        ASSERT_TRUE(Tap(dialog->FreeButton()->gameObject()));
        // The free tap chooses and closes in one go, so the back press arrives at a dialog that is
        // already on its way out.
        Back();
        break;
    }
    ASSERT_TRUE(Gone(dialog));
    // A few more frames, so that a second hand-over arriving late would still be counted.
    Frames(3);
    EXPECT_EQ(Uses(BoostType::IncomeRate, c.pledge), c.uses);
    // The expected uses serve twice: as the recorded count and as the number of boosts added to
    // the progress.
    EXPECT_EQ(progress->TemporalBoosts().size(), runningBefore + c.uses);
    // Only the hard-money case pays: 100 less 15 leaves 85.
    EXPECT_DOUBLE_EQ(progress->GetMoney(Common::Currency::Hard), c.end == End::HardThenDestroyed ? 85 : 100);
  }
  EXPECT_TRUE(Common::UI::Modal<>::Stack().empty());
}

TEST_F(BoostModalTest, ADecidedDialogOffersOnlyTheClaimAndActivatesWithItsCauseWithoutTheActivationSounds) {
  WriteAsset("Resources/Audio/Chime.wav", mvtest::ConstantWave(0.2f, 0.3f));  // a clip that plays
  WriteAsset(
      "Resources/Data/Boosts/ChimingRate.json",
      R"({"type": "Data.Boosts.IncomeRate", "duration": 60, "rate": 3, "activationSounds": ["Audio/Chime"]})");
  // Called after the files are written, because the controller sets up its boosts on first use and
  // would not know ChimingRate otherwise.
  Boosts();
  // A cause given from outside means that the choice was made elsewhere, so the dialog has nothing
  // left to ask and activates with that same cause.
  engine::Ref<BoostModal> decided = Open("ChimingRate", Pledge::Real);
  EXPECT_EQ(Ways(*decided), "---C");
  EXPECT_EQ(decided->ActivationCause(), Pledge::Real);
  ASSERT_TRUE(Tap(decided->ClaimButton()->gameObject()));
  ASSERT_TRUE(Gone(decided));
  EXPECT_EQ(Uses(BoostType::IncomeRate, Pledge::Real), 1);
  EXPECT_TRUE(Running("ChimingRate"));
  // SoundsPlayed also gives 0 when no audio controller exists, so the second half is needed to
  // show that the clip can play at all.
  EXPECT_EQ(SoundsPlayed(), 0);

  // Chosen in the dialog, the same boost plays its sounds once.
  engine::Ref<BoostModal> chosen = Open("ChimingRate");
  // The first dialog was counted under Real and not under Free, so the free way is still on offer
  // here.
  ASSERT_TRUE(Tap(chosen->FreeButton()->gameObject()));
  ASSERT_TRUE(Gone(chosen));
  // The count covers the whole test, so 1 means that the decided dialog added nothing to it.
  EXPECT_EQ(SoundsPlayed(), 1);
}

TEST_F(BoostModalTest, InteractOpensTheDialogOfTheBoostsClassAndTheUpgradeDialogNeverSellsForHardMoney) {
  Gameplay::BoostsController* boosts = Boosts();
  // With the free use spent, the dialog would have to show its paid ways, so a missing hard button
  // is down to the upgrade dialog itself.
  engine::PlayerPrefs::SetInt("BoostsController_Upgrade_Free_Count", 1);
  Gameplay::BoostsController::Interact(Get("UpgradeActiveIncome"), Pledge::None);
  Frames(20);
  // Interact returns no dialog here, so the test takes the one on top of the stack, and the cast
  // proves its class.
  BoostUpgradeModal* upgrade = dynamic_cast<BoostUpgradeModal*>(Common::UI::Modal<>::StackTop());
  ASSERT_NE(upgrade, nullptr);
  EXPECT_FALSE(Shown(upgrade->HardButton()));
  EXPECT_TRUE(Shown(upgrade->AdsButton()));
  // Taken while the dialog is alive: the raw pointer cannot tell when the dialog is destroyed, the
  // Ref can.
  engine::Ref<BoostUpgradeModal> ref(upgrade);
  const int level = progress->MoneySoftIncrementLevel();
  ASSERT_TRUE(Tap(upgrade->AdsButton()->gameObject()));
  ads.Finish();
  ASSERT_TRUE(Tap(upgrade->ClaimButton()->gameObject()));
  ASSERT_TRUE(Gone(ref));
  // An upgrade shows as one more level in the progress, so the test compares levels and does not
  // look for a running boost.
  EXPECT_EQ(progress->MoneySoftIncrementLevel(), level + 1);

  // A quest's reward comes decided; the plain dialog shows the boost's own texts.
  Gameplay::BoostsController::Interact(Get("OfflineIncomeHour"), Pledge::Free);
  Frames(20);
  BoostModal* plain = dynamic_cast<BoostModal*>(Common::UI::Modal<>::StackTop());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->ActivationCause(), Pledge::Free);
  EXPECT_EQ(Ways(*plain), "---C");
  // The back key must not lose a reward that was already decided: the use is still counted under
  // Free.
  Back();
  Frames(60);
  EXPECT_EQ(Uses(BoostType::OfflineIncome, Pledge::Free), 1);

  // No boost: logged, nothing opens.
  Gameplay::BoostsController::Interact(nullptr, Pledge::None);
  EXPECT_EQ(BoostModal::Show(nullptr, Pledge::Free), nullptr);
  Frames(2);
  EXPECT_TRUE(Common::UI::Modal<>::Stack().empty());
  // One error from Interact and one from Show. The empty stack above confirms that neither opened
  // a dialog.
  EXPECT_GE(LogCount(engine::LogLevel::Error, "no boost"), 2);
  (void)boosts;
}

}  // namespace
