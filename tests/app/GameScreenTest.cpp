// The game's own screen after loading, drawn as a player would see it on a small phone: the first building
// of the tower, half built, in its element colours. Until the game scene has
// its own camera, the test stands one where the gameplay camera looks from: in front of the building,
// slightly above.
#include <gtest/gtest.h>

#include "engine/draw/FontFace.h"
#include "engine/draw/FrameRenderer.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"
#include "gameplay/GameplayController.h"
#include "tests/gameplay/TowerWorld.h"
#include "tests/support/GoldenImage.h"

using namespace engine;

namespace {
class GameScreenTest : public mvtest::GameWorld {};
}  // namespace

TEST_F(GameScreenTest, AfterLoadingTheFirstBuildingStandsInItsColours) {
  Screen::SetResolution(270, 480);
  FontFiles::InstallAsDefault();
  Gameplay::GameplayController* c = StartGame();
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(StepUntil([&] { return Initialized(c); }, 900));
  Gameplay::Building* first = c->GetBuilding(CatalogueNames(1)[0]);
  ASSERT_NE(first, nullptr);
  // Half of its steps bought, without the step animation, so that its parts stand in the picture.
  ASSERT_GT(first->AddSteps(first->StepsCount() / 2, false, true), 0);
  Bounds b = first->Bounds();
  Camera* camera = Camera::main();
  if (!camera) {
    camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
    camera->SetMainCamera(true);
    float distance = std::max(b.size().y, b.size().x) * 1.6f + 5;
    camera->transform()->SetPosition(b.center + Vector3{0, b.size().y * 0.2f, -distance});
  }
  Step();
  RgbaImage img = FrameRenderer::RenderScreen();
  // When the scene gains its camera or screens, rewrite this golden with MV_UPDATE_GOLDEN=1 and look at it.
  EXPECT_TRUE(mvtest::MatchesGolden(img, "game-after-loading"));
  // At the building's place, above the menu panel, the picture shows the building, not the sky.
  Vector3 s = camera->WorldToScreenPoint(b.center);
  ASSERT_GT(s.z, 0);
  int x = static_cast<int>(s.x), y = img.height() - 1 - static_cast<int>(s.y);
  ASSERT_TRUE(img.Contains(x, y));
  // The sky at the left edge, between the header and the menu panel.
  Rgba8 at = img.At(x, y), sky = img.At(2, img.height() * 3 / 10);
  EXPECT_NE(at, sky);
  EXPECT_GT(std::abs(at.r - sky.r) + std::abs(at.g - sky.g) + std::abs(at.b - sky.b), 60);
}
