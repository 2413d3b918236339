#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/Boosts/IncomeRate.h"
#include "data/SyncTime.h"
#include "engine/render/Animator.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"
#include "foundation/IGameAnalytics.h"
#include "foundation/Localizator.h"
#include "foundation/MessageModal.h"
#include "foundation/Modal.h"
#include "gameplay/BoostsController.h"
#include "tests/ui/GameScreenWorld.h"
#include "tests/ui/ScriptedAds.h"
#include "ui/BoostTeaser.h"
#include "ui/BoostTeaserGroup.h"
#include "ui/BoostUsageTimer.h"
#include "ui/BoostsPanel.h"
#include "ui/GameplayBoostButton.h"
#include "ui/ShopBoostButton.h"
#include "ui/TemporalBoostCooldown.h"

namespace {

using Common::Pledge;
using Gameplay::BoostsController;
using UI::GameplayBoostButton;

// The shipped game screen on a fresh data folder: its HUD boost buttons (the income rate alone, the lucky
// coins and the wheel teased in turns) as a new player meets them.
class BoostButtonsTest : public mvtest::GameScreenWorld {
 protected:
  void SetUp() override {
    GameScreenWorld::SetUp();
    ASSERT_NE(StartGame(), nullptr);
    controller = BoostsController::Instance();
    ASSERT_NE(controller, nullptr);
    income = ButtonNamed("Boost_IncomeRate");
    lucky = ButtonNamed("Boost_MoneySoftRandomized");
    wheel = ButtonNamed("Boost_Roulette");
    ASSERT_TRUE(income && lucky && wheel);
    group = lucky->gameObject()->GetComponent<UI::BoostTeaser>()->Group();
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(StepUntil([] { return Common::UI::Modal<>::Stack().empty(); }, 600));
  }
  void TearDown() override {
    Common::AdsWrapperLocator::Unregister(&ads);
    GameScreenWorld::TearDown();
  }
  static GameplayBoostButton* ButtonNamed(const std::string& name) {
    engine::GameObject* go = Find(name);
    return go ? go->GetComponent<GameplayBoostButton>() : nullptr;
  }
  // What the button's badge shows; empty while the badge is hidden.
  static std::string BadgeText(GameplayBoostButton* b) {
    for (auto* t : b->gameObject()->GetComponentsInChildren<engine::Text>(true))
      if (t->gameObject()->name() == "Count")
        return t->transform()->parent()->gameObject()->activeSelf() ? t->text() : std::string();
    return "no badge";
  }
  Data::Boosts::Boost* Asset(const std::string& name) {
    Data::Boosts::Boost* b = nullptr;
    EXPECT_TRUE(controller->TryGet(name, b)) << name;
    return b;
  }
  // Frames of `dt` until the clock of the game's stored times has moved `seconds` on.
  void Play(double seconds, float dt = 0.1f) {
    const double end = Data::SyncTime::SyncedTime() + seconds;
    while (Data::SyncTime::SyncedTime() < end) Step(dt);
  }
  bool AtDesign(GameplayBoostButton* b, engine::Vector2 position) {
    return (b->AnimatablePlace()->anchoredPosition() - position).Magnitude() < 0.5f;
  }

  BoostsController* controller = nullptr;
  GameplayBoostButton *income = nullptr, *lucky = nullptr, *wheel = nullptr;
  UI::BoostTeaserGroup* group = nullptr;
  mvtest::ScriptedAds ads;
};

TEST_F(BoostButtonsTest, TheIncomeButtonFollowsItsAdvertWayAndItsBadgeItsTokens) {
  // A new player: the advert way is free (it was before the button looked, so no "!"), no token is held.
  Frames(40);
  EXPECT_TRUE(income->IsActivatable());
  EXPECT_TRUE(income->Button()->interactable());
  EXPECT_TRUE(AtDesign(income, {0, 0}));
  EXPECT_EQ(BadgeText(income), "");
  int interacted = 0;
  income->OnInteracted.AddListener([&] { ++interacted; });
  ASSERT_TRUE(Tap(income->gameObject()));
  EXPECT_EQ(interacted, 1);
  // The boost's dialog opens; the back key closes it.
  EXPECT_EQ(Common::UI::Modal<>::Stack().size(), 1u);
  Back();
  ASSERT_TRUE(StepUntil([] { return Common::UI::Modal<>::Stack().empty(); }, 600));

  // Tokens held are counted on the badge.
  GameProgress().AddBoostTokens(Data::BoostType::IncomeRate, 2);
  Frames(30);
  EXPECT_EQ(BadgeText(income), "2");
  GameProgress().AddBoostTokens(Data::BoostType::IncomeRate, -2);
  Frames(30);
  EXPECT_EQ(BadgeText(income), "");

  // An advert use starts the cooldown: the button slides away and cannot be pressed.
  ASSERT_TRUE(controller->Activate(income->Boost(), Pledge::Ads));
  EXPECT_FALSE(income->IsActivatable());
  EXPECT_FALSE(income->Button()->interactable());
  Frames(40);
  EXPECT_TRUE(AtDesign(income, {220, 0}));
  EXPECT_FLOAT_EQ(income->Angle(), -180);

  // Once the cooldown is over the controller's re-check brings it back, with the "!" of a new chance.
  BoostsController::UsageInfo* usage = nullptr;
  ASSERT_TRUE(controller->TryGet(income->Boost(), usage));
  const double next = usage->GetNextTime(Pledge::Ads);
  EXPECT_GT(next, Data::SyncTime::SyncedTime() + 60);
  Play(next - Data::SyncTime::SyncedTime() + BoostsController::timeErrorMax + 1);
  EXPECT_TRUE(income->IsActivatable());
  EXPECT_TRUE(income->Button()->interactable());
  EXPECT_TRUE(AtDesign(income, {0, 0}));
  EXPECT_EQ(income->MissedTriesCount(), -1);
  EXPECT_EQ(BadgeText(income), "!");

  // A tap asks for the dialog and clears the "!".
  ASSERT_TRUE(Tap(income->gameObject()));
  EXPECT_EQ(interacted, 2);
  EXPECT_EQ(income->MissedTriesCount(), 0);
  Back();
  Frames(30);
  EXPECT_EQ(BadgeText(income), "");
}

TEST_F(BoostButtonsTest, TeasersTakeTurnsAfterTheFirstHalfMinute) {
  ASSERT_LT(engine::Time::unscaledTime(), 30);
  ASSERT_EQ(group->Teasable().size(), 2u);
  // Usable, yet not shown during the first 30 s of the run; the next look is at most 10.5 s away.
  EXPECT_EQ(group->CurrentTeaser(), nullptr);
  EXPECT_FALSE(lucky->IsShown());
  EXPECT_FALSE(wheel->IsShown());
  EXPECT_LE(group->RecheckDelayLeft(), UI::BoostTeaserGroup::recheckDelayMax + 0.01);

  // Every change of the shown teaser, with its time.
  std::vector<std::pair<double, std::string>> changes;
  const UI::BoostTeaser* last = nullptr;
  while (engine::Time::unscaledTime() < 100) {
    Step(0.1f);
    const UI::BoostTeaser* now = group->CurrentTeaser();
    if (now == last) continue;
    changes.emplace_back(engine::Time::unscaledTime(), now ? now->gameObject()->name() : "none");
    last = now;
  }
  // Shown after 30 s, at a re-check; each change comes half a second after the period that ends it: the lucky
  // coins for 20 s, the wheel for 20 s, then none until the lucky coins' 40 s rest is over and the next
  // re-check (10.5 s apart while none is shown) finds it.
  const std::vector<std::pair<double, std::string>> expected = {{0, "Boost_MoneySoftRandomized"},
                                                                {20.5, "Boost_Roulette"},
                                                                {41, "none"},
                                                                {62, "Boost_MoneySoftRandomized"}};
  std::string seen;
  for (const auto& [t, name] : changes) seen += std::to_string(t) + " " + name + "; ";
  ASSERT_EQ(changes.size(), expected.size()) << seen;
  const double first = changes[0].first;
  EXPECT_GT(first, 30);
  EXPECT_LT(first, 30 + UI::BoostTeaserGroup::recheckDelayMax + 0.5);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(changes[i].second, expected[i].second) << seen;
    EXPECT_NEAR(changes[i].first - first, expected[i].first, 0.25) << seen;
  }
  // One at a time.
  EXPECT_TRUE(lucky->IsShown());
  EXPECT_FALSE(wheel->IsShown());
}

TEST_F(BoostButtonsTest, ATeaserWhoseTimedBoostRunsIsSkippedAndATakenOneRests) {
  // The lucky coins' place offers a timed boost of the income rate while one already runs.
  lucky->SetBoost(Asset("IncomeRateTriple"));
  ASSERT_TRUE(controller->Activate(Asset("IncomeRateDouble"), Pledge::Free));
  while (engine::Time::unscaledTime() < 31.5) Step(0.1f);
  ASSERT_NE(group->CurrentTeaser(), nullptr);
  EXPECT_EQ(group->CurrentTeaser()->Button(), wheel);

  // The wheel is taken while shown: it hides at once and starts its rest.
  ASSERT_TRUE(controller->Activate(wheel->Boost(), Pledge::Free));
  EXPECT_EQ(group->CurrentTeaser(), nullptr);
  EXPECT_FALSE(wheel->IsShown());
  const UI::BoostTeaser* teaser = wheel->gameObject()->GetComponent<UI::BoostTeaser>();
  EXPECT_NEAR(teaser->TeasingChangeDuration(), teaser->HideDuration(), 0.01);
}

TEST_F(BoostButtonsTest, TheCooldownIconHidesWhileTheAdvertWayCoolsWithNoTimedBoost) {
  auto* icon = income->gameObject()->GetComponent<UI::TemporalBoostCooldown>();
  auto* animator = income->gameObject()->GetComponent<engine::Animator>();
  ASSERT_TRUE(icon && animator);
  EXPECT_TRUE(icon->IsVisible());
  EXPECT_TRUE(animator->GetBool("HideOnCooldown"));

  // A timed boost runs: the icon stays.
  ASSERT_TRUE(controller->Activate(income->Boost(), Pledge::Ads));
  EXPECT_TRUE(icon->IsVisible());
  // It ends early while the advert way still cools down: the icon hides until the cooldown ends.
  animator->ResetTrigger("UpdateIconVisible");
  GameProgress().RemoveBoosts();
  EXPECT_FALSE(icon->IsVisible());
  EXPECT_FALSE(animator->GetBool("IconVisible"));
  EXPECT_TRUE(animator->IsTriggerSet("UpdateIconVisible"));
  const double end = icon->AdsCooldownEnd();
  EXPECT_GT(end, Data::SyncTime::SyncedTime());
  Play(end - Data::SyncTime::SyncedTime() - 1);
  EXPECT_FALSE(icon->IsVisible());
  Play(2);
  EXPECT_TRUE(icon->IsVisible());
  EXPECT_TRUE(animator->GetBool("IconVisible"));
}

// The hard-money spends the game reports.
class SpendsRecorder final : public Common::IGameAnalytics {
 public:
  void LogHardEarning(const std::string&, int) override {}
  void LogHardSpend(const std::string& place, const std::string& item, int price) override {
    spends.push_back(place + " " + item + " " + std::to_string(price));
  }
  void LogIAP(const Kelvorin::PurchasedProduct&, bool,
              std::optional<Kelvorin::PurchaseFailureReason>) override {}
  std::vector<std::string> spends;
};

// A shop entry of the income boost, built on the game screen's canvas with its usage timer.
class ShopBoostButtonTest : public BoostButtonsTest {
 protected:
  void SetUp() override {
    BoostButtonsTest::SetUp();
    previous = Common::GameAnalyticsLocator::Register(&analytics);
  }
  void TearDown() override {
    Common::GameAnalyticsLocator::Register(previous);
    BoostButtonsTest::TearDown();
  }
  UI::ShopBoostButton* MakeEntry(UI::ShopBoostButton::Behaviour behaviour, int price) {
    // Built inactive, as a loaded template is: its fields are set before it first wakes.
    engine::GameObject* go = engine::GameObject::Create("ShopEntry");
    go->SetActive(false);
    go->transform()->SetParent(Shell()->transform(), false);
    auto* button = go->AddComponent<engine::Button>();
    auto* timer = go->AddComponent<UI::BoostUsageTimer>();
    timer->SetDependentButton(button);
    auto* entry = go->AddComponent<UI::ShopBoostButton>();
    entry->SetBoost(Asset("IncomeRateDouble"));
    entry->SetBehaviour(behaviour);
    entry->SetPreactivateHardPrice(price);
    go->SetActive(true);
    Step();
    return entry;
  }
  double Hard() { return GameProgress().GetMoney(Common::Currency::Hard); }
  SpendsRecorder analytics;
  Common::IGameAnalytics* previous = nullptr;
  bool IncomeBoostRuns() {
    for (const auto& b : GameProgress().TemporalBoosts())
      if (b.type == Data::BoostType::IncomeRate) return true;
    return false;
  }
};

TEST_F(ShopBoostButtonTest, EachBehaviourPaysAndOpensOrGrantsAsItSays) {
  using B = UI::ShopBoostButton::Behaviour;
  struct Case {
    const char* name;
    B behaviour;
    double hard;
    bool dialog, granted, toast;
    double hardAfter;
  };
  const Case cases[] = {
      {"hard with claim", B::PreactivateForHardWithClaim, 25, true, false, false, 15},
      {"hard without claim", B::PreactivateForHardWithoutClaim, 25, false, true, false, 15},
      {"too little hard", B::PreactivateForHardWithClaim, 9, false, false, true, 9},
      {"too little hard, no claim", B::PreactivateForHardWithoutClaim, 9, false, false, true, 9},
      {"no behaviour", static_cast<B>(7), 25, false, false, false, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameProgress().RemoveBoosts();
    GameProgress().SetMoney(Common::Currency::Hard, c.hard);
    analytics.spends.clear();
    const size_t toasts = UI::Modals::MessageModal::messages().size();
    UI::ShopBoostButton* entry = MakeEntry(c.behaviour, 10);
    int dialogs = 0;
    entry->OnInteracted.AddListener([&] { ++dialogs; });
    entry->Interact();
    EXPECT_EQ(dialogs, c.dialog ? 1 : 0);
    EXPECT_EQ(IncomeBoostRuns(), c.granted);
    EXPECT_DOUBLE_EQ(Hard(), c.hardAfter);
    EXPECT_EQ(UI::Modals::MessageModal::messages().size(), toasts + (c.toast ? 1 : 0));
    const bool spent = c.hardAfter < c.hard;
    EXPECT_EQ(analytics.spends,
              spent ? std::vector<std::string>{"Shop IncomeRateDouble 10"} : std::vector<std::string>{});
    engine::DestroyImmediate(entry->gameObject());
  }
}

TEST_F(ShopBoostButtonTest, AnAdvertOpensTheDialogDecidedOnlyWhileTheEntryLives) {
  Common::AdsWrapperLocator::Register(&ads, Shell()->gameObject());
  UI::ShopBoostButton* entry = MakeEntry(UI::ShopBoostButton::Behaviour::PreactivateForAds, 10);
  int dialogs = 0;
  entry->OnInteracted.AddListener([&] { ++dialogs; });
  entry->Interact();
  EXPECT_EQ(ads.places, std::vector<std::string>{"IncomeRate"});
  EXPECT_EQ(dialogs, 0);
  ads.Finish();
  EXPECT_EQ(dialogs, 1);
  // A video that fails opens nothing.
  entry->Interact();
  ads.Fail();
  EXPECT_EQ(dialogs, 1);
  // A video that ends after the shop is gone reaches nothing.
  entry->Interact();
  engine::DestroyImmediate(entry->gameObject());
  ads.Finish();
  EXPECT_EQ(dialogs, 1);
}

TEST_F(ShopBoostButtonTest, TheEntryShowsItsBoostsTextsAndAWholePriceInPlainDigits) {
  UI::ShopBoostButton* entry = MakeEntry(UI::ShopBoostButton::Behaviour::PreactivateForHardWithClaim, 0);
  EXPECT_EQ(entry->PreactivateHardPrice(), 1);  // never free
  auto text = [&](const char* name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(entry->transform(), false);
    return go->AddComponent<engine::Text>();
  };
  engine::Text *title = text("Title"), *hint = text("Hint"), *price = text("Price");
  entry->SetTexts(title, hint, price);
  entry->SetPreactivateHardPrice(1000);
  Common::Localizator::SetLanguage(Common::SystemLanguage::Russian);
  EXPECT_EQ(title->text(), "Доход ×2");
  EXPECT_EQ(hint->text(), "5м");
  EXPECT_EQ(price->text(), "1000");
  Common::Localizator::SetLanguage(Common::SystemLanguage::English);
  EXPECT_EQ(title->text(), "Income ×2");
  EXPECT_EQ(price->text(), "1000");
}

TEST_F(ShopBoostButtonTest, TheUsageTimerHoldsTheEntryWhileTheAdvertWayCools) {
  UI::ShopBoostButton* entry = MakeEntry(UI::ShopBoostButton::Behaviour::PreactivateForAds, 10);
  auto* timer = entry->gameObject()->GetComponent<UI::BoostUsageTimer>();
  EXPECT_TRUE(entry->Button()->interactable());
  EXPECT_FALSE(timer->IsRunning());

  ASSERT_TRUE(controller->Activate(entry->Boost(), Pledge::Ads));
  BoostsController::UsageInfo* usage = nullptr;
  ASSERT_TRUE(controller->TryGet(entry->Boost(), usage));
  const double next = usage->GetNextTime(Pledge::Ads);
  EXPECT_FALSE(entry->Button()->interactable());
  EXPECT_TRUE(timer->IsRunning());
  EXPECT_DOUBLE_EQ(timer->FinishTime(), next + 0.5);

  Play(next + 0.5 - Data::SyncTime::SyncedTime() + 0.2);
  EXPECT_FALSE(timer->IsRunning());
  EXPECT_TRUE(entry->Button()->interactable());
}

}  // namespace
