// The wheel of fortune on the shipped template, with test wheels: the spin that always stops on the rolled
// prize at the centre angle, the back key during the spin, the prize's own dialog and the fresh wheel after
// it, the sounds of the spin, and wheels with no prizes or no prize widget.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/Boosts/Roulette.h"
#include "data/SyncTime.h"
#include "engine/core/Math.h"
#include "engine/util/Random.h"
#include "tests/support/WaveFile.h"
#include "tests/ui/Modals/BoostDialogWorld.h"
#include "ui/Modals/BoostRouletteModal.h"

namespace {

using Common::Pledge;
using Data::BoostType;
using Data::Boosts::Roulette;
using UI::Modals::BoostModal;
using UI::Modals::BoostRouletteModal;

class BoostRouletteModalTest : public mvtest::BoostDialogWorld {
 protected:
  // A wheel of income-rate prizes only (so a prize's type is known), with sounds for its spin.
  void SetUp() override {
    BoostDialogWorld::SetUp();
    WriteAsset("Resources/Audio/Tick.wav", mvtest::ConstantWave(0.05f, 0.3f));
    const std::string prizes = R"("prizes": [{"outcomesCount": 1, "boost": "Data/Boosts/IncomeRateDouble"},
                                             {"outcomesCount": 1, "boost": "Data/Boosts/IncomeRateTriple"}])";
    WriteAsset("Resources/Data/Boosts/RateWheel.json", R"({"type": "Data.Boosts.Roulette", )" + prizes + "}");
    // The same wheel with sounds for its spin, or for its prize's shake.
    WriteAsset("Resources/Data/Boosts/TickingWheel.json",
               R"({"type": "Data.Boosts.Roulette", "onRollingClips": ["Audio/Tick"], )" + prizes + "}");
    WriteAsset("Resources/Data/Boosts/ShakingWheel.json",
               R"({"type": "Data.Boosts.Roulette", "onPrizeShakingClips": ["Audio/Tick"], )" + prizes + "}");
    WriteAsset("Resources/Data/Boosts/EmptyWheel.json", R"({"type": "Data.Boosts.Roulette", "prizes": []})");
  }
  // The shipped template with `from` replaced by `to`, written over it for this test.
  void EditTemplate(const std::string& from, const std::string& to) {
    std::string json = ShippedAsset("Resources/UI/Modals/BoostRouletteModal.json");
    const size_t at = json.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    json.replace(at, from.size(), to);
    WriteAsset("Resources/UI/Modals/BoostRouletteModal.json", json);
  }
  BoostRouletteModal* Open(const std::string& name, Pledge cause = Pledge::None) {
    Gameplay::BoostsController::Interact(Get(name), cause);
    Frames(20);
    auto* wheel = dynamic_cast<BoostRouletteModal*>(Common::UI::Modal<>::StackTop());
    EXPECT_NE(wheel, nullptr);
    return wheel;
  }
  // Spins with a token and runs the frames until the prize's dialog is on top; the back key is pressed at
  // every tenth frame of the spin and must change nothing.
  BoostModal* SpinForPrize(BoostRouletteModal* wheel) {
    progress->AddBoostTokens(BoostType::Roulette, 1);
    engine::Ref<BoostRouletteModal> ref(wheel);
    EXPECT_TRUE(Tap(wheel->FreeButton()->gameObject()));
    EXPECT_TRUE(wheel->IsSpinning());
    for (int frame = 0; ref && ref->IsSpinning() && frame < 600; ++frame) {
      if (frame % 10 == 0) Back();
      Step();
      if (ref && ref->IsSpinning()) {
        EXPECT_FALSE(ref->IsHiding()) << "frame " << frame;
      }
    }
    return dynamic_cast<BoostModal*>(Common::UI::Modal<>::StackTop());
  }
  void SpinsLandOnTheRolledPrize(float center, std::initializer_list<uint32_t> seeds);
  void OnlyTheRolledPrizeIsGranted(size_t views);
  // The won widget's angle on screen.
  static float ScreenAngle(const UI::Modals::RoulettePrize* view) {
    return view->transform()->eulerAngles().z;
  }
};

// Spins for each seed: the rolled prize stops at `center` and its dialog opens decided with the wheel's
// token; closing it grants the prize (and no token of the prize's type) and brings a fresh wheel back.
void BoostRouletteModalTest::SpinsLandOnTheRolledPrize(float center, std::initializer_list<uint32_t> seeds) {
  for (uint32_t seed : seeds) {
    SCOPED_TRACE(seed);
    engine::Random::InitState(seed);
    progress->AddBoostTokens(BoostType::IncomeRate, 2 - progress->GetBoostTokens(BoostType::IncomeRate));
    const int rateTokenUses = Uses(BoostType::IncomeRate, Pledge::Token);
    BoostRouletteModal* wheel = Open("RateWheel");
    ASSERT_NE(wheel, nullptr);
    const Roulette::Prize* rolled = wheel->ResultPrize();
    ASSERT_NE(rolled, nullptr);
    ASSERT_EQ(wheel->PrizeViews().size(), 6u) << "six slots, the two prizes in turn";
    UI::Modals::RoulettePrize* won = wheel->View(rolled);
    ASSERT_NE(won, nullptr);
    engine::Ref<UI::Modals::RoulettePrize> wonRef(won);
    engine::Ref<BoostRouletteModal> wheelRef(wheel);

    BoostModal* prize = SpinForPrize(wheel);
    ASSERT_NE(prize, nullptr);
    EXPECT_EQ(prize->Boost(), rolled->Boost());
    EXPECT_EQ(prize->ActivationCause(), Pledge::Token);
    ASSERT_TRUE(wonRef) << "the wheel is still closing behind the prize";
    EXPECT_NEAR(engine::Mathf::DeltaAngle(ScreenAngle(wonRef.get()), center), 0, 0.01f);
    EXPECT_EQ(progress->GetBoostTokens(BoostType::Roulette), 0) << "the spin's token";
    ASSERT_TRUE(Gone(wheelRef));
    EXPECT_EQ(Uses(BoostType::Roulette, Pledge::Token), 1);

    engine::Ref<BoostModal> prizeRef(prize);
    ASSERT_TRUE(Tap(prize->ClaimButton()->gameObject()));
    ASSERT_TRUE(Gone(prizeRef));
    EXPECT_TRUE(Running(rolled->Boost()->name()));
    EXPECT_EQ(Uses(BoostType::IncomeRate, Pledge::Token), rateTokenUses + 1);
    EXPECT_EQ(progress->GetBoostTokens(BoostType::IncomeRate), 2) << "the wheel's token paid for the prize";

    // A fresh wheel comes back, ready for the next spin.
    auto* again = dynamic_cast<BoostRouletteModal*>(Common::UI::Modal<>::StackTop());
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsSpinning());
    EXPECT_EQ(again->ActivationCause(), Pledge::None);
    engine::Ref<BoostRouletteModal> againRef(again);
    Back();
    ASSERT_TRUE(Gone(againRef));
    engine::PlayerPrefs::DeleteAll();
  }
}

TEST_F(BoostRouletteModalTest, TheSpinStopsOnTheRolledPrizeAtTheCentreAngleAndItsDialogOpensDecided) {
  SpinsLandOnTheRolledPrize(0, {1, 7, 12, 40});
}

TEST_F(BoostRouletteModalTest, AnotherCentreAngleIsWhereTheSpinStops) {
  EditTemplate("\"wheelCenterAngle\": 0", "\"wheelCenterAngle\": -75");
  SpinsLandOnTheRolledPrize(-75, {3, 99});
}

TEST_F(BoostRouletteModalTest, TheSpinTicksAtSectorEdgesAndTheWonPrizeShakesFiveTimes) {
  engine::Random::InitState(3);
  BoostRouletteModal* ticking = Open("TickingWheel");
  ASSERT_NE(ticking, nullptr);
  ASSERT_NE(SpinForPrize(ticking), nullptr);
  // Ten loops of six 60-degree sectors, and the wind back and the turn to the start on top.
  const int ticks = SoundsPlayed();
  EXPECT_GE(ticks, 60);
  EXPECT_LE(ticks, 72);
  for (int i = 0; i < 2; ++i) {
    Back();
    Frames(40);
  }
  ASSERT_TRUE(Common::UI::Modal<>::Stack().empty());

  BoostRouletteModal* shaking = Open("ShakingWheel");
  ASSERT_NE(shaking, nullptr);
  ASSERT_NE(SpinForPrize(shaking), nullptr);
  EXPECT_EQ(SoundsPlayed() - ticks, 5) << "one at each crest of the shake";
}

TEST_F(BoostRouletteModalTest, ADecidedWheelDoesNotSpinAndHandsOverOnlyItself) {
  BoostRouletteModal* wheel = Open("RateWheel", Pledge::Real);
  ASSERT_NE(wheel, nullptr);
  engine::Ref<BoostRouletteModal> ref(wheel);
  EXPECT_FALSE(wheel->IsSpinning());
  ASSERT_TRUE(Tap(wheel->ClaimButton()->gameObject()));
  ASSERT_TRUE(Gone(ref));
  Frames(5);
  EXPECT_EQ(Uses(BoostType::Roulette, Pledge::Real), 1);
  EXPECT_EQ(Uses(BoostType::IncomeRate, Pledge::Real), 0);
  EXPECT_TRUE(Common::UI::Modal<>::Stack().empty());
}

TEST_F(BoostRouletteModalTest, AWheelGoneMidSpinStillGrantsTheRolledPrizeOnce) {
  engine::Random::InitState(5);
  BoostRouletteModal* wheel = Open("RateWheel");
  ASSERT_NE(wheel, nullptr);
  const std::string prize = wheel->ResultPrize()->Boost()->name();
  progress->AddBoostTokens(BoostType::Roulette, 1);
  ASSERT_TRUE(Tap(wheel->FreeButton()->gameObject()));
  Frames(60);
  ASSERT_TRUE(wheel->IsSpinning());
  engine::DestroyImmediate(wheel->gameObject());
  Frames(5);
  EXPECT_TRUE(Running(prize));
  EXPECT_EQ(Uses(BoostType::IncomeRate, Pledge::Token), 1);
  EXPECT_EQ(Uses(BoostType::Roulette, Pledge::Token), 1);
  EXPECT_TRUE(Common::UI::Modal<>::Stack().empty()) << "no prize dialog and no wheel come back";
}

// A wheel with nothing to win offers no spin and takes nothing.
TEST_F(BoostRouletteModalTest, AWheelWithoutPrizesOffersNoSpin) {
  progress->AddBoostTokens(BoostType::Roulette, 3);
  BoostRouletteModal* empty = Open("EmptyWheel");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->ResultPrize(), nullptr);
  EXPECT_FALSE(Shown(empty->FreeButton()));
  EXPECT_FALSE(Shown(empty->AdsButton()));
  EXPECT_FALSE(Shown(empty->HardButton()));
  EXPECT_TRUE(empty->PrizeViews().empty());
  engine::Ref<BoostRouletteModal> emptyRef(empty);
  Back();
  ASSERT_TRUE(Gone(emptyRef));
  EXPECT_EQ(progress->GetBoostTokens(BoostType::Roulette), 3);
  EXPECT_EQ(Uses(BoostType::Roulette, Pledge::Token), 0);
  EXPECT_TRUE(Common::UI::Modal<>::Stack().empty());
}

// A template that shows fewer slots than the wheel has, or none at all, still lands on the rolled prize and
// opens that prize, and nothing else.
void BoostRouletteModalTest::OnlyTheRolledPrizeIsGranted(size_t views) {
  BoostRouletteModal* wheel = Open("RateWheel");
  ASSERT_NE(wheel, nullptr);
  const Roulette::Prize* rolled = wheel->ResultPrize();
  ASSERT_NE(rolled, nullptr);
  EXPECT_EQ(wheel->PrizeViews().size(), views);
  engine::Ref<BoostRouletteModal> wheelRef(wheel);
  BoostModal* prize = SpinForPrize(wheel);
  ASSERT_NE(prize, nullptr);
  EXPECT_EQ(prize->Boost(), rolled->Boost());
  ASSERT_TRUE(wheelRef) << "still closing behind the prize";
  EXPECT_NEAR(engine::Mathf::DeltaAngle(wheelRef->WheelAngle(), 0), 0, 0.01f);
  engine::Ref<BoostModal> prizeRef(prize);
  Back();
  ASSERT_TRUE(Gone(prizeRef));
  EXPECT_EQ(Uses(BoostType::IncomeRate, Pledge::Token), 1);
  EXPECT_EQ(progress->TemporalBoosts().size(), 1u);
  EXPECT_TRUE(Running(rolled->Boost()->name()));
}

TEST_F(BoostRouletteModalTest, ATemplateWithNoSlotsShowsTheRolledPrizeAloneAndGrantsIt) {
  EditTemplate("\"prizesCount\": 6", "\"prizesCount\": 0");
  OnlyTheRolledPrizeIsGranted(1);
}

TEST_F(BoostRouletteModalTest, ATemplateWithoutAPrizeWidgetStillGrantsTheRolledPrize) {
  EditTemplate("\"type\": \"UI.Modals.RoulettePrize\"", "\"type\": \"Engine.UI.CanvasGroup\"");
  OnlyTheRolledPrizeIsGranted(0);
}

TEST_F(BoostRouletteModalTest, TheDailyTokenTimerRunsOnlyWhileNoWheelTokenIsHeld) {
  const double next = Data::SyncTime::SyncedTime() + 3600;
  progress->SetDailyBoostNextTime(next);
  BoostRouletteModal* waiting = Open("Roulette");
  ASSERT_NE(waiting, nullptr);
  ASSERT_NE(waiting->DailyTokenTimer(), nullptr);
  EXPECT_TRUE(waiting->DailyTokenTimer()->IsRunning());
  EXPECT_DOUBLE_EQ(waiting->DailyTokenTimer()->FinishTime(), next);
  engine::Ref<BoostRouletteModal> ref(waiting);
  Back();
  ASSERT_TRUE(Gone(ref));

  progress->AddBoostTokens(BoostType::Roulette, 1);
  BoostRouletteModal* holding = Open("Roulette");
  ASSERT_NE(holding, nullptr);
  EXPECT_FALSE(holding->DailyTokenTimer()->IsRunning());
  EXPECT_TRUE(Shown(holding->FreeButton()));
  EXPECT_EQ(holding->TokensCountLabel()->text(), "1");
}

}  // namespace
