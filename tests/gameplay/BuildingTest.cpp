// A building scene from a file: its parts filled in build order, focus and completion, the restore from the
// saved progress, the absolute set, moving and measuring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/BuildableAnimation.h"
#include "gameplay/BuildableBricks.h"
#include "gameplay/BuildableSlice.h"
#include "tests/gameplay/TowerWorld.h"

using engine::Vector3;
using Gameplay::Buildable;
using Gameplay::Building;

namespace {

// towerbase: Stone is part A (a 3-step slice, exterior) then part B (2 bricks, interior); Wood is part C
// (a 4-step slice) then part D (the 12-step clip).
class BuildingTest : public mvtest::TowerWorld {
 protected:
  // The parts' step counts carry the later sums: Stone has 3 + 2 = 5, Wood has 4 + 12 = 16, and
  // the whole building 21. A changed part here shifts nearly every expected number below.
  void SetUp() override {
    TowerWorld::SetUp();
    using mvtest::Parts;
    WriteScene("Buildings/towerbase",
               {Parts::Building("towerbase", {{"Stone", {10, 20}}, {"Wood", {30, 40}}}, {0, 2, 0}, {4, 4, 4},
                                {Parts::Slice(10, "A", "Stone", 3, 1, {0, 0.5f, 0}),
                                 Parts::Bricks(20, "B", "Stone", {2, 1, 1}, {1, 1.5f, 0}, {2, 1, 1}, 0),
                                 Parts::Slice(30, "C", "Wood", 4, 1, {0, 2.5f, 0}),
                                 Parts::Animation(40, "D", "Wood", {0, 3, 0})})});
  }
  // Tests count on the returned building starting with no steps filled; a first AddSteps(Stone(),
  // 4, ...) must give exactly 4.
  Building* Tower() {
    ReadyProgress();
    return LoadBuilding("towerbase");
  }
  // The four lookups go by object name and return the common base type, so a slice, bricks and a
  // clip can all be asked for Step() and GetBounds() alike. They need a loaded building.
  Buildable* A(Building* b) { return Part<Buildable>(b, "A"); }
  Buildable* B(Building* b) { return Part<Buildable>(b, "B"); }
  Buildable* C(Building* b) { return Part<Buildable>(b, "C"); }
  Buildable* D(Building* b) { return Part<Buildable>(b, "D"); }

  // What a purchase sets off, in order.
  std::vector<std::string> events;
  // Call it after the preparing steps, since it logs from that moment on and whatever was raised
  // earlier stays out of `events`. Three sources write into one list, which is what lets a test
  // compare their order and not just their number.
  void Record(Building* b) {
    Data::Progress::Instance()->OnElementStepChanged.AddListener(
        [this](const std::string& name, Data::Element* e, int step) {
          events.push_back("progress " + name + " " + e->name() + " " + std::to_string(step));
        });
    b->OnFocus.AddListener([this](Buildable::PlacementType p, Vector3 at) {
      events.push_back("focus " + std::to_string(static_cast<int>(p)) + " " + mvtest::Vec(at));
    });
    // Completion is a static event of the class, unlike the focus event of one building, so the
    // name is logged to tell which building finished.
    Building::OnComplete().AddListener([this](Building* c) { events.push_back("complete " + c->Name()); });
  }
};

TEST_F(BuildingTest, ABuildingCountsItsPartsPerElementInTheOrderTheyFirstAppear) {
  Building* b = Tower();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Name(), "towerbase");
  EXPECT_EQ(b->Elements(), (std::vector<Data::Element*>{Stone(), Wood()}));
  // A's 3 slice steps plus B's 2 bricks; for Wood it is C's 4 plus D's 12. An element without
  // parts counts 0 and logs no error.
  EXPECT_EQ(b->GetStepsCount(Stone()), 5);
  EXPECT_EQ(b->GetStepsCount(Wood()), 16);
  EXPECT_EQ(b->GetStepsCount(Glass()), 0);
  EXPECT_EQ(b->StepsCount(), 21);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, ""), 0);
}

TEST_F(BuildingTest, StepsFillTheElementsPartsInBuildOrderAndFocusOnlyARequestMetInFull) {
  Building* b = Tower();
  Record(b);
  // A takes 3 of the 4 steps and is full, so the fourth goes on to B. The focus then lands on the
  // centre of B, the part that received the last step, and it follows the progress event.
  EXPECT_EQ(b->AddSteps(Stone(), 4, false, true), 4);
  EXPECT_EQ(A(b)->Step(), 3);
  EXPECT_EQ(B(b)->Step(), 1);
  EXPECT_EQ(b->GetStep(Stone()), 4);
  EXPECT_EQ(b->Step(), 4);
  EXPECT_EQ(ReadyProgress().GetElementStep("towerbase", Stone()), 4);
  EXPECT_EQ(events, (std::vector<std::string>{"progress towerbase Stone 4",
                                              "focus 0 " + mvtest::Vec(B(b)->GetBounds().center)}));

  // One step left of three asked: it is added, but the request was not met, so no focus.
  events.clear();
  // Stone holds 4 of 5, so only one of the three steps fits. The return value is the number really
  // added, not the number asked for.
  EXPECT_EQ(b->AddSteps(Stone(), 3, false, true), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"progress towerbase Stone 5"}));

  // A full element, nothing asked, an element the building lacks: nothing at all.
  events.clear();
  // Wood still has all its 16 steps open here, so the building is incomplete and even these
  // progress calls have no completion to announce.
  EXPECT_EQ(b->AddSteps(Stone(), 2, false, true), 0);
  EXPECT_EQ(b->AddSteps(Wood(), 0, false, true), 0);
  EXPECT_EQ(b->AddSteps(Wood(), -2, false, true), 0);
  EXPECT_EQ(b->AddSteps(Glass(), 3, false, true), 0);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(b->IsAnyVacantBuildables(Stone()));
  EXPECT_TRUE(b->IsAnyVacantBuildables(Wood()));
  EXPECT_EQ(b->Step(), 5);
}

TEST_F(BuildingTest, TheLastStepRecordsThenFocusesThenCompletesAndEveryLaterProgressCallCompletesAgain) {
  Building* b = Tower();
  // 5 + 15 leaves the building at 20 of 21 steps, with D one short of its 12. Recording starts
  // only afterwards, so the list holds the effects of the last step alone.
  b->AddSteps(Stone(), 5, false, true);
  b->AddSteps(Wood(), 15, false, true);
  EXPECT_FALSE(b->IsComplete());
  Record(b);
  EXPECT_EQ(b->AddSteps(Wood(), 1, false, true), 1);
  EXPECT_TRUE(b->IsComplete());
  EXPECT_FLOAT_EQ(b->CompleteProgress(), 1.f);
  EXPECT_EQ(events, (std::vector<std::string>{"progress towerbase Wood 16",
                                              "focus 0 " + mvtest::Vec(D(b)->GetBounds().center),
                                              "complete towerbase"}));
  events.clear();
  // The call adds nothing and still completes again, because the building is already full. A
  // request for 0 steps, as in the next call, does the same, which makes the two entries expected
  // below.
  EXPECT_EQ(b->AddSteps(Wood(), 1, false, true), 0);
  EXPECT_EQ(b->AddSteps(Stone(), 0, false, true), 0);
  EXPECT_EQ(b->AddSteps(Wood(), 1, false, false), 0);  // not a progress call: no completion
  EXPECT_EQ(events, (std::vector<std::string>{"complete towerbase", "complete towerbase"}));
}

TEST_F(BuildingTest, CheatStepsSpreadOverTheElementsInOrder) {
  Building* b = Tower();
  b->AddSteps(Stone(), 1, false, true);
  // This overload takes no element. Stone has 5 - 1 = 4 vacant steps and takes those first; the
  // remaining 10 - 4 = 6 go to Wood, where C fills up with 4 and D gets 2.
  EXPECT_EQ(b->AddSteps(10, false, true), 10);
  EXPECT_EQ(b->GetStep(Stone()), 5);  // its 4 vacant steps
  EXPECT_EQ(b->GetStep(Wood()), 6);   // the rest
  EXPECT_EQ(C(b)->Step(), 4);
  EXPECT_EQ(D(b)->Step(), 2);
  EXPECT_EQ(ReadyProgress().GetElementStep("towerbase", Wood()), 6);
}

TEST_F(BuildingTest, SettingFewerStepsLowersThePartsInOrderWithoutTouchingTheProgress) {
  Building* b = Tower();
  b->AddSteps(Stone(), 4, false, true);  // A 3, B 1
  Record(b);
  // The result is the signed change, 2 - 4 = -2. The target of 2 is dealt out from the first part
  // on: A keeps 2 of its 3 and nothing is left for B.
  EXPECT_EQ(b->SetSteps(Stone(), 2, false, true), -2);
  EXPECT_EQ(A(b)->Step(), 2);
  EXPECT_EQ(B(b)->Step(), 0);
  EXPECT_EQ(b->GetStep(Stone()), 2);
  EXPECT_EQ(b->Step(), 2);
  EXPECT_TRUE(events.empty());
  // The saved count stays at 4 while the building shows 2, although the last argument marks a
  // progress call. Lowering changes what is shown, not what the player has earned.
  EXPECT_EQ(ReadyProgress().GetElementStep("towerbase", Stone()), 4);

  // The element is walked again from its first part.
  EXPECT_EQ(b->AddSteps(Stone(), 1, false, false), 1);
  // The added step went to A, raising it from 2 to 3, and not to B, the part that was being filled
  // before the lowering.
  EXPECT_EQ(A(b)->Step(), 3);
  EXPECT_EQ(b->SetSteps(Stone(), 3, false, false), 0);
  // From 3 to 5 is a change of 2, and both steps land in B because A is already full.
  EXPECT_EQ(b->SetSteps(Stone(), 5, false, false), 2);
  EXPECT_EQ(B(b)->Step(), 2);
  // The target is clamped to 0 before the change is worked out, so the result is 0 - 5 = -5 and
  // not -9.
  EXPECT_EQ(b->SetSteps(Stone(), -4, false, false), -5);  // below nothing is nothing
  EXPECT_EQ(A(b)->Step(), 0);
  EXPECT_EQ(b->GetStep(Stone()), 0);
}

// The slots are written and the listeners added before the load, because restoring happens inside
// it; a listener added later would miss an event raised wrongly.
TEST_F(BuildingTest, TheNewestBuildingRestoresItsSavedStepsAtOnceAndRaisesNothing) {
  WriteSlot("global", R"({"version": 7, "ownedBuildings": ["towerbase"]})");
  // Every step saved: the building is complete, yet restoring announces no completion.
  WriteSlot(
      "towerbase",
      R"({"version": 7, "_elements": [{"e": "Stone", "d": {"step": 5}}, {"e": "Wood", "d": {"step": 16}}]})");
  int completions = 0, changes = 0, instanced = 0;
  Building::OnComplete().AddListener([&](Building*) { completions++; });
  Building::OnInstanced().AddListener([&](Building*) { instanced++; });
  ReadyProgress().OnElementStepChanged.AddListener(
      [&](const std::string&, Data::Element*, int) { changes++; });
  Building* b = LoadBuilding("towerbase");
  EXPECT_EQ(instanced, 1);
  EXPECT_EQ(b->GetStep(Stone()), 5);
  EXPECT_EQ(b->GetStep(Wood()), 16);
  // The saved 16 Wood steps are split like added ones: 4 fill C and 12 fill D, so the clip stands
  // at its end.
  EXPECT_EQ(D(b)->Step(), 12);
  EXPECT_TRUE(b->IsComplete());
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(ReadyProgress().GetElementStep("towerbase", Stone()), 5);
  // A few more frames show that the building does not announce itself a second time.
  Frames(3);
  EXPECT_EQ(instanced, 1);
}

TEST_F(BuildingTest, TheNewestBuildingShowsPartOfItsStepsAndOlderOnesShowComplete) {
  WriteSlot("global", R"({"version": 7, "ownedBuildings": ["towerbase"]})");
  WriteSlot("towerbase", R"({"version": 7, "_elements": [{"e": "Stone", "d": {"step": 2}}]})");
  Building* b = LoadBuilding("towerbase");
  // Both saved Stone steps fit into A, so B stays empty. Wood has no entry in the slot and is
  // restored as 0.
  EXPECT_EQ(A(b)->Step(), 2);
  EXPECT_EQ(B(b)->Step(), 0);
  EXPECT_EQ(b->GetStep(Wood()), 0);
  EXPECT_EQ(b->Step(), 2);
}

TEST_F(BuildingTest, AnOlderBuildingShowsCompleteWhateverItsSavedSteps) {
  // The last name in ownedBuildings is the newest, so granary at the end makes towerbase an older
  // one.
  WriteSlot("global", R"({"version": 7, "ownedBuildings": ["towerbase", "granary"]})");
  Building* b = LoadBuilding("towerbase");
  EXPECT_TRUE(b->IsComplete());
  EXPECT_EQ(b->GetStep(Stone()), 5);
  // No steps were saved for towerbase, and showing it complete does not write the 5 shown steps
  // back into the progress.
  EXPECT_EQ(ReadyProgress().GetElementStep("towerbase", Stone()), 0);
}

TEST_F(BuildingTest, MissingCatalogueDataIsLoggedAndTheBuildingStillAnnouncesItself) {
  using mvtest::Parts;
  WriteScene("Buildings/nowhere", {Parts::Building("nowhere", {{"Stone", {10}}}, {0, 0, 0}, {1, 1, 1},
                                                   {Parts::Slice(10, "A", "Stone", 3, 1, {0, 0, 0})})});
  // For granary the building itself and Wood are known to the catalogue, and only Stone is not.
  // That separates the missing element's message from the missing building's.
  WriteScene("Buildings/granary",
             {Parts::Building("granary", {{"Stone", {10}}, {"Wood", {20}}}, {0, 0, 0}, {1, 1, 1},
                              {Parts::Slice(10, "A", "Stone", 3, 1, {0, 0, 0}),
                               Parts::Slice(20, "B", "Wood", 3, 1, {0, 0, 0})})});
  int instanced = 0;
  Building::OnInstanced().AddListener([&](Building*) { instanced++; });
  ReadyProgress();
  Building* nowhere = LoadBuilding("nowhere");
  LoadBuilding("granary");
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "Building nowhere has no info"), 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "Element granary/Stone has no info"), 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "Element granary/Wood"), 0);
  // One announcement for each of the two buildings: neither kind of missing data stops the load
  // halfway.
  EXPECT_EQ(instanced, 2);
  EXPECT_TRUE(nowhere->IsComplete());  // not owned: shown complete
}

TEST_F(BuildingTest, MoveToPutsTheChosenAnchorOfTheBoundsOnThePointAndTakesTheWholeSceneAlong) {
  Building* b = Tower();
  struct Case {
    float anchor;
    Vector3 target;
    Vector3 center;  // where the bounds' centre ends up (extents 2)
  };
  // With extents of 2 the centre ends at target.y - anchor * 2. Anchor -1 stands the bottom on y
  // 10, giving 12; anchor 1 hangs the top at y -1, giving -3; anchor 0 centres on the point.
  for (const Case& c :
       {Case{-1, {0, 10, 0}, {0, 12, 0}}, Case{0, {3, 0, 0}, {3, 0, 0}}, Case{1, {0, -1, 5}, {0, -3, 5}}}) {
    // The cases run on the same building without a reset, so each move starts where the previous
    // one ended. The shift is therefore measured from fresh positions, and the part must shift by
    // the same amount as the bounds.
    const Vector3 before = b->Bounds().center;
    const Vector3 partBefore = A(b)->GetBounds().center;
    b->MoveTo(c.target, c.anchor);
    EXPECT_EQ(b->Bounds().center, c.center) << "anchor " << c.anchor;
    EXPECT_EQ(b->Bounds().extents, Vector3(2, 2, 2));
    EXPECT_EQ(A(b)->GetBounds().center - partBefore, c.center - before) << "anchor " << c.anchor;
  }
}

TEST_F(BuildingTest, CalculatedBoundsHoldEveryRendererSnappedToQuarterUnitsHalvesToEven) {
  using mvtest::Parts;
  // Renderer boxes: x -0.4..0.6 and y -0.375..0.625 (halves on the quarter grid), and one reaching x 3.5.
  WriteScene("Buildings/granary",
             {Parts::Building("granary", {{"Wood", {10, 20}}}, {0, 0, 0}, {0, 0, 0},
                              {Parts::Slice(10, "A", "Wood", 3, 1, {0.1f, 0.125f, 0}, {1, 1, 1}),
                               Parts::Slice(20, "B", "Wood", 3, 1, {3, 0, 0}, {1, 1, 1})})});
  ReadyProgress();
  Building* b = LoadBuilding("granary");
  // The scene gives the building a size of zero, so the values below can only come from the
  // renderers.
  b->CalcBounds();
  // In quarter units x -0.4 is -1.6 and rounds to -2, that is -0.5. The half at y -0.375 is -1.5
  // and goes to the even -2, also -0.5.
  EXPECT_EQ(b->Bounds().min(), Vector3(-0.5f, -0.5f, -0.5f));
  // The half at y 0.625 is 2.5 quarters and goes down to the even 2, giving 0.5; rounding halves
  // away from zero would give 0.75. The x of 3.5 comes from the second slice and is on the grid
  // already.
  EXPECT_EQ(b->Bounds().max(), Vector3(3.5f, 0.5f, 0.5f));
}

}  // namespace
