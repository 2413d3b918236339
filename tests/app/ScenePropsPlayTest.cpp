// The props of the building scenes as a player sees them: two pictures of the scene under the interface, half
// a second apart, differ where the first building's light chain runs, and are the same where no prop moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "app/ScriptedPlayer.h"
#include "engine/draw/FontFace.h"
#include "engine/draw/PngFile.h"
#include "engine/draw/Rasterizer.h"
#include "engine/draw/SceneView.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Screen.h"
#include "gameplay/Building.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/GameplayController.h"
#include "gameplay/InRowLightSwitcher.h"
#include "tests/app/GamePlayWorld.h"

namespace {

using engine::RgbaImage;

class ScenePropsPlayTest : public mvtest::GamePlayWorld {
 protected:
  ScenePropsPlayTest() : GamePlayWorld(false) {}
  void SetUp() override {
    GamePlayWorld::SetUp();
    engine::Screen::SetResolution(270, 480);
    engine::FontFiles::InstallAsDefault();
    shots = std::filesystem::path(MV_BINARY_DIR) / "props-screens";
    std::filesystem::create_directories(shots);
  }
  // The pixel box (rows from the top) around what a renderer's world box covers on the screen.
  static engine::PixelRect OnScreen(const engine::Camera& camera, const engine::Renderer& r, int height) {
    const engine::Bounds b = r.bounds();
    const engine::Vector3 mn = b.min(), mx = b.max();
    engine::PixelRect box{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (int k = 0; k < 8; ++k) {
      const engine::Vector3 s =
          camera.WorldToScreenPoint({k & 1 ? mx.x : mn.x, k & 2 ? mx.y : mn.y, k & 4 ? mx.z : mn.z});
      const int x = static_cast<int>(s.x), y = height - 1 - static_cast<int>(s.y);
      box = {std::min(box.xMin, x), std::min(box.yMin, y), std::max(box.xMax, x + 1),
             std::max(box.yMax, y + 1)};
    }
    return box;
  }
  // The scene alone, as the camera draws it under the interface: the header and the quest cards over the
  // top of the tower have their own moving parts.
  static RgbaImage RenderScene(const engine::Camera& camera) {
    RgbaImage screen(engine::Screen::width(), engine::Screen::height(), {0, 0, 0, 255});
    engine::DepthBuffer depth;
    engine::SceneView::Draw(camera, screen, depth);
    return screen;
  }
  static int Differing(const RgbaImage& a, const RgbaImage& b, engine::PixelRect area) {
    area = area.Intersect(engine::PixelRect::Of(a));
    int n = 0;
    for (int y = area.yMin; y < area.yMax; ++y)
      for (int x = area.xMin; x < area.xMax; ++x) n += a.At(x, y) != b.At(x, y);
    return n;
  }
  std::filesystem::path shots;
};

TEST_F(ScenePropsPlayTest, TheLightChainRunsAndTheSceneAroundItStandsStill) {
  App::ScriptedPlayer player({1.f / 60, shots.string()});
  ASSERT_TRUE(Start(player));
  ASSERT_TRUE(CloseDialogs(player));
  auto* gameplay = Gameplay::GameplayController::Instance();
  ASSERT_NE(gameplay, nullptr);
  Gameplay::Building* building = gameplay->CurrentBuilding();
  ASSERT_NE(building, nullptr);
  auto* chain = building->GetComponentInChildren<Gameplay::InRowLightSwitcher>();
  ASSERT_NE(chain, nullptr);
  ASSERT_TRUE(chain->IsBlinking());
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);

  ASSERT_TRUE(Play(player, "wait 2s"));  // the counters settled
  // The view held still: the camera's slow idle turn would move every pixel of the scene.
  auto* view = Gameplay::GameplayCamera::Instance();
  ASSERT_NE(view, nullptr);
  view->SetEnabled(false);
  const RgbaImage before = RenderScene(*camera);
  ASSERT_TRUE(Play(player, "wait 500ms"));
  const RgbaImage after = RenderScene(*camera);
  engine::PngFile::Write((shots / "props-before.png").string(), before);
  engine::PngFile::Write((shots / "props-after.png").string(), after);

  engine::PixelRect lights{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
  for (auto* light : chain->GetComponentsInChildren<engine::MeshRenderer>()) {
    const engine::PixelRect r = OnScreen(*camera, *light, before.height());
    lights = {std::min(lights.xMin, r.xMin), std::min(lights.yMin, r.yMin), std::max(lights.xMax, r.xMax),
              std::max(lights.yMax, r.yMax)};
  }
  ASSERT_FALSE(lights.Intersect(engine::PixelRect::Of(before)).empty());
  EXPECT_GT(Differing(before, after, lights), 20);
  // Below the chain the building's walls show, with nothing on them that moves: not one pixel changed.
  const engine::PixelRect walls =
      OnScreen(*camera, *building->GetComponentInChildren<engine::MeshRenderer>(), before.height());
  const engine::PixelRect still =
      engine::PixelRect{walls.xMin, lights.yMax + 2, walls.xMax, lights.yMax + 50}.Intersect(
          engine::PixelRect::Of(before));
  ASSERT_FALSE(still.empty());
  std::set<uint32_t> colours;
  for (int y = still.yMin; y < still.yMax; ++y)
    for (int x = still.xMin; x < still.xMax; ++x) {
      const engine::Rgba8 p = before.At(x, y);
      colours.insert(uint32_t{p.r} << 16 | uint32_t{p.g} << 8 | p.b);
    }
  EXPECT_GT(colours.size(), 3u);  // the scene, not an even sky
  EXPECT_EQ(Differing(before, after, still), 0);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, ""), 0);
}

}  // namespace
