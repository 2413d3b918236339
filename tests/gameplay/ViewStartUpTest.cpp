// The view in the real game scene: the start-up initialises the camera, look-through and environment
// services with their listeners once, the camera focuses the current building, and moving the focus down
// the tower loads the older buildings through the start-up's loader.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/RenderSettings.h"
#include "gameplay/BuildingFinalization.h"
#include "gameplay/EnvironmentController.h"
#include "gameplay/FXManager.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/ObscureController.h"
#include "tests/gameplay/TowerWorld.h"

using Gameplay::Building;
using Gameplay::GameplayCamera;
using Gameplay::GameplayController;

namespace {

class ViewStartUpTest : public mvtest::GameWorld {};

TEST_F(ViewStartUpTest, TheStartUpInitialisesTheViewServicesOnTheCurrentBuilding) {
  Own(CatalogueNames(3));
  // Its own colours show once its background-colours decoration (place 2) is owned.
  std::ofstream(dataDir / (CatalogueNames(3)[2] + ".slot"), std::ios::binary)
      << R"({"version": 7, "decorBits": 4})";
  GameplayController* c = StartGame();
  ASSERT_TRUE(StepUntil([&] { return Initialized(c); }, 900));
  for (const char* line :
       {"Initializing GameplayCamera", "Initializing ObscureController", "Initializing EnvironmentController",
        "Gameplay.EnvironmentController is initialized"})
    EXPECT_EQ(LogCount(engine::LogLevel::Info, line), 1) << line;
  // The game scene's own objects, not made from scratch.
  for (const char* name : {"GameplayCamera", "ObscureController", "EnvironmentController", "FXManager"})
    EXPECT_EQ(LogCount(std::string(name) + " instanced"), 0) << name;

  GameplayCamera* camera = GameplayCamera::Instance();
  Building* current = c->CurrentBuilding();
  ASSERT_TRUE(camera && current);
  EXPECT_TRUE(camera->enabled());
  EXPECT_EQ(camera->FocusedBuilding(), current);
  EXPECT_NEAR(camera->VerticalPosition(), current->Bounds().center.y, 1e-3);
  EXPECT_EQ(Gameplay::ObscureController::Instance()->FocusedBuilding(), current);
  EXPECT_EQ(engine::Camera::main(), camera->Camera());

  const Common::EnvironmentInfo& colours = Data::Buildings::Instance()->Find(current->Name())->Environment();
  Frames(30);
  EXPECT_EQ(engine::RenderSettings::fogColor(), colours.GroundColor);
  EXPECT_EQ(Gameplay::EnvironmentController::Instance()->Environment(), colours);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, ""), 0);
}

TEST_F(ViewStartUpTest, InitAgainAttachesNoSecondListener) {
  GameplayController* c = StartGame();
  ASSERT_TRUE(StepUntil([&] { return Initialized(c); }, 900));
  GameplayCamera* camera = GameplayCamera::Instance();
  const size_t buildingsListeners = c->OnBuildingsSetChanged.ListenerCount();
  const size_t focusListeners = camera->OnBuildingFocused.ListenerCount();
  camera->Init(c);
  Gameplay::ObscureController::Instance()->Init(c, camera);
  Gameplay::EnvironmentController::Instance()->Init(camera);
  Gameplay::FXManager::Instance()->Init();
  EXPECT_EQ(c->OnBuildingsSetChanged.ListenerCount(), buildingsListeners);
  EXPECT_EQ(camera->OnBuildingFocused.ListenerCount(), focusListeners);
}

TEST_F(ViewStartUpTest, MovingTheFocusDownTheTowerLoadsTheOlderBuildings) {
  const std::vector<std::string> owned = CatalogueNames(12);
  Own(owned);
  GameplayController* c = StartGame();
  ASSERT_TRUE(StepUntil([&] { return Initialized(c); }, 1200));
  EXPECT_EQ(c->Buildings().size(), 10u);
  GameplayCamera* camera = GameplayCamera::Instance();
  Building* lowest = c->GetBuilding(owned[2]);
  ASSERT_NE(lowest, nullptr);

  // Down to the lowest loaded building: the one below it loads and the range grows to take it in.
  camera->SetVerticalPosition(lowest->Bounds().min().y + 0.5f);
  EXPECT_EQ(camera->FocusedBuilding(), lowest);
  ASSERT_TRUE(StepUntil([&] { return c->GetBuilding(owned[1]) != nullptr; }, 300));
  Building* next = c->GetBuilding(owned[1]);
  Frames(2);
  EXPECT_LT(camera->VerticalRange().x, next->Bounds().min().y);
  camera->SetVerticalPosition(next->Bounds().min().y + 0.5f);
  ASSERT_TRUE(StepUntil([&] { return c->GetBuilding(owned[0]) != nullptr; }, 300));
  EXPECT_EQ(c->Buildings().size(), 12u);
}

TEST_F(ViewStartUpTest, ConstructionSteersTheCameraTowardTheBuiltPart) {
  GameplayController* c = StartGame();
  ASSERT_TRUE(StepUntil([&] { return Initialized(c); }, 900));
  GameplayCamera* camera = GameplayCamera::Instance();
  Building* current = c->CurrentBuilding();
  Data::Element* first = current->Elements().front();
  camera->SetVerticalPosition(current->Bounds().max().y);
  ASSERT_EQ(current->AddSteps(first, 1, true, true), 1);
  EXPECT_LT(camera->VerticalSpeed(), 0);  // the first part lies at the foot: the camera heads down

  camera->SetFollowBuildingProgress(false);
  camera->SetVerticalSpeed(0);
  current->AddSteps(first, 1, true, true);
  EXPECT_EQ(camera->VerticalSpeed(), 0.f);
}

}  // namespace

namespace {

// The committed view content: the completion show's template with its clip, and the step effect pool.
TEST_F(ViewStartUpTest, TheCommittedShowAndStepEffectPlayInTheGameScene) {
  GameplayController* c = StartGame();
  ASSERT_TRUE(StepUntil([&] { return Initialized(c); }, 900));
  GameplayCamera* camera = GameplayCamera::Instance();
  Building* current = c->CurrentBuilding();
  camera->SetVerticalPosition(current->Bounds().min().y);

  Gameplay::BuildingFinalization* show = Gameplay::BuildingFinalization::Instance();
  ASSERT_NE(show, nullptr);
  EXPECT_EQ(LogCount("BuildingFinalization instanced from resource."), 1);
  show->Init(current);
  Frames(180);  // three seconds into the show: up beyond the top, turning round the building
  EXPECT_GT(camera->VerticalPosition(), current->Bounds().max().y);
  EXPECT_GT(std::fabs(camera->Rotation()), 10.f);

  Gameplay::FXManager* fx = Gameplay::FXManager::Instance();
  fx->SpawnStep({1, 2, 3});
  Gameplay::FXManager::ParticlesPool* pool = fx->StepPool();
  ASSERT_NE(pool, nullptr);
  ASSERT_EQ(pool->Actives().size(), 1u);
  Step();  // the burst is born in the frame's particle step
  EXPECT_GT(pool->Actives().front()->Item->particleCount(), 0);
  Frames(60);
  EXPECT_TRUE(pool->Actives().empty());
  EXPECT_EQ(LogCount(engine::LogLevel::Error, ""), 0);
}

}  // namespace
