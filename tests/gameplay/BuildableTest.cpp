// Buildable parts from a scene file: where bricks lie, how they are laid at once and fly in, how the catch-up
// spreads many steps over frames, how a slice's cut moves, how an animation part plays its clip, and the
// build-dependency graph.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gameplay/BuildDependency.h"
#include "gameplay/BuildableAnimation.h"
#include "gameplay/BuildableBricks.h"
#include "gameplay/BuildableSlice.h"
#include "tests/gameplay/TowerWorld.h"

using engine::Vector3;
using Gameplay::BuildableAnimation;
using Gameplay::BuildableBricks;
using Gameplay::BuildableSlice;
using Gameplay::BuildDependency;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4) << what;
}

class BuildableTest : public mvtest::TowerWorld {
 protected:
  void SetUp() override {
    TowerWorld::SetUp();
    using mvtest::Parts;
    // Bricks 4 x 3 x 2 over (8, 6, 2): each brick is (2, 2, 1), so no two axes can be mixed up.
    WriteScene("Parts", {Parts::Bricks(1, "Bricks", "Stone", {4, 3, 2}, {10, 0, 0}, {8, 6, 2}),
                         Parts::Bricks(2, "Wall", "Stone", {10, 10, 2}, {0, 0, 0}, {10, 10, 2}),
                         Parts::Slice(3, "Slice", "Wood", 10, 1, {0, 5, 0}),
                         Parts::Animation(4, "Rise", "Wood", {0, -5, 0})});
    engine::SceneManager::LoadScene("Scenes/Parts");
  }
  template <class T> T* Get(const std::string& name) {
    engine::GameObject* go = nullptr;
    for (auto* candidate : engine::SceneManager::GetActiveScene().GetRootGameObjects())
      if (candidate->name() == name) go = candidate;
    return go ? go->GetComponent<T>() : nullptr;
  }
  std::vector<engine::ParticleSystem::Particle> Particles(const std::string& name) {
    engine::ParticleSystem* system = nullptr;
    for (auto* candidate : engine::SceneManager::GetActiveScene().GetRootGameObjects())
      if (candidate->name() == name) system = candidate->GetComponentInChildren<engine::ParticleSystem>();
    std::vector<engine::ParticleSystem::Particle> out(static_cast<size_t>(system->particleCount()));
    system->GetParticles(out);
    return out;
  }
  engine::MeshRenderer* Mesh(const std::string& name) { return Get<engine::MeshRenderer>(name); }
  engine::ParticleSystemRenderer* ParticleView(const std::string& name) {
    for (auto* candidate : engine::SceneManager::GetActiveScene().GetRootGameObjects())
      if (candidate->name() == name)
        return candidate->GetComponentInChildren<engine::ParticleSystemRenderer>();
    return nullptr;
  }
};

// --- Bricks

TEST_F(BuildableTest, BricksLieInRowsAlongXThenRowsAlongZThenLayersUp) {
  BuildableBricks* bricks = Get<BuildableBricks>("Bricks");
  ASSERT_NE(bricks, nullptr);
  EXPECT_EQ(bricks->StepsCount(), 24);
  ExpectNear(bricks->BrickSize(), {2, 2, 1});
  struct Case {
    int index;
    Vector3 cell;
  };
  for (const Case& c : {Case{0, {0, 0, 0}}, Case{3, {3, 0, 0}}, Case{4, {0, 0, 1}}, Case{5, {1, 0, 1}},
                        Case{8, {0, 1, 0}}, Case{23, {3, 2, 1}}})
    ExpectNear(bricks->IndexToPosition(c.index), Vector3::Scale({2, 2, 1}, c.cell),
               "brick " + std::to_string(c.index));
}

TEST_F(BuildableTest, BricksLaidAtOnceLieOnTheirCellsUntilTheLastBrickBringsTheMesh) {
  BuildableBricks* bricks = Get<BuildableBricks>("Bricks");
  Step();
  // Nothing shows before the first brick.
  EXPECT_FALSE(Mesh("Bricks")->enabled());
  EXPECT_FALSE(ParticleView("Bricks")->enabled());

  EXPECT_EQ(bricks->AddSteps(14, false), 14);
  Frames(3);  // laid bricks stay where they are, frame after frame
  std::vector<engine::ParticleSystem::Particle> laid = Particles("Bricks");
  ASSERT_EQ(laid.size(), 14u);
  for (size_t i = 0; i < laid.size(); ++i) {
    ExpectNear(laid[i].position, bricks->IndexToPosition(static_cast<int>(i)), "brick " + std::to_string(i));
    ExpectNear(laid[i].startSize3D, {2, 2, 1});
  }
  EXPECT_TRUE(ParticleView("Bricks")->enabled());
  EXPECT_FALSE(Mesh("Bricks")->enabled());

  // 50 asked with 10 left: 10 taken, and the finished mesh replaces the bricks.
  EXPECT_EQ(bricks->AddSteps(50, false), 10);
  EXPECT_TRUE(bricks->IsComplete());
  EXPECT_TRUE(Particles("Bricks").empty());
  EXPECT_TRUE(Mesh("Bricks")->enabled());
  EXPECT_FALSE(ParticleView("Bricks")->enabled());
  EXPECT_EQ(bricks->AddSteps(1, false), 0);
  EXPECT_EQ(bricks->AddSteps(-3, false), 0);
  EXPECT_EQ(bricks->Step(), 24);
}

TEST_F(BuildableTest, LoweringTheStepsHidesTheBricksAboveThem) {
  BuildableBricks* bricks = Get<BuildableBricks>("Bricks");
  Step();
  bricks->AddSteps(10, false);
  bricks->SetStep(3);
  EXPECT_EQ(bricks->Step(), 3);
  EXPECT_EQ(Particles("Bricks").size(), 3u);

  // From the finished mesh back to bricks.
  bricks->AddSteps(24, false);
  bricks->SetStep(4);
  EXPECT_EQ(Particles("Bricks").size(), 4u);
  EXPECT_FALSE(Mesh("Bricks")->enabled());
  EXPECT_TRUE(ParticleView("Bricks")->enabled());
}

TEST_F(BuildableTest, TheCatchUpClosesMoreOfAWiderGapEachFrameAndAtLeastOneStep) {
  BuildableBricks* wall = Get<BuildableBricks>("Wall");
  Frames(3);  // the smoothed frame time settles on 1/60 s
  EXPECT_EQ(wall->AddSteps(100, true), 100);
  EXPECT_EQ(wall->Step(), 100);
  std::vector<int> shown{static_cast<int>(Particles("Wall").size())};
  for (int frame = 0; frame < 300 && shown.back() < 100; ++frame) {
    Step();
    shown.push_back(static_cast<int>(Particles("Wall").size()));
  }
  ASSERT_EQ(shown.back(), 100);
  EXPECT_EQ(shown.front(), 3);  // round(100 × 1/60 × 1.618034) = round(2.7)
  std::vector<int> increments;
  for (size_t i = 1; i < shown.size(); ++i) increments.push_back(shown[i] - shown[i - 1]);
  EXPECT_GE(shown.size(), 30u);  // spread over frames, not shown at once
  for (size_t i = 0; i < increments.size(); ++i) {
    EXPECT_GE(increments[i], 1) << "frame " << i;
    if (i > 0) {
      EXPECT_LE(increments[i], increments[i - 1]) << "frame " << i;
    }
  }
  EXPECT_EQ(increments.back(), 1);
}

TEST_F(BuildableTest, ALongFrameNeverShowsMoreBricksThanBought) {
  BuildableBricks* bricks = Get<BuildableBricks>("Bricks");
  Step(2.f);  // the first frame sets the smoothed frame time: 2 s
  EXPECT_EQ(bricks->AddSteps(10, true), 10);
  EXPECT_EQ(Particles("Bricks").size(), 10u);  // round(2 × 10 × 1.618) would be 32
  Frames(5);
  EXPECT_EQ(Particles("Bricks").size(), 10u);
  EXPECT_FALSE(Mesh("Bricks")->enabled());
}

TEST_F(BuildableTest, FlyingBricksLandExactlyOnTheirCellsAndAnnounceTheNextCell) {
  BuildableBricks* bricks = Get<BuildableBricks>("Bricks");
  Frames(3);
  std::vector<std::pair<Data::Element*, Vector3>> landed;
  BuildableBricks::OnBrickAnimated().AddListener(
      [&](Data::Element* e, Vector3 at) { landed.emplace_back(e, at); });

  bricks->AddSteps(1, true);
  // It starts at the spawn offset (turned into the part's frame) plus an eighth of a brick.
  std::vector<engine::ParticleSystem::Particle> flying = Particles("Bricks");
  ASSERT_EQ(flying.size(), 1u);
  ExpectNear(flying[0].position, {0.25f, 2.25f, 0.125f});
  ASSERT_TRUE(StepUntil([&] { return !landed.empty(); }, 60));
  ExpectNear(Particles("Bricks")[0].position, {0, 0, 0});
  ExpectNear(Particles("Bricks")[0].velocity, {0, 0, 0});
  EXPECT_EQ(landed[0].first, Stone());
  ExpectNear(landed[0].second, Vector3(10, 0, 0) + bricks->IndexToPosition(1));

  // The rest, animated: the mesh comes once the last brick has landed.
  bricks->AddSteps(23, true);
  EXPECT_TRUE(StepUntil([&] { return Mesh("Bricks")->enabled(); }, 120));
  EXPECT_TRUE(Particles("Bricks").empty());
  EXPECT_FALSE(ParticleView("Bricks")->enabled());
}

TEST_F(BuildableTest, StepsLoweredDuringTheFlightLandOnlyTheBricksStillBought) {
  BuildableBricks* bricks = Get<BuildableBricks>("Bricks");
  Frames(3);
  bricks->AddSteps(24, true);
  // The last bricks are on their way (the flight that would bring the mesh among them).
  ASSERT_TRUE(StepUntil([&] { return Particles("Bricks").size() == 24u; }, 60));
  bricks->SetStep(4);
  Frames(60);  // every flight is over
  EXPECT_EQ(Particles("Bricks").size(), 4u);
  EXPECT_FALSE(Mesh("Bricks")->enabled());
  EXPECT_TRUE(ParticleView("Bricks")->enabled());
}

// --- Slice

TEST_F(BuildableTest, ASliceCutMovesToItsProgressAndTheFinishedPartGetsItsMaterialBack) {
  BuildableSlice* slice = Get<BuildableSlice>("Slice");
  auto* view = Get<engine::MeshRenderer>("Slice");
  Step();
  EXPECT_FALSE(view->enabled());
  EXPECT_EQ(view->sharedMaterial(), nullptr);

  slice->AddSteps(5, true);
  EXPECT_FLOAT_EQ(slice->CutTarget(), 0.f);
  EXPECT_FLOAT_EQ(slice->CutTolerance(), 0.008f);
  engine::Ref<engine::Material> cut(view->sharedMaterial());
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->shader()->name(), "Test/Slice");
  EXPECT_TRUE(view->enabled());
  EXPECT_EQ(cut->GetVector(BuildableSlice::propCutDirection), (engine::Vector4{0, 1, 0, 0}));
  EXPECT_EQ(cut->color(), (engine::Color{0.2f, 0.4f, 0.6f, 1}));  // the part's own colour

  std::vector<float> cuts{cut->GetFloat(BuildableSlice::propCut)};
  for (int frame = 0; frame < 200 && cuts.back() != 0.f; ++frame) {
    Step();
    cuts.push_back(cut->GetFloat(BuildableSlice::propCut));
  }
  ASSERT_EQ(cuts.back(), 0.f);  // snapped onto the target
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    EXPECT_GT(std::fabs(cuts[i]), 0.008f) << "frame " << i;  // it snaps at the first frame within tolerance
    EXPECT_LE(cuts[i], cuts[i + 1]);
  }
  EXPECT_EQ(view->sharedMaterial(), cut.get());  // half built: still cut

  slice->AddSteps(5, false);
  ASSERT_TRUE(StepUntil([&] { return view->sharedMaterial() != cut.get(); }, 200));
  EXPECT_EQ(view->sharedMaterial()->name(), "Solid");
  EXPECT_FALSE(cut);  // the temporary material is gone
  EXPECT_TRUE(view->enabled());
}

TEST_F(BuildableTest, ALongFrameMovesTheCutOntoItsTargetButNeverPast) {
  BuildableSlice* slice = Get<BuildableSlice>("Slice");
  auto* view = Get<engine::MeshRenderer>("Slice");
  Step(0.25f);
  slice->AddSteps(5, true);
  engine::Ref<engine::Material> cut(view->sharedMaterial());
  for (int frame = 0; frame < 5; ++frame) {
    Step(0.25f);
    const float value = cut->GetFloat(BuildableSlice::propCut);
    EXPECT_GE(value, -1.f) << "frame " << frame;
    EXPECT_LE(value, 0.f) << "frame " << frame;
  }
  EXPECT_EQ(cut->GetFloat(BuildableSlice::propCut), 0.f);
}

// A part whose object is inactive cannot run its cut: it shows its steps at once, and a cut stopped half
// way by a deactivation goes on once the object is active again.
TEST_F(BuildableTest, ASliceOnAnInactiveObjectShowsItsStepsAtOnceAndResumesWhenActive) {
  BuildableSlice* slice = Get<BuildableSlice>("Slice");
  auto* view = Get<engine::MeshRenderer>("Slice");
  Step();
  // Half way through a cut, the object goes away and comes back.
  slice->AddSteps(3, true);
  engine::Ref<engine::Material> cut(view->sharedMaterial());
  ASSERT_TRUE(cut);
  Frames(3);
  slice->gameObject()->SetActive(false);
  Frames(3);
  EXPECT_LT(cut->GetFloat(BuildableSlice::propCut), slice->CutTarget());
  slice->gameObject()->SetActive(true);
  ASSERT_TRUE(StepUntil([&] { return cut->GetFloat(BuildableSlice::propCut) == slice->CutTarget(); }, 200));

  // Steps that arrive while it is inactive show at once, up to its own material.
  slice->gameObject()->SetActive(false);
  slice->AddSteps(2, true);
  EXPECT_EQ(cut->GetFloat(BuildableSlice::propCut), slice->CutTarget());
  EXPECT_FLOAT_EQ(slice->CutTarget(), 0.f);
  slice->AddSteps(5, true);
  EXPECT_EQ(view->sharedMaterial()->name(), "Solid");
  Step();
  EXPECT_FALSE(cut);
}

TEST_F(BuildableTest, HidingASliceSwitchesItsRendererOffAndShowingItOnAgain) {
  BuildableSlice* slice = Get<BuildableSlice>("Slice");
  Step();
  slice->AddSteps(10, false);
  Frames(60);
  slice->SetVisible(false);
  EXPECT_FALSE(Get<engine::MeshRenderer>("Slice")->enabled());
  EXPECT_FALSE(slice->Visible());
  slice->SetVisible(true);
  EXPECT_TRUE(Get<engine::MeshRenderer>("Slice")->enabled());
}

TEST_F(BuildableTest, HiddenBricksSwapToTheHiddenMaterialOnMeshAndParticles) {
  BuildableBricks* bricks = Get<BuildableBricks>("Bricks");
  bricks->SetVisible(false);
  EXPECT_EQ(Mesh("Bricks")->sharedMaterial()->name(), "Hidden");
  EXPECT_EQ(ParticleView("Bricks")->sharedMaterial()->name(), "Hidden");
  bricks->SetVisible(true);  // opaque tint: the opaque solid material
  EXPECT_EQ(Mesh("Bricks")->sharedMaterial()->name(), "Solid");
  EXPECT_EQ(ParticleView("Bricks")->sharedMaterial()->name(), "Solid");
  // Both renderers carry the tint's shared block.
  EXPECT_EQ(Mesh("Bricks")->EffectiveColor(engine::Material::kColor), (engine::Color{0.2f, 0.4f, 0.6f, 1}));
}

// --- Animation

TEST_F(BuildableTest, AnAnimationPartPlaysOneSecondOfItsClipPerStep) {
  BuildableAnimation* rise = Get<BuildableAnimation>("Rise");
  engine::Transform* frame = rise->transform()->Find("Frame");
  Step();
  EXPECT_EQ(rise->StepsCount(), 12);  // a 12.7 s clip

  rise->AddSteps(5, false);
  EXPECT_NEAR(frame->localPosition().y, 5, 1e-4);
  Frames(3);
  EXPECT_NEAR(frame->localPosition().y, 5, 1e-4);  // a seek stands still

  rise->AddSteps(2, true);
  Frames(15);  // a quarter of a second: half way
  EXPECT_NEAR(frame->localPosition().y, 6, 0.1);
  Frames(20);  // past the step's half second: settled exactly on step 7
  EXPECT_NEAR(frame->localPosition().y, 7, 1e-4);
  Frames(10);
  EXPECT_NEAR(frame->localPosition().y, 7, 1e-4);

  rise->SetVisible(false);
  EXPECT_FALSE(frame->gameObject()->GetComponent<engine::MeshRenderer>()->enabled());
  ExpectNear(rise->GetBounds().center, {0, -5 + 7 + 0.5f, 0});
}

// --- Build dependencies

TEST_F(BuildableTest, DependenciesKnowWhoWaitsAndAreWalkedDepthFirstEachNodeOnce) {
  using mvtest::Parts;
  auto node = [](int id, const std::string& name, const std::string& dependOn) {
    std::string part = Parts::Slice(id, name, "Stone", 1, 1, {0, 0, 0});
    part.insert(part.rfind("]}"), R"(, {"type": "Gameplay.BuildDependency", "id": )" +
                                      std::to_string(id + 500) + R"(, "dependOn": [)" + dependOn + "]}");
    return part;
  };
  // B and D wait for A, C for B; E and F wait for each other.
  WriteScene("Graph", {node(10, "A", ""), node(20, "B", "510"), node(30, "C", "520"), node(40, "D", "510"),
                       node(50, "E", "560"), node(60, "F", "550")});
  engine::SceneManager::LoadScene("Scenes/Graph");
  Step();
  auto dep = [&](const std::string& name) { return Get<BuildDependency>(name); };
  BuildDependency *a = dep("A"), *b = dep("B"), *c = dep("C"), *d = dep("D");
  ASSERT_TRUE(a && b && c && d);
  EXPECT_EQ(a->DependecyOf(), (std::vector<BuildDependency*>{b, d}));
  EXPECT_EQ(BuildDependency::Enumerate({a}), (std::vector<BuildDependency*>{a, d, b, c}));
  EXPECT_EQ(BuildDependency::Enumerate({c, a}), (std::vector<BuildDependency*>{a, d, b, c}));
  EXPECT_EQ(b->EnumerateDependents(), (std::vector<BuildDependency*>{b, c}));

  EXPECT_TRUE(a->IsSatisfied());  // waits for nothing
  EXPECT_FALSE(a->IsSatisfying());
  EXPECT_FALSE(b->IsSatisfied());
  a->Buildable()->AddSteps(1, false);
  EXPECT_TRUE(a->IsSatisfying());
  EXPECT_TRUE(b->IsSatisfied());
  a->Buildable()->SetStep(0);
  EXPECT_TRUE(b->IsSatisfied());  // once satisfied, it stays
  EXPECT_FALSE(c->IsSatisfied());

  // A cycle in the authoring answers instead of recursing for ever.
  dep("E")->Buildable()->AddSteps(1, false);
  dep("F")->Buildable()->AddSteps(1, false);
  EXPECT_FALSE(dep("E")->IsSatisfied());

  c->ClearDependOn();
  EXPECT_TRUE(b->DependecyOf().empty());
  c->AddDependOn(a);
  c->AddDependOn(a);
  EXPECT_EQ(a->DependecyOf(), (std::vector<BuildDependency*>{b, d, c}));
  EXPECT_EQ(c->DependOn(), (std::vector<BuildDependency*>{a}));
}

}  // namespace
