// The decoration dialog in the running game with its shipped content, driven by taps: which way each row
// offers by the building's completion and ownership, its texts in both languages, and taking a decoration
// free, for an advert or for hard money, with the star that flies to the header before the grant; a
// hard-money price paid in the step that grants, and one grant for two taps or two dialogs.
#include "ui/Modals/DecorModal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/Balance.h"
#include "data/Buildings.h"
#include "engine/io/Settings.h"
#include "foundation/IAdsWrapper.h"
#include "foundation/Localizator.h"
#include "foundation/Modal.h"
#include "foundation/NumberFormat.h"
#include "gameplay/Decorations.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/Swarm.h"
#include "tests/foundation/RecordedGameAnalytics.h"
#include "tests/ui/GameScreenWorld.h"
#include "tests/ui/SavedBonusHooks.h"
#include "ui/Modals/BonusModal.h"

namespace {

using Common::Currency;
using Common::Pledge;
using UI::Modals::DecorItem;
using UI::Modals::DecorModal;

// An advert door whose rewarded videos the test ends, watched or not.
class Adverts final : public Common::IAdsWrapper {
 public:
  void Init() override {}
  void SetInterstitialAllowed(bool, bool) override {}
  bool IsRewardedVideoAllowed() const override { return true; }
  void SetRewardedVideoAllowed(bool) override {}
  bool IsInterstitialAllowed(bool) override { return false; }
  void ShowInterstitial(bool) override {}
  float InterstitialCooldown() override { return 0; }
  int InterstitialComboCount() override { return 0; }
  void ResetInterstitialAllowTime() override {}
  // Nothing is played: the call only keeps both callbacks until End picks one. A second request
  // before End would replace the callbacks of the first, so the tests count requests through
  // places.
  void ShowRewardedVideo(const std::string& place, Action onSuccess, Action onFail) override {
    places.push_back(place);
    watched = std::move(onSuccess);
    failed = std::move(onFail);
  }
  bool IsRewardedVideoAvailable() override { return true; }
  int RewardedVideoImpressionTime() override { return 0; }
  int RewardedVideoStarveDuration() override { return 0; }
  // The chosen callback is moved out and both members are cleared before it runs. A callback that
  // asks for another video therefore stores new callbacks that are not wiped afterwards, and a
  // second End with no new request does nothing.
  void End(bool watchedToTheEnd) {
    Action done = watchedToTheEnd ? std::move(watched) : std::move(failed);
    watched = failed = nullptr;
    if (done) done();
  }

  std::vector<std::string> places;
  Action watched, failed;
};

// Fixture for the tests below, which call Start first, then Complete or OwnDecor to set the
// progress, and then Open, so that the dialog is built from that state.
class DecorModalTest : public mvtest::GameScreenWorld {
 protected:
  // gtest constructs the fixture before SetUp and destroys it after TearDown, so this member's
  // lifetime spans the whole time the shop hook is replaced.
  mvtest::SavedBonusHooks savedHooks_;  // before SetUp, after TearDown
  void SetUp() override {
    GameScreenWorld::SetUp();
    // The shop is not opened, only the asked section noted. The lambda holds this, so the hook
    // must not outlive the fixture.
    UI::Modals::BonusHooks::Get().shop = [this](Data::BoostType section) { shops.push_back(section); };
    // The language is set for each test because the test of the texts ends in Russian.
    Common::Localizator::SetLanguage(Common::SystemLanguage::English);
  }
  void TearDown() override {
    // The locator was given a pointer to a member of this fixture, so it has to let go of it
    // before the fixture is destroyed.
    Common::AdsWrapperLocator::Unregister(&ads);
    GameScreenWorld::TearDown();
  }

  // The game started for a player who owns the catalogue's first `owned` buildings.
  void Start(size_t owned = 1) {
    // Ownership is written before StartGame, so the game starts with these buildings instead of
    // receiving them in play.
    Own(CatalogueNames(owned));
    StartGame();
    names = CatalogueNames(owned);
    adsOwner = engine::GameObject::Create("Adverts");
    Common::AdsWrapperLocator::Register(&ads, adsOwner);
    swarm = Gameplay::Swarm::Instance();
    ASSERT_NE(swarm, nullptr);
    // Adds one for a star and zero for any other pledge. It counts stars launched, not landed, so
    // a refused taking shows as an unchanged number.
    swarm->OnSpawnPledge.AddListener([this](Pledge p) { stars += p == Pledge::Star; });
  }
  // Builds every element of the building to at least that share of its steps.
  void Complete(const std::string& building, float share) {
    // Steps are rounded up, so no element falls below the share: at 0.5, an element of 10 steps
    // gets step 5 and one of 5 steps gets step 3. The small 1e-6 keeps a product that float error
    // left just above a whole number from being raised to the next step, and at share 0 the result
    // is still step 0.
    const Data::Buildings::BuildingInfo* info = Data::Buildings::Instance()->Find(building);
    ASSERT_NE(info, nullptr);
    for (const auto& e : info->Elements())
      GameProgress().SetElementStep(building, e.element.get(),
                                    static_cast<int>(std::ceil(e.stepsCount * share - 1e-6)));
    ASSERT_GE(GameProgress().GetBuildingCompleteProgress(building), share - 1e-6f);
  }
  // A null dialog is reported here but still returned, since an ASSERT cannot be used in a
  // function that returns a value. Callers have to check the result before using it.
  DecorModal* Open(const std::string& building) {
    DecorModal* modal = DecorModal::Show(Data::Buildings::Instance()->Find(building));
    EXPECT_NE(modal, nullptr) << building;
    Frames(30);  // the show clip
    return modal;
  }
  // The result is in order of place index, not in order on screen, where the special place's row
  // comes first.
  std::vector<Pledge> Ways(DecorModal* modal) {
    std::vector<Pledge> ways;
    for (int i = 0; i < static_cast<int>(modal->Items().size()); ++i)
      ways.push_back(modal->Item(i)->Pledge());
    return ways;
  }
  // Looks at the whole chain of parents, so a child that is active inside a hidden parent counts
  // as hidden. A null component counts as hidden too.
  static bool Shown(engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  bool Owned(const std::string& building, int i) { return GameProgress().IsDecorOwned(building, i); }
  double Hard() { return GameProgress().GetMoney(Currency::Hard); }

  // Holds just the buildings Start was asked to own, so names[1] needs Start(2).
  std::vector<std::string> names;
  Adverts ads;
  engine::GameObject* adsOwner = nullptr;
  Gameplay::Swarm* swarm = nullptr;
  int stars = 0;
  std::vector<Data::BoostType> shops;
  mvtest::RecordedGameAnalytics analytics;
};

TEST_F(DecorModalTest, TheFirstBuildingOffersThreeFreePlacesAndAnAdvertOneAsItPassesItsThresholds) {
  Start();
  const std::string first = names[0];
  const std::vector<Pledge> N(5, Pledge::None);
  // The cases share one building and run in order, each on top of the progress left by the one
  // before. The owned list names only the places added by that case.
  struct Case {
    float completion;
    std::vector<int> owned;
    std::vector<Pledge> ways;  // places 0 to 3 are common, 4 is the special one
  };
  // Completion only grows and places only get owned, as in play.
  const Case cases[] = {
      {0, {}, N},
      {0.3f, {}, {Pledge::Free, Pledge::None, Pledge::None, Pledge::None, Pledge::None}},
      {0.5f, {}, {Pledge::Free, Pledge::Free, Pledge::None, Pledge::None, Pledge::None}},
      {0.8f, {}, {Pledge::Free, Pledge::Free, Pledge::Free, Pledge::None, Pledge::None}},
      {1, {}, {Pledge::Free, Pledge::Free, Pledge::Free, Pledge::Ads, Pledge::Hard}},
      {1, {0, 4}, {Pledge::None, Pledge::Free, Pledge::Free, Pledge::Ads, Pledge::None}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.completion);
    Complete(first, c.completion);
    for (int i : c.owned) GameProgress().OwnDecor(first, i);
    // The reference turns empty when the dialog is destroyed, which the wait at the end of the
    // loop relies on.
    engine::Ref<DecorModal> modal(Open(first));
    ASSERT_TRUE(modal);
    ASSERT_EQ(modal->Items().size(), 5u);
    EXPECT_EQ(Ways(modal.get()), c.ways);
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      DecorItem* row = modal->Item(i);
      const bool owned = Owned(first, i);
      // At most one of the three buttons shows, and a way of None hides them all.
      EXPECT_EQ(Shown(row->OwnForFree()), c.ways[i] == Pledge::Free);
      EXPECT_EQ(Shown(row->OwnForAds()), c.ways[i] == Pledge::Ads);
      EXPECT_EQ(Shown(row->OwnForHard()), c.ways[i] == Pledge::Hard);
      EXPECT_EQ(Shown(row->transform()->Find("Owned")), owned);
      // Locked means not yet owned, not out of reach: at 0.3 completion, place 0 shows Locked and
      // its free button together.
      EXPECT_EQ(Shown(row->transform()->Find("Locked")), !owned);
    }
    // The special place's row leads the list whatever its index.
    EXPECT_EQ(modal->Item(4)->transform()->GetSiblingIndex(), 0);
    modal->Hide();
    // The old dialog must be gone before the next case opens its own, or two dialogs for the same
    // building would be open at once.
    ASSERT_TRUE(StepUntil([&] { return !modal; }, 120));
  }
}

TEST_F(DecorModalTest, ALaterBuildingOffersOnlyItsFirstPlaceFree) {
  Start(2);
  Complete(names[1], 1);
  DecorModal* modal = Open(names[1]);
  ASSERT_NE(modal, nullptr);
  // The same full completion gives the first building three free places; here places 1 and 2 cost
  // an advert instead, while the special place still costs hard money.
  EXPECT_EQ(Ways(modal),
            (std::vector<Pledge>{Pledge::Free, Pledge::Ads, Pledge::Ads, Pledge::Ads, Pledge::Hard}));
}

TEST_F(DecorModalTest, TheTextsShowTheBonusTheNeededCompletionTheCountAndTheIncomeInBothLanguages) {
  Start();
  const std::string first = names[0];
  // OwnDecor does not ask for completion: no steps are built in this test, yet the place becomes
  // owned and the count starts at 1.
  GameProgress().OwnDecor(first, 0);
  DecorModal* modal = Open(first);
  ASSERT_NE(modal, nullptr);
  auto label = [&](int row, const char* child) {
    return modal->Item(row)->transform()->Find(child)->gameObject()->GetComponent<engine::Text>()->text();
  };
  auto count = [&] {
    return modal->transform()
        ->Find("Window/Summary/Count")
        ->gameObject()
        ->GetComponent<engine::Text>()
        ->text();
  };
  struct Case {
    Common::SystemLanguage language;
    const char* bonus;      // place 2, an income rate of 1.25
    const char* threshold;  // place 1, at half the steps
    const char* culture;
    const char* title;  // place 2's look
  };
  const Case cases[] = {
      {Common::SystemLanguage::English, "+25%", "50%", "English", "glowing sky"},
      {Common::SystemLanguage::Russian, "+25\u00A0%", "50\u00A0%", "Russian", "сияние неба"}};
  // Guards the expected bonus text: a rate of 1.25 is 25% above 1. If the balance data changes,
  // the test stops here and not at a puzzling label.
  ASSERT_FLOAT_EQ(Data::Balance::Instance()->GetBuildingIncomeRate(2), 1.25f);
  for (const Case& c : cases) {
    // The device's culture writes the numbers; the game's language redraws the dialog.
    engine::Settings::Set("Culture", c.culture);
    // Comes before SetLanguage, so that the redraw caused by the language already finds the new
    // number format.
    Common::NumberFormat::Refresh();
    Common::Localizator::SetLanguage(c.language);
    // The Russian texts have a no-break space before the percent sign, so an expected string with
    // a plain space would not match.
    EXPECT_EQ(label(2, "Bonus"), c.bonus);
    EXPECT_EQ(label(1, "Locked/Needs"), c.threshold);
    EXPECT_EQ(modal->Item(2)->TitleKey(), "Decor_Skyglow");
    EXPECT_EQ(label(2, "Title"), c.title);
  }
  EXPECT_EQ(modal->Item(4)->TitleKey(), "Decor_LevelOwner");
  // The slash and the place count in a size 0.618 of the count's.
  EXPECT_EQ(count(), "1<size=49>/5</size>");
  GameProgress().OwnDecor(first, 3);
  EXPECT_EQ(count(), "2<size=49>/5</size>") << "redrawn on the building's decoration change";
  const std::string income =
      modal->transform()->Find("Window/Summary/Income")->gameObject()->GetComponent<engine::Text>()->text();
  // Only the slash is checked, which leaves the amount free to follow the balance data.
  EXPECT_NE(income.find("/"), std::string::npos) << income;
}

TEST_F(DecorModalTest, AFreeDecorationFliesAsAStarAndIsGrantedOnlyWhenItLands) {
  Start();
  const std::string first = names[0];
  Complete(first, 0.3f);
  engine::Ref<DecorModal> modal(Open(first));
  ASSERT_TRUE(modal);
  ASSERT_TRUE(Tap(modal->Item(0)->OwnForFree()->gameObject()));
  Frames(2);
  EXPECT_EQ(stars, 1);
  EXPECT_FALSE(Owned(first, 0)) << "the star is still flying";
  // The taking is asked of the class and not of the dialog, so it can still be answered after the
  // dialog has closed.
  EXPECT_TRUE(DecorModal::IsTaking(first, 0));
  EXPECT_TRUE(StepUntil([&] { return !modal; }, 120)) << "the dialog closes while the star flies";
  ASSERT_TRUE(StepUntil([&] { return Owned(first, 0); }, 600));
  EXPECT_EQ(swarm->ActiveIcons(Pledge::Star), 0) << "granted when it landed";
  EXPECT_FALSE(DecorModal::IsTaking(first, 0));
  EXPECT_EQ(GameProgress().GetDecorCount(first), 1);
}

TEST_F(DecorModalTest, HardMoneyIsPaidInTheStepThatGrantsAndTooLittleOpensTheShop) {
  Start();
  const std::string first = names[0];
  Complete(first, 1);
  const int price = (*Data::Balance::Instance())[first].SpecialDecorHardPrice();
  // With a price of zero, the one-short amount below would be negative and the refusal would prove
  // nothing.
  ASSERT_GT(price, 0);
  GameProgress().SetMoney(Currency::Hard, price - 1);
  engine::Ref<DecorModal> modal(Open(first));
  ASSERT_TRUE(modal);
  DecorItem* special = modal->Item(4);
  ASSERT_TRUE(Tap(special->OwnForHard()->gameObject()));
  // Leaves time for a wrongly launched star or a closing dialog to show itself before the checks.
  Frames(40);
  EXPECT_EQ(shops, (std::vector<Data::BoostType>{Data::BoostType::MoneyHard}));
  EXPECT_EQ(stars, 0);
  EXPECT_TRUE(modal) << "the dialog stays for another try";
  EXPECT_DOUBLE_EQ(Hard(), price - 1);

  // The 7 left over tells an exact charge from one that merely empties the purse.
  GameProgress().SetMoney(Currency::Hard, price + 7);
  ASSERT_TRUE(Tap(special->OwnForHard()->gameObject()));
  // Whenever the game ends during the flight, money and place agree: both as they were, or both changed.
  int frames = 0;
  // Money is checked before each step, so a charge even one frame ahead of the grant fails. Once
  // the place is owned the increment is skipped, so frames equals the number of steps made.
  while (!Owned(first, 4) && frames++ < 600) {
    ASSERT_DOUBLE_EQ(Hard(), price + 7) << "paid before the grant, at frame " << frames;
    Step();
  }
  ASSERT_TRUE(Owned(first, 4));
  EXPECT_GT(frames, 10) << "the grant waited for the star";
  EXPECT_DOUBLE_EQ(Hard(), 7);
  // A single entry also shows that the refused first try was not reported as a spend.
  EXPECT_EQ(analytics.spends,
            (std::vector<std::string>{"DecorModal " + first + " " + std::to_string(price)}));
}

TEST_F(DecorModalTest, TwoTapsOrTwoDialogsForOnePlaceGrantAndChargeOnce) {
  Start();
  const std::string first = names[0];
  Complete(first, 1);
  const int price = (*Data::Balance::Instance())[first].SpecialDecorHardPrice();
  // Money for three purchases, so a second charge would go through and leave one price instead of
  // two, where a smaller sum could hide it behind a refusal.
  GameProgress().SetMoney(Currency::Hard, 3 * price);
  engine::Ref<DecorModal> one(Open(first));
  engine::Ref<DecorModal> two(Open(first));
  ASSERT_TRUE(one && two);
  ASSERT_NE(one.get(), two.get());
  // The later dialog lies on top; the first is taken from under it by the same row's call.
  ASSERT_TRUE(Tap(two->Item(4)->OwnForHard()->gameObject()));
  // Own is called directly, as if each button had been tapped again. Place 4 is already being
  // taken, so both hard-money calls must be ignored; for place 0 the first free call counts and
  // the other dialog's does not.
  two->Own(Pledge::Hard, 4);
  one->Own(Pledge::Hard, 4);
  one->Own(Pledge::Free, 0);
  two->Own(Pledge::Free, 0);
  ASSERT_TRUE(StepUntil([&] { return Owned(first, 4) && Owned(first, 0); }, 600));
  // Runs on past both grants, so that a late second star or charge would be seen.
  Frames(120);
  EXPECT_EQ(stars, 2) << "one star per place";
  EXPECT_DOUBLE_EQ(Hard(), 2 * price);
  EXPECT_EQ(analytics.spends.size(), 1u);
  EXPECT_EQ(GameProgress().GetDecorCount(first), 2);
  // Owned now: a dialog offers neither again, and a late call changes nothing.
  DecorModal* again = Open(first);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Item(4)->Pledge(), Pledge::None);
  EXPECT_EQ(again->Item(0)->Pledge(), Pledge::None);
  again->Own(Pledge::Hard, 4);
  again->Own(Pledge::Free, 0);
  Frames(60);
  EXPECT_EQ(stars, 2);
  EXPECT_DOUBLE_EQ(Hard(), 2 * price);
}

TEST_F(DecorModalTest, AnAdvertPlaceIsGrantedAfterAWatchedVideoAndAFailedOneLeavesItToTryAgain) {
  Start();
  const std::string first = names[0];
  Complete(first, 1);
  for (int i = 0; i < 3; ++i) GameProgress().OwnDecor(first, i);
  engine::Ref<DecorModal> modal(Open(first));
  ASSERT_TRUE(modal);
  ASSERT_EQ(modal->Item(3)->Pledge(), Pledge::Ads);
  ASSERT_TRUE(Tap(modal->Item(3)->OwnForAds()->gameObject()));
  EXPECT_EQ(ads.places, (std::vector<std::string>{"DecorModal"}));
  modal->Own(Pledge::Ads, 3);  // a second tap while the video runs
  EXPECT_EQ(ads.places.size(), 1u);
  // The failure must also end the taking of this place, otherwise the next tap would be ignored
  // and no second video requested.
  ads.End(false);
  Frames(60);
  EXPECT_FALSE(Owned(first, 3));
  EXPECT_EQ(stars, 0);
  ASSERT_TRUE(modal);

  ASSERT_TRUE(Tap(modal->Item(3)->OwnForAds()->gameObject()));
  ASSERT_EQ(ads.places.size(), 2u);
  ads.End(true);
  ASSERT_TRUE(StepUntil([&] { return Owned(first, 3); }, 600));
  EXPECT_EQ(stars, 1);
}

TEST_F(DecorModalTest, MissingBuildingsAndTemplatesShowNothingAndLog) {
  Start();
  // The casts choose between the overloads for a building and for its catalogue entry; a bare
  // nullptr would be ambiguous.
  EXPECT_EQ(DecorModal::Show(static_cast<Gameplay::Building*>(nullptr)), nullptr);
  EXPECT_EQ(LogCount("DecorModal: no building to decorate"), 1);
  EXPECT_EQ(DecorModal::Show(static_cast<const Data::Buildings::BuildingInfo*>(nullptr)), nullptr);
  EXPECT_TRUE(Common::UI::Modal<>::Stack().empty());
  DecorModal* modal = Open(names[0]);
  ASSERT_NE(modal, nullptr);
  // A star is how a taking is shown, not a way to pay for one, so the call is refused with an
  // error that names the cause.
  modal->Own(Pledge::Star, 0);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "Upgrade cause Star is not implemented"), 1);
  modal->Own(Pledge::Free, 17);  // no such place
  Frames(60);
  EXPECT_EQ(stars, 0);
}

}  // namespace
