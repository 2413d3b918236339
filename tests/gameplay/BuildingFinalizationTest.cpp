// The completion show and the destroyer over deterministic frames: the show's clip steering the camera
// toward a height beyond the top without overshooting on a long frame, harmless on a flat building, gone
// once a new building is owned; the destroyer scattering the unbuilt parts and putting them back.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "gameplay/BuildingDestroyer.h"
#include "gameplay/BuildingFinalization.h"
#include "tests/gameplay/ViewWorld.h"

using engine::Vector3;
using Gameplay::Buildable;
using Gameplay::Building;
using Gameplay::BuildingDestroyer;
using Gameplay::BuildingFinalization;

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class BuildingFinalizationTest : public mvtest::ViewWorld {
 protected:
  void SetUp() override {
    ViewWorld::SetUp();
    // The show's clip holds the altitude at 1.2 and the turn at 45 degrees a second for ten seconds.
    WriteAsset("Resources/Test/Show.json", R"({"type": "Engine.AnimationClip", "length": 10, "curves": [
        {"path": "", "type": "Gameplay.BuildingFinalization", "property": "cameraAltitudeNormalized",
         "curve": {"keys": [{"time": 0, "value": 1.2}, {"time": 10, "value": 1.2}]}},
        {"path": "", "type": "Gameplay.BuildingFinalization", "property": "cameraRotationSpeed",
         "curve": {"keys": [{"time": 0, "value": 45}, {"time": 10, "value": 45}]}}]})");
    WriteAsset("Resources/Gameplay/BuildingFinalization.json",
               R"({"gameObject": {"name": "BuildingFinalization", "id": 1, "components": [
          {"type": "Gameplay.BuildingFinalization", "id": 2},
          {"type": "Engine.Animation", "id": 3, "clip": "Test/Show", "playAutomatically": true}]}})");
    ReadyProgress();
    camera = Camera();
    camera->SetVerticalPosition(0);
  }
  Building* Box(const std::string& name, float height) {
    WriteBox(name, height);
    Building* b = LoadBuilding(name);
    b->MoveTo({5, 0, 0}, -1);
    return b;
  }
  Gameplay::GameplayCamera* camera = nullptr;
};

TEST_F(BuildingFinalizationTest, AnAltitudeOf1Point2AimsAFifthOfTheHeightAboveTheTop) {
  Building* b = Box("granary", 2);
  BuildingFinalization* show = BuildingFinalization::Instance();
  show->Init(b);
  EXPECT_EQ(show->transform()->position(), Vector3(5, 0, 0));  // the bounds' bottom centre
  Step();
  EXPECT_FLOAT_EQ(show->TargetAltitude(), 2.4f);
  // About 38 % of the gap in the first frame, then the camera settles on the target.
  EXPECT_NEAR(camera->VerticalPosition(), 2.4f * BuildingFinalization::kCatchUp, 0.02);
  EXPECT_NEAR(camera->Rotation(), 45.f / 60, 1e-3);
  Frames(120);
  EXPECT_NEAR(camera->VerticalPosition(), 2.4f, 0.02);
}

TEST_F(BuildingFinalizationTest, ALongFrameDoesNotThrowTheCameraPastTheTarget) {
  Building* b = Box("granary", 10);
  BuildingFinalization::Instance()->Init(b);
  Step();
  const float before = camera->VerticalPosition();
  Step(1.f);  // the smoothed frame time is still near 1/60 s
  EXPECT_GT(camera->VerticalPosition(), before);
  EXPECT_LE(camera->VerticalPosition(), 12.f);
}

TEST_F(BuildingFinalizationTest, AFlatBuildingOrNoneMovesNothingToNaN) {
  Building* flat = Box("granary", 0);
  BuildingFinalization* show = BuildingFinalization::Instance();
  show->Init(flat);
  Frames(30);
  EXPECT_NEAR(camera->VerticalPosition(), 0, 0.01);
  EXPECT_TRUE(std::isfinite(camera->Rotation()));
  show->Init(nullptr);
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "[BuildingFinalization] no building bounds"), 1);
  EXPECT_TRUE(Finite(show->transform()->position()));
}

TEST_F(BuildingFinalizationTest, TheShowEndsWhenANewBuildingIsOwned) {
  const engine::Ref<BuildingFinalization> show(BuildingFinalization::Instance());
  show->Init(Box("granary", 10));
  Step();
  Data::Progress::Instance()->OwnBuilding("granary");
  Step();
  EXPECT_FALSE(show);
}

// --- The destroyer

// towerbase: Stone is a 3-step slice A and a 2-brick part B, Wood a 4-step slice C beside it.
class BuildingDestroyerTest : public mvtest::ViewWorld {
 protected:
  void SetUp() override {
    ViewWorld::SetUp();
    using mvtest::Parts;
    WriteScene("Buildings/towerbase",
               {Parts::Building("towerbase", {{"Stone", {10, 20}}, {"Wood", {30}}}, {0, 2, 0}, {4, 4, 4},
                                {Parts::Slice(10, "A", "Stone", 3, 1, {0, 0.5f, 0}),
                                 Parts::Bricks(20, "B", "Stone", {2, 1, 1}, {1, 1.5f, 0}, {2, 1, 1}, 0),
                                 Parts::Slice(30, "C", "Wood", 4, 1, {3, 2.5f, 0})})});
    ReadyProgress();
    tower = LoadBuilding("towerbase");
    Step();
  }
  Building* tower = nullptr;
};

TEST_F(BuildingDestroyerTest, UnbuiltPartsFlyAwayAndComeBackExactlyAsTheyWere) {
  tower->AddSteps(Stone(), 3, false, false);  // A is built: it stays where it is
  auto* destroyer = tower->gameObject()->AddComponent<BuildingDestroyer>();
  EXPECT_EQ(destroyer->RecordedCount(), 2);
  EXPECT_EQ(destroyer->Physics(Part<Buildable>(tower, "A")), nullptr);

  engine::Transform* c = Part<Buildable>(tower, "C")->transform();
  const Vector3 position = c->localPosition();
  const engine::Quaternion rotation = c->localRotation();
  const Vector3 scale = c->localScale();
  int finished = 0;
  destroyer->Destruct({0, 0, 0}, 20, [&] { finished++; });
  Frames(10);
  EXPECT_GT(Vector3::Distance(c->localPosition(), position), 0.5f);
  EXPECT_TRUE(Finite(c->localPosition()));
  ASSERT_TRUE(StepUntil([&] { return finished > 0; }, 200));
  EXPECT_EQ(c->localPosition(), position);
  EXPECT_EQ(c->localRotation(), rotation);
  EXPECT_EQ(c->localScale(), scale);
  Step();
  EXPECT_EQ(tower->GetComponent<BuildingDestroyer>(), nullptr);  // one destruction only
  Frames(10);
  EXPECT_EQ(finished, 1);
}

TEST_F(BuildingDestroyerTest, AFullyBuiltBuildingFinishesAfterOneFrame) {
  tower->AddSteps(100, false, false);
  ASSERT_TRUE(tower->IsComplete());
  auto* destroyer = tower->gameObject()->AddComponent<BuildingDestroyer>();
  EXPECT_EQ(destroyer->RecordedCount(), 0);
  int finished = 0;
  destroyer->Destruct({0, 0, 0}, 20, [&] { finished++; });
  EXPECT_EQ(finished, 0);
  Step();
  EXPECT_EQ(finished, 1);
}

TEST_F(BuildingDestroyerTest, APartCentredOnTheBlastPointStaysFiniteAndAnObjectWithoutBuildingGetsNone) {
  auto* destroyer = tower->gameObject()->AddComponent<BuildingDestroyer>();
  engine::Transform* c = Part<Buildable>(tower, "C")->transform();
  destroyer->Destruct(Part<Buildable>(tower, "C")->GetBounds().center, 20, {});
  for (int i = 0; i < 10; ++i) {
    Step();
    EXPECT_TRUE(Finite(c->position()));
    const engine::Quaternion q = c->rotation();
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-3);
  }

  auto* loose = engine::GameObject::Create("Loose")->AddComponent<BuildingDestroyer>();
  const engine::Ref<BuildingDestroyer> ref(loose);
  Step();
  EXPECT_FALSE(ref);
}

}  // namespace
