#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "data/Balance.h"
#include "data/SyncTime.h"
#include "engine/render/Animator.h"
#include "foundation/Extensions.h"
#include "foundation/Modal.h"
#include "gameplay/BoostsController.h"
#include "gameplay/Building.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/IncomeController.h"
#include "gameplay/LevelController.h"
#include "gameplay/ShopController.h"
#include "tests/support/ScreenTest.h"
#include "tests/ui/GameScreenWorld.h"
#include "ui/BuildingProgressIndicator.h"
#include "ui/IncomeMultiplierIndicator.h"
#include "ui/LevelIndicator.h"
#include "ui/Modals/BonusLevelUpModal.h"
#include "ui/Modals/DecorModal.h"
#include "ui/MoneyIndicator.h"
#include "ui/MoneySoftFlowIndicator.h"
#include "ui/NumberIndicator.h"
#include "ui/ShopTimer.h"

namespace {

using Common::Currency;
using UI::NumberIndicator;

TEST(NumberIndicatorChase, NeverPassesTheTargetHoweverLongTheFrame) {
  struct Case {
    double from, to, dt;
  };
  const Case cases[] = {{0, 100, 1.0 / 60}, {0, 100, 0.05}, {0, 100, 0.1},  {0, 100, 0.25},
                        {0, 100, 3},        {500, 20, 0.2}, {500, 20, 1e6}, {7, 7, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " dt " << c.dt);
    double v = c.from;
    for (int frame = 0; frame < 200; ++frame) {
      const double next = NumberIndicator::Chase(v, c.to, c.dt);
      // Each frame moves towards the target and stops on it, never beyond.
      EXPECT_LE(std::fabs(c.to - next), std::fabs(c.to - v));
      EXPECT_GE((next - v) * (c.to - c.from), 0);
      v = next;
    }
    EXPECT_NEAR(v, c.to, 1e-6);
    // A frame of a tenth of a second or longer closes the whole gap.
    if (c.dt >= 0.1) {
      EXPECT_EQ(NumberIndicator::Chase(c.from, c.to, c.dt), c.to);
    }
  }
}

// The shipped game screen: the header's counters and the HUD indicators as a new player sees them.
class HudIndicatorsTest : public mvtest::GameScreenWorld {
 protected:
  void SetUp() override {
    GameScreenWorld::SetUp();
    gameplay = StartGame();
    ASSERT_NE(gameplay, nullptr);
    // No income while a test counts coins.
    Gameplay::IncomeController::Instance()->gameObject()->SetActive(false);
    ASSERT_TRUE(StepUntil([] { return Common::UI::Modal<>::Stack().empty(); }, 600));
  }
  template <class T> static T* On(const std::string& name) {
    engine::GameObject* go = Find(name);
    return go ? go->GetComponentInChildren<T>(true) : nullptr;
  }
  static std::string TextOf(const std::string& object) {
    engine::GameObject* go = Find(object);
    auto* t = go ? go->GetComponentInChildren<engine::Text>(true) : nullptr;
    return t ? t->text() : "no text";
  }
  // The shown text of the badge under `root`; empty while the badge is hidden.
  static std::string BadgeOf(const std::string& root) {
    for (auto* t : Find(root)->GetComponentsInChildren<engine::Text>(true))
      if (t->gameObject()->name() == "Count")
        return t->transform()->parent()->gameObject()->activeSelf() ? t->text() : std::string();
    return "no badge";
  }
  // The text of the object named `name` under `root`.
  static std::string TextUnder(const std::string& root, const std::string& name) {
    for (auto* t : Find(root)->GetComponentsInChildren<engine::Text>(true))
      if (t->gameObject()->name() == name) return t->text();
    return "no " + name;
  }
  // Runs `change`, then the counter's text each frame until it raises OnChanged (at most `frames`).
  std::vector<std::string> Count(NumberIndicator* counter, const std::string& object,
                                 const std::function<void()>& change, int frames, float dt, int& changed) {
    changed = 0;
    const auto id = counter->OnChanged().AddListener([&] { ++changed; });
    change();
    std::vector<std::string> texts;
    for (int i = 0; i < frames && changed == 0; ++i) {
      Step(dt);
      texts.push_back(TextOf(object));
    }
    counter->OnChanged().RemoveListener(id);
    return texts;
  }
  void SetMoney(Currency c, double amount) {
    GameProgress().AddMoney(c, amount - GameProgress().GetMoney(c));
  }
  Gameplay::GameplayController* gameplay = nullptr;
};

TEST_F(HudIndicatorsTest, SoftMoneyRunsInPostfixNotationAndHardMoneyInWholeSteps) {
  auto* soft = On<UI::MoneyIndicator>("Soft");
  auto* hard = On<UI::MoneyIndicator>("Hard");
  ASSERT_TRUE(soft && hard);
  EXPECT_TRUE(soft->UseExpScale());
  EXPECT_FALSE(hard->UseExpScale());

  SetMoney(Currency::Soft, 1000);
  Frames(120);
  EXPECT_EQ(TextOf("Soft"), Common::Extensions::ToPostfixNotation(1000, true));
  int changed = 0;
  std::vector<std::string> texts = Count(
      soft, "Soft", [&] { SetMoney(Currency::Soft, 2000); }, 600, 1.f / 60, changed);
  EXPECT_EQ(changed, 1);
  ASSERT_GT(texts.size(), 10u);  // a run over many frames, not a jump
  for (const auto& t : texts) EXPECT_NE(t.find('K'), std::string::npos) << t;
  EXPECT_EQ(texts.back(), Common::Extensions::ToPostfixNotation(2000, true));
  EXPECT_DOUBLE_EQ(soft->CurrentAmount(), 2000);

  // A change of one hard coin is within the linear mode's step: it shows at once.
  SetMoney(Currency::Hard, 10);
  Frames(60);
  // The count ends as it starts: the text shows 11 and OnChanged is raised without a frame passing.
  texts = Count(
      hard, "Hard", [&] { SetMoney(Currency::Hard, 11); }, 60, 1.f / 60, changed);
  EXPECT_EQ(changed, 1);
  EXPECT_TRUE(texts.empty());
  EXPECT_EQ(TextOf("Hard"), "11");
}

TEST_F(HudIndicatorsTest, ACounterTurnsToANewTargetFromWhereItIsAndLandsOnLongFrames) {
  auto* hard = On<UI::MoneyIndicator>("Hard");
  SetMoney(Currency::Hard, 0);
  Frames(60);
  SetMoney(Currency::Hard, 1000);
  Frames(5);
  const double midway = hard->CurrentAmount();
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 1000);
  // A new target while counting: on from the value shown, no restart from 0.
  SetMoney(Currency::Hard, 400);
  Step(1.f / 60);
  EXPECT_GT(hard->CurrentAmount(), std::min(midway, 400.0) - 1);
  int changed = 0;
  std::vector<std::string> texts = Count(
      hard, "Hard", [] {}, 600, 1.f / 60, changed);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(texts.back(), "400");

  // Frames of half a second land on the target in one step instead of passing it.
  texts = Count(
      hard, "Hard", [&] { SetMoney(Currency::Hard, 5000); }, 10, 0.5f, changed);
  EXPECT_EQ(changed, 1);
  // The first long frame shows the target, the next one ends the count there.
  EXPECT_EQ(texts, (std::vector<std::string>{"5000", "5000"}));
}

TEST_F(HudIndicatorsTest, TheIncomePerSecondCountsTheRunningBoost) {
  Gameplay::IncomeController* income = Gameplay::IncomeController::Instance();
  gameplay->CurrentBuilding();
  Gameplay::Building* building = gameplay->CurrentBuilding();
  ASSERT_NE(building, nullptr);
  for (auto* e : building->Elements()) building->SetSteps(e, 20, false, true);
  Step(1.1f);
  const double plain = income->GetIncomeForDuration(1, Gameplay::Rate::Bonus);
  ASSERT_GT(plain, 0);
  EXPECT_EQ(TextOf("Flow"), Common::Extensions::ToPostfixNotationPerSecond(plain, true));
  Data::Boosts::Boost* boost = nullptr;
  ASSERT_TRUE(Gameplay::BoostsController::Instance()->TryGet("IncomeRateDouble", boost));
  ASSERT_TRUE(Gameplay::BoostsController::Instance()->Activate(boost, Common::Pledge::Free));
  Step(1.1f);
  EXPECT_EQ(TextOf("Flow"), Common::Extensions::ToPostfixNotationPerSecond(plain * 2, true));
}

TEST_F(HudIndicatorsTest, TheLevelBarStaysFullFromTheLevelUpButtonUntilTheBonusCloses) {
  auto* level = On<UI::LevelIndicator>("Level");
  ASSERT_NE(level, nullptr);
  auto* animator = Find("Level")->GetComponent<engine::Animator>();
  auto* bar = Find("Level")->GetComponentInChildren<engine::Slider>(true);
  EXPECT_EQ(level->MissedActionsCount(), 0);
  EXPECT_FALSE(animator->GetBool("ShowUpgrade"));

  // The level's time is up: the button shows with the badge "1".
  GameProgress().SetLevelUpTimeProgress(1.2f);
  EXPECT_EQ(level->MissedActionsCount(), 1);
  EXPECT_TRUE(animator->GetBool("ShowUpgrade"));
  Frames(30);
  EXPECT_EQ(BadgeOf("Level"), "1");
  const int before = GameProgress().LevelUp();

  ASSERT_TRUE(Tap(Find("LevelUp")));
  ASSERT_EQ(Common::UI::Modal<>::Stack().size(), 1u);
  EXPECT_FALSE(animator->GetBool("ShowUpgrade"));  // dismissed while the pop-up is open
  EXPECT_TRUE(level->ShowBarComplete());
  GameProgress().SetLevelUpTimeProgress(0.3f);  // whatever the progress does meanwhile
  EXPECT_FLOAT_EQ(bar->value(), 1);

  // The bonus closes: the next level starts and the bar follows its progress again.
  Back();
  ASSERT_TRUE(StepUntil([] { return Common::UI::Modal<>::Stack().empty(); }, 600));
  EXPECT_FALSE(level->ShowBarComplete());
  EXPECT_EQ(GameProgress().LevelUp(), before + 1);
  EXPECT_LT(bar->value(), 1);
  EXPECT_EQ(level->MissedActionsCount(), 0);
}

TEST_F(HudIndicatorsTest, TheBuildingBadgeCountsDecorationsDueAndADecorationDialogClearsIt) {
  auto* indicator = On<UI::BuildingProgressIndicator>("BuildingProgress");
  ASSERT_NE(indicator, nullptr);
  Gameplay::Building* building = gameplay->CurrentBuilding();
  ASSERT_EQ(indicator->building(), building);
  EXPECT_EQ(indicator->MissedActionsCount(), 0);
  const auto& thresholds = Data::Balance::Instance()->BuildingProgressThresholds();
  ASSERT_GE(thresholds.size(), 2u);

  // Build each element to just past a share: the decorations that share allows are due.
  auto buildTo = [&](float share) {
    for (auto* e : building->Elements())
      building->SetSteps(e, static_cast<int>(std::ceil(building->GetStepsCount(e) * share)), false, true);
  };
  buildTo(thresholds[0] + 0.01f);
  const int due = Data::Balance::Instance()->GetCompleteThresholdsCount(building->CompleteProgress());
  ASSERT_GE(due, 1);
  EXPECT_EQ(indicator->MissedActionsCount(), due);
  Frames(30);
  EXPECT_EQ(BadgeOf("BuildingProgress"), std::to_string(due));
  auto* bar = Find("BuildingProgress")->GetComponentInChildren<engine::Slider>(true);
  EXPECT_FLOAT_EQ(bar->value(), building->CompleteProgress());

  // Owning one leaves one less due.
  GameProgress().OwnDecor(building->Name(), 0);
  EXPECT_EQ(indicator->MissedActionsCount(), due - 1);
  // A decoration dialog clears the badge until the count changes.
  GameProgress().OwnDecor(building->Name(), 0);
  buildTo(thresholds[1] + 0.01f);
  const int more = indicator->MissedActionsCount();
  // The dialog opened from elsewhere than the indicator (the collection opens it so).
  UI::Modals::DecorModal* dialog = UI::Modals::DecorModal::Show(building);
  ASSERT_NE(dialog, nullptr);
  Frames(30);
  EXPECT_TRUE(indicator->DismissActions());
  EXPECT_EQ(BadgeOf("BuildingProgress"), "");
  dialog->Hide();
  Frames(60);
  ASSERT_TRUE(Common::UI::Modal<>::Stack().empty());
  GameProgress().OwnDecor(building->Name(), 1);
  EXPECT_EQ(indicator->MissedActionsCount(), more - 1);
  EXPECT_FALSE(indicator->DismissActions());
  Frames(30);
  EXPECT_EQ(BadgeOf("BuildingProgress"), more - 1 > 0 ? std::to_string(more - 1) : std::string());
  // So does a new focus. The HUD's decorations button opens the dialog too.
  Shell()->ShowDecorModal();
  EXPECT_TRUE(indicator->DismissActions());
  Gameplay::GameplayCamera::Instance()->SetFocusedBuilding(building);
  indicator->OnBuildingFocused(building);
  EXPECT_FALSE(indicator->DismissActions());
}

TEST_F(HudIndicatorsTest, TheMultiplierShowsWhileAnIncomeBoostRunsAndHidesWithItsTimer) {
  auto* multiplier = On<UI::IncomeMultiplierIndicator>("IncomeMultiplier");
  ASSERT_NE(multiplier, nullptr);
  auto* timer = Find("IncomeMultiplier")->GetComponent<Common::Timer>();
  engine::GameObject* active = Find("Active");
  auto* ring = Find("Ring")->GetComponent<engine::Image>();
  const engine::Color ringColor = ring->color();
  // No boost: the hiding look, the timer stopped.
  EXPECT_FALSE(multiplier->IsShown());
  EXPECT_FALSE(timer->IsRunning());
  EXPECT_FALSE(active->activeSelf());

  Gameplay::BoostsController* boosts = Gameplay::BoostsController::Instance();
  Data::Boosts::Boost *twice = nullptr, *thrice = nullptr;
  ASSERT_TRUE(boosts->TryGet("IncomeRateDouble", twice) && boosts->TryGet("IncomeRateTriple", thrice));
  ASSERT_TRUE(boosts->Activate(twice, Common::Pledge::Free));
  EXPECT_TRUE(multiplier->IsShown());
  EXPECT_EQ(TextUnder("IncomeMultiplier", "Title"), "\u00d72");
  EXPECT_TRUE(active->activeSelf());
  Frames(90);
  EXPECT_FLOAT_EQ(ring->fillAmount(), 1);
  EXPECT_NE(ring->color(), ringColor);
  // A second boost queues behind the first: the countdown runs to the end of both.
  ASSERT_TRUE(boosts->Activate(thrice, Common::Pledge::Free));
  double latest = 0;
  for (const auto& b : GameProgress().TemporalBoosts()) latest = std::max(latest, b.expireTime);
  EXPECT_TRUE(timer->IsRunning());
  EXPECT_DOUBLE_EQ(timer->FinishTime(), latest);
  EXPECT_EQ(TextUnder("IncomeMultiplier", "Title"), "\u00d72");  // the running one is still the double

  // Gone: the hiding look runs out, the colours come back, the timer stops.
  GameProgress().RemoveBoosts();
  EXPECT_FALSE(multiplier->IsShown());
  EXPECT_FALSE(timer->IsRunning());
  Frames(60);
  EXPECT_FALSE(active->activeSelf());
  EXPECT_FLOAT_EQ(ring->fillAmount(), 0);
  EXPECT_EQ(ring->color(), ringColor);
}

TEST_F(HudIndicatorsTest, TheShopTimerRunsWhileItsProductIsPromoted) {
  auto* timer = On<UI::ShopTimer>("ShopTimer");
  ASSERT_NE(timer, nullptr);
  Gameplay::ShopController::ProductEntity* product = nullptr;
  ASSERT_TRUE(Gameplay::ShopController::Instance()->TryGet(timer->productId(), product));
  EXPECT_FALSE(timer->IsRunning());
  product->StartPromo();
  EXPECT_TRUE(product->IsPromoting());
  EXPECT_TRUE(timer->IsRunning());
  EXPECT_DOUBLE_EQ(timer->FinishTime(), product->PromoFinishTime());
  product->FinishPromo();
  EXPECT_FALSE(timer->IsRunning());
}

// One indicator on a bare screen with a balance whose thresholds lie inside and outside the serif range.
class BuildingSerifsTest : public mvtest::ScreenTest {};

TEST_F(BuildingSerifsTest, OnlyThresholdsFromFiveToNinetyFivePercentGetASerif) {
  WriteAsset("Resources/Data/Balance.json",
             R"({"type": "Data.Balance", "buildingProgressThresholds": [0.02, 0.05, 0.5, 0.95, 0.98]})");
  ASSERT_NE(Data::Balance::Instance(), nullptr);
  engine::RectTransform* place = AddRect("Serifs", {0, 0, 400, 20});
  AddRect("Serif", {0, 0, 4, 20}, place);
  auto* indicator = Add<UI::BuildingProgressIndicator>("Indicator", {0, 0, 400, 40});
  std::string json;
  indicator->SetSerifsPlace(place);
  indicator->ArrangeSerifs();
  std::vector<float> anchors;
  for (auto* s : indicator->Serifs()) {
    EXPECT_FLOAT_EQ(s->anchorMin().x, s->anchorMax().x);
    anchors.push_back(s->anchorMin().x);
  }
  EXPECT_EQ(anchors, (std::vector<float>{0.05f, 0.5f, 0.95f}));
  EXPECT_EQ(place->childCount(), 3);
  // Arranged again (a new balance), the marks are reused.
  indicator->ArrangeSerifs();
  EXPECT_EQ(place->childCount(), 3);
}

}  // namespace
