/*
 * Plays the first building's buy rows by pressing, holding and releasing their buttons frame by
 * frame, then compares money, saved steps, row order and visible rows with what the balance data
 * says they should be. The fixture starts a game, keeps the tab's body and the current building,
 * and stops income so that spending can be added up exactly. A typical test sets the soft money,
 * steps a frame, presses a button, runs some frames and releases. The helpers read the saved
 * progress and the balance rather than the rows, so a row's own idea of its step or price is
 * checked from outside.
 */
#include "ui/Menu/MenuBodyElements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/Balance.h"
#include "data/Boosts/IncomeRate.h"
#include "gameplay/BoostsController.h"
#include "gameplay/Building.h"
#include "gameplay/IncomeController.h"
#include "tests/ui/GameScreenWorld.h"
#include "ui/Menu/MenuBodyRow.h"
#include "ui/Menu/MenuBodyRowElement.h"
#include "ui/Menu/RowRepeatModifier.h"
#include "ui/RectResizer.h"

namespace {

using Common::Currency;
using UI::Menu::MenuBodyElements;
using UI::Menu::MenuBodyRowElement;

// The first building of the real game on a fresh data folder, its Elements tab open at the normal size.
class MenuBodyElementsTest : public mvtest::GameScreenWorld {
 protected:
  // The order matters: the game must be running before its body and building can be looked up. A
  // failed ASSERT here keeps the test body from running, so tests use these pointers unchecked.
  // Three rows are required because the tests index rows 0 to 2.
  void SetUp() override {
    GameScreenWorld::SetUp();
    gameplay = StartGame();
    ASSERT_NE(gameplay, nullptr);
    body = ElementsBody();
    ASSERT_NE(body, nullptr);
    building = gameplay->CurrentBuilding();
    ASSERT_NE(building, nullptr);
    ASSERT_GE(body->Rows().size(), 3u);
    // No income while a test counts coins: the money moves only by what the test and the rows do.
    Gameplay::IncomeController::Instance()->gameObject()->SetActive(false);
  }
  // Sets the balance to an absolute value by adding the difference, which is negative when there
  // is too much: with 500 held and a target of 200, it adds -300.
  void SetSoft(double value) {
    GameProgress().AddMoney(Currency::Soft, value - GameProgress().GetMoney(Currency::Soft));
  }
  double Soft() { return GameProgress().GetMoney(Currency::Soft); }
  // The step as recorded in the progress, which can be compared with the row's CurrentStep() and
  // the building's GetStep().
  int Saved(MenuBodyRowElement* row) {
    return GameProgress().GetElementStep(building->Name(), row->element());
  }
  // Total cost of n steps in a row beginning at `step`, so Price(row, s, 3) + Price(row, s + 3, 1)
  // covers four steps from s.
  double Price(MenuBodyRowElement* row, int step, int n) {
    return (*Data::Balance::Instance())[building->Name()][row->element()].GetPrice(step, n);
  }
  MenuBodyRowElement* RowOf(Data::Element* e) {
    for (auto* r : body->Rows())
      if (r->element() == e) return r;
    return nullptr;
  }
  // Fills an element up to `left` steps short of complete, recorded in the progress.
  void LeaveSteps(MenuBodyRowElement* row, int left) {
    // The count is turned round: with 40 steps in all and `left` 2, the element is set to step 38;
    // `left` 0 completes it.
    building->SetSteps(row->element(), building->GetStepsCount(row->element()) - left, false, true);
  }
  // Looks at each row's own active flag and keeps the order of Rows(), so the result can be
  // compared with an exact list.
  std::vector<MenuBodyRowElement*> ShownRows() {
    std::vector<MenuBodyRowElement*> out;
    for (auto* r : body->Rows())
      if (r->gameObject()->activeSelf()) out.push_back(r);
    return out;
  }
  // Preset 0 is the minimised size. A failed ASSERT in this helper returns only from the helper;
  // the calling test goes on.
  void Minimise() {
    GameMenu()->ResizeController()->SetPresetIndex(0, false);
    ASSERT_TRUE(GameMenu()->IsMinimized());
  }

  Gameplay::GameplayController* gameplay = nullptr;
  Gameplay::Building* building = nullptr;
  MenuBodyElements* body = nullptr;
};

TEST_F(MenuBodyElementsTest, HoldingRepeatsFasterAndFasterWithoutABound) {
  MenuBodyRowElement* row = body->Rows()[0];
  struct Call {
    int frame;
    int n;
  };
  std::vector<Call> calls;
  int frame = 0;
  // The callback stands in for buying and accepts every request, so only the timing of the repeat
  // is measured. It reads `frame` by reference, which is why `frame` is advanced before each
  // Step().
  row->SetRepeat([&](int n) {
    calls.push_back({frame, n});
    return true;
  });
  EXPECT_TRUE(calls.empty());  // nothing in the frame the hold begins
  frame = 1;
  Step();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].n, 1);
  // Runs to frame 1230, that is 20.5 s at 60 frames a second, just enough to fill the last window
  // measured below.
  for (frame = 2; frame <= 20 * 60 + 30; ++frame) Step();
  // Counts steps, not calls, in a window open at the start and closed at the end, so a call on a
  // shared edge is counted once.
  auto boughtBetween = [&](double from, double to) {
    int sum = 0;
    for (const Call& c : calls)
      if (c.frame > from * 60 && c.frame <= to * 60) sum += c.n;
    return sum;
  };
  // 3 per second at first, then 4.7 per second more every second: 50 at 10 s, 97 at 20 s.
  EXPECT_NEAR(boughtBetween(0, 1), 3 + 4.7 / 2, 1.5);
  // For a rate that grows evenly, the count over one second equals the rate at the middle of that
  // second: 3 + 4.7 x 10 = 50.
  EXPECT_NEAR(boughtBetween(9.5, 10.5), 50, 1.5);
  EXPECT_NEAR(boughtBetween(19.5, 20.5), 97, 1.5);
  // Above 60 steps a second one step per frame is too few. That point comes at (60 - 3) / 4.7,
  // about 12 s, and at 97 a second a frame needs about 1.6 steps, hence a mix of ones and twos.
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const Call& c) { return c.n == 2; }));
  EXPECT_TRUE(std::all_of(calls.begin(), calls.end(), [](const Call& c) { return c.n >= 1 && c.n <= 2; }));
  // The callback refers to local variables, so it has to be removed before the test returns.
  row->SetRepeat(nullptr);
}

TEST_F(MenuBodyElementsTest, AHeldBuyButtonPaysAddsStepsAndStopsAtOnceOnRelease) {
  // Enough money that only the repeat rate limits the buying.
  SetSoft(1e9);
  Step();
  MenuBodyRowElement* row = body->Rows()[0];
  std::vector<bool> repeats, busy;
  UI::Menu::MenuBodyRow::OnRepeatChanged().AddListener([&](bool on) { repeats.push_back(on); });
  GameMenu()->OnUIBusy.AddListener([&](bool on) { busy.push_back(on); });
  const int before = Saved(row);
  const double money = Soft();
  ASSERT_TRUE(Reachable(row->buySoft()->gameObject()));
  Press(CenterOf(row->buySoft()->gameObject()));
  // Checked before any frame passes: the press itself makes the menu busy.
  EXPECT_TRUE(GameMenu()->IsUIBusy());
  Frames(60);
  const int bought = Saved(row) - before;
  EXPECT_GE(bought, 3);
  // The row, the building and the saved progress must agree on the step while the button is still
  // down.
  EXPECT_EQ(row->CurrentStep(), Saved(row));
  EXPECT_EQ(building->GetStep(row->element()), Saved(row));
  // The tolerance is relative: with 1e9 coins it allows a difference of one coin.
  EXPECT_NEAR(money - Soft(), Price(row, before, bought), 1e-9 * money);
  Release();
  // Read straight after the release, so a single step bought in the following 30 frames would
  // show.
  const int released = Saved(row);
  Frames(30);
  EXPECT_EQ(Saved(row), released);
  // Exactly one start and one stop: the separate purchases during the hold must not raise the
  // event again.
  EXPECT_EQ(repeats, (std::vector<bool>{true, false}));
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));
  EXPECT_FALSE(GameMenu()->IsUIBusy());
}

// The rows are rebuilt while a finger holds a buy button (the current building changed): the destroyed row
// gives its busy cause back, so the menu does not stay busy for good.
TEST_F(MenuBodyElementsTest, RowsRebuiltUnderAHoldingFingerLeaveTheMenuIdle) {
  SetSoft(1e9);
  Step();
  MenuBodyRowElement* row = body->Rows()[0];
  std::vector<bool> repeats;
  UI::Menu::MenuBodyRow::OnRepeatChanged().AddListener([&](bool on) { repeats.push_back(on); });
  Press(CenterOf(row->buySoft()->gameObject()));
  Frames(10);
  ASSERT_TRUE(GameMenu()->IsUIBusy());
  // The same building is passed, which is enough to rebuild the rows. `row` must not be used after
  // this call.
  GameMenu()->OnBuildingChanged(building);
  Frames(2);
  EXPECT_FALSE(GameMenu()->IsUIBusy());
  EXPECT_EQ(GameMenu()->UIBusyCausesCount(), 0);
  EXPECT_EQ(repeats, (std::vector<bool>{true, false}));
  // The finger lifts after its row has gone; the cause was already given back, so the count must
  // stay at 0 and not be taken down twice.
  Release();
  EXPECT_EQ(GameMenu()->UIBusyCausesCount(), 0);
}

// Money that runs out while the button is held: nothing more is bought, money never goes below zero, no
// step is paid for without being added, and buying goes on by itself once money comes in.
TEST_F(MenuBodyElementsTest, BuyingWaitsForMoneyWhileHeldAndResumesWhenItArrives) {
  MenuBodyRowElement* row = body->Rows()[0];
  const int start = Saved(row);
  // Pays for three steps and half of the fourth, so the remainder is above zero yet buys nothing.
  SetSoft(Price(row, start, 3) + Price(row, start + 3, 1) / 2);
  double lowest = Soft();
  // Watches every change of soft money, so a dip below zero that is made good within the same
  // frame is still caught.
  GameProgress().OnMoneyChanged.AddListener([&](Currency c, double) {
    if (c == Currency::Soft) lowest = std::min(lowest, Soft());
  });
  Press(CenterOf(row->buySoft()->gameObject()));
  // Two seconds of holding would give about 3 x 2 + 4.7 x 2 = 15 steps, so it is the money and not
  // the time that stops the buying at three.
  Frames(120);
  EXPECT_EQ(Saved(row), start + 3);
  EXPECT_GE(lowest, 0);
  Frames(60);
  EXPECT_EQ(Saved(row), start + 3);
  // The price of two further steps, added to the half step left over, so at least one purchase
  // must follow without a new press.
  const double spent = Price(row, start + 3, 2);
  GameProgress().AddMoney(Currency::Soft, spent);
  Frames(30);
  EXPECT_GE(Saved(row), start + 4);
  EXPECT_GE(lowest, 0);
  Release();
  // Every coin that left paid for a step that was added.
  const int added = Saved(row) - start;
  // Everything given minus what is left. It must equal the price of the steps added, however many
  // were bought after the money came.
  const double paid = Price(row, start, 3) + Price(row, start + 3, 1) / 2 + spent - Soft();
  EXPECT_NEAR(paid, Price(row, start, added), 1e-6 * paid);
}

TEST_F(MenuBodyElementsTest, AButtonPressedWithoutEnoughMoneyBuysNothing) {
  MenuBodyRowElement* row = body->Rows()[0];
  // Half the price of the next step: the balance is not zero, but it is still too little.
  SetSoft(Price(row, Saved(row), 1) / 2);
  Step();
  const int start = Saved(row);
  EXPECT_FALSE(row->Interactable());
  Press(CenterOf(row->buySoft()->gameObject()));
  Frames(60);
  // A refused press must not make the menu busy, even with the finger still down.
  EXPECT_FALSE(GameMenu()->IsUIBusy());
  Release();
  EXPECT_EQ(Saved(row), start);
}

// Only the steps the element still has are paid for.
TEST_F(MenuBodyElementsTest, BuySoftPaysForTheStepsTheBuildingTakes) {
  // With 2 steps left and 3 asked for, the call succeeds, adds 2 and charges for 2. With none left
  // it returns false and the balance stays as it was.
  struct Case {
    int left, count;
    bool result;
    int added;
  } cases[] = {{2, 3, true, 2}, {5, 3, true, 3}, {0, 1, false, 0}};
  std::vector<MenuBodyRowElement*> rows = body->Rows();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.left);
    // Each case has a row of its own, so the steps set for one do not affect the next.
    MenuBodyRowElement* row = rows[i];
    LeaveSteps(row, c.left);
    SetSoft(1e12);
    const int step = Saved(row);
    EXPECT_EQ(row->BuySoft(c.count), c.result);
    EXPECT_EQ(Saved(row) - step, c.added);
    EXPECT_NEAR(1e12 - Soft(), Price(row, step, c.added), 1e-3);
  }
}

TEST_F(MenuBodyElementsTest, AFinishedElementsRewardIsPaidOnce) {
  // A row from the middle, so that its move to the end after the claim can be seen.
  MenuBodyRowElement* row = body->Rows()[1];
  EXPECT_FALSE(row->claimRewardButton()->gameObject()->activeSelf());
  LeaveSteps(row, 0);
  ASSERT_TRUE(row->IsComplete());
  ASSERT_TRUE(row->claimRewardButton()->gameObject()->activeSelf());
  EXPECT_FALSE(row->buySoft()->gameObject()->activeSelf());
  const double hard = GameProgress().GetMoney(Currency::Hard);
  // Two taps in one frame.
  row->claimRewardButton()->onClick().Invoke();
  // Invoke() calls the listeners directly, so the second tap arrives although no frame has passed
  // since the first.
  row->claimRewardButton()->onClick().Invoke();
  EXPECT_DOUBLE_EQ(GameProgress().GetMoney(Currency::Hard), hard + row->rewardValue().Count);
  EXPECT_TRUE(GameProgress().GetElementRewardStatus(building->Name(), row->element()));
  EXPECT_EQ(LogCount("] is Done! " + std::to_string(row->rewardValue().Count) + " Hard is added as a reward"),
            1);
  EXPECT_FALSE(row->claimRewardButton()->gameObject()->activeSelf());
  // The done row goes to the end.
  EXPECT_EQ(body->Rows().back(), row);
  // Rows and separators alternate, so the last of n rows has sibling index 2(n - 1): 8 for five
  // rows.
  EXPECT_EQ(row->transform()->GetSiblingIndex(), static_cast<int>(2 * (body->Rows().size() - 1)));
}

TEST_F(MenuBodyElementsTest, RowsAreOrderedByTheirFirstStepPriceWithDoneRowsLast) {
  std::vector<MenuBodyRowElement*> rows = body->Rows();
  // Prices are compared at step 0, not at the current step, so the expected order does not depend
  // on how much has been bought.
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_LE(Price(rows[i - 1], 0, 1), Price(rows[i], 0, 1));
  // Separators stand between the rows.
  EXPECT_EQ(body->SeparationLines().size(), rows.size() - 1);
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i]->transform()->GetSiblingIndex(), static_cast<int>(2 * i));
}

TEST_F(MenuBodyElementsTest, AMinimisedPanelShowsTheBestRow) {
  SetSoft(1e15);
  std::vector<MenuBodyRowElement*> rows = body->Rows();
  // Complete but not yet claimed: such a row is shown ahead of the cheaper incomplete ones.
  MenuBodyRowElement* finished = rows[2];
  LeaveSteps(finished, 0);
  Minimise();
  EXPECT_EQ(ShownRows(), (std::vector<MenuBodyRowElement*>{finished}));
  for (auto& line : body->SeparationLines()) EXPECT_FALSE(line->activeSelf());
  // Claimed: the incomplete row with the lowest price of its next step.
  finished->ClaimReward();
  // Works out the expected row independently; the strict comparison keeps the earlier row when two
  // prices are equal.
  auto cheapest = [&] {
    MenuBodyRowElement* best = nullptr;
    for (auto* r : body->Rows())
      if (!r->IsComplete() && (!best || r->BuyPrice() < best->BuyPrice())) best = r;
    return best;
  };
  ASSERT_EQ(ShownRows().size(), 1u);
  EXPECT_EQ(ShownRows()[0], cheapest());
  // Every element done: the one whose next step would cost most.
  for (auto* r : body->Rows()) {
    // Each reward is claimed as well, since a row with an unclaimed reward would otherwise be the
    // one shown.
    LeaveSteps(r, 0);
    r->ClaimReward();
  }
  // Here a tie goes to the later row, because of `>=`, unlike in the search for the cheapest.
  MenuBodyRowElement* dearest = nullptr;
  for (auto* r : body->Rows())
    if (!dearest || r->BuyPrice() >= dearest->BuyPrice()) dearest = r;
  body->KeepBestRow();
  EXPECT_EQ(ShownRows(), (std::vector<MenuBodyRowElement*>{dearest}));
  // First incomplete: the last row once all are complete; an unknown behaviour shows none.
  body->SetBestRowBehaviour(MenuBodyElements::BestRow::FirstUncomplete);
  EXPECT_EQ(ShownRows(), (std::vector<MenuBodyRowElement*>{body->Rows().back()}));
  body->SetBestRowBehaviour(static_cast<MenuBodyElements::BestRow>(7));
  EXPECT_TRUE(ShownRows().empty());
  // Back at a larger size every row shows.
  GameMenu()->ResizeController()->SetPresetIndex(1, false);
  EXPECT_EQ(ShownRows().size(), body->Rows().size());
}

TEST_F(MenuBodyElementsTest, TheBestRowIsChosenAgainOneFrameAfterBuyingStops) {
  SetSoft(1e15);
  Minimise();
  MenuBodyRowElement* held = ShownRows().at(0);
  MenuBodyRowElement* other = nullptr;
  // Finds the cheapest row besides the held one, which should take its place once the held row's
  // price has climbed past it.
  for (auto* r : body->Rows())
    if (r != held && (!other || r->BuyPrice() < other->BuyPrice())) other = r;
  Press(CenterOf(held->buySoft()->gameObject()));
  // Buying raises the held row's next price; up to 600 frames, or ten seconds, are allowed for it
  // to overtake.
  ASSERT_TRUE(StepUntil([&] { return held->BuyPrice() > other->BuyPrice(); }, 600));
  Frames(5);
  EXPECT_EQ(ShownRows(), (std::vector<MenuBodyRowElement*>{held}));  // never swapped under the finger
  Release();
  // No frame has passed since the release, so the choice has not been made again yet.
  EXPECT_EQ(ShownRows(), (std::vector<MenuBodyRowElement*>{held}));
  Step();
  Step();
  EXPECT_EQ(ShownRows(), (std::vector<MenuBodyRowElement*>{other}));
}

TEST_F(MenuBodyElementsTest, TheTabBadgeDoesNotRiseWhileAButtonIsHeldAndCatchesUpAfter) {
  std::vector<MenuBodyRowElement*> rows = body->Rows();
  std::vector<int> badge;
  body->OnMissedActionsCountChanged().AddListener([&](int n) { badge.push_back(n); });
  // Money for the cheapest row only.
  SetSoft(Price(rows[0], Saved(rows[0]), 40));
  Step();
  // The count at the moment of pressing is the ceiling the badge may not pass during the hold.
  const int affordable = body->InteractablesCount();
  ASSERT_GE(affordable, 1);
  Press(CenterOf(rows[0]->buySoft()->gameObject()));
  Frames(10);
  // Drops the values recorded so far, so that only those sent after the large payment are judged.
  badge.clear();
  GameProgress().AddMoney(Currency::Soft, 1e15);
  Frames(10);
  EXPECT_TRUE(std::all_of(badge.begin(), badge.end(), [&](int n) { return n <= affordable; }));
  EXPECT_LE(body->InteractablesCount(), affordable);
  Release();
  // One more coin changes the money after the release, and the count must be right at once,
  // without a frame in between.
  GameProgress().AddMoney(Currency::Soft, 1);
  EXPECT_EQ(body->InteractablesCount(), static_cast<int>(rows.size()));
  EXPECT_EQ(badge.back(), static_cast<int>(rows.size()));
}

TEST_F(MenuBodyElementsTest, IncomeRateBoostsSpeedTheRepeatUp) {
  Gameplay::BoostsController* boosts = Gameplay::BoostsController::Instance();
  Data::Boosts::IncomeRate* doubled = nullptr;
  ASSERT_TRUE(boosts->TryGet("IncomeRateDouble", doubled));
  // The expected rates below are built from 2, so a different rate in the data stops the test
  // here.
  ASSERT_FLOAT_EQ(doubled->Rate(), 2);
  MenuBodyRowElement* row = body->Rows()[0];
  auto* modifier = row->GetComponent<UI::Menu::RowRepeatModifier>();
  ASSERT_NE(modifier, nullptr);
  EXPECT_FLOAT_EQ(row->RepeatInteractionRate(), 1);
  using Info = Data::Progress::TemporalBoostInfo;
  const double inf = std::numeric_limits<double>::infinity();
  // A boost of rate 2 speeds the repeat by the logarithm of 2 to base 1.5, about 1.71, and two
  // such boosts multiply to about 2.92. An unknown boost name or another boost type leaves the
  // rate at 1.
  const float log2 = static_cast<float>(std::log(2.0) / std::log(1.5));
  struct Case {
    std::vector<Info> boosts;
    float rate;
  } cases[] = {
      {{}, 1},
      {{{Data::BoostType::IncomeRate, "IncomeRateDouble", 0, 1e12}}, log2},
      {{{Data::BoostType::IncomeRate, "IncomeRateDouble", 0, 1e12},
        {Data::BoostType::IncomeRate, "IncomeRateDouble", 0, inf}},
       log2 * log2},
      {{{Data::BoostType::IncomeRate, "NoSuchBoost", 0, 1e12}}, 1},
      {{{Data::BoostType::MoneySoft, "IncomeRateDouble", 0, 1e12}}, 1},
  };
  // RateFor() is given the list directly, so these cases need no boost in the progress.
  for (const Case& c : cases) EXPECT_NEAR(modifier->RateFor(c.boosts), c.rate, 1e-4);
  EXPECT_NEAR(log2 * log2, 2.92, 0.005);
  // A boost taken in the game reaches the row through the progress.
  GameProgress().AddBoost(doubled);
  EXPECT_NEAR(row->RepeatInteractionRate(), log2, 1e-4);
}

}  // namespace
