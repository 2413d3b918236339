// The scene view: sky from the environment colours, renderer boxes shaded in their material colours and
// depth-tested, fog with distance, the camera's viewport, and what is not drawn (disabled renderers,
// boxes behind the camera).
#include "engine/draw/SceneView.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/draw/PngFile.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Screen.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

class SceneViewTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Screen::SetResolution(64, 48);
    camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->SetMainCamera(true);
    camera->transform()->SetPosition({0, 0, -10});
    sky = Material::Create(static_cast<Shader*>(nullptr));
    sky->SetColor("_Color1", {0.2f, 0.6f, 0.2f, 1});  // ground, at the bottom
    sky->SetColor("_Color2", {0.4f, 0.7f, 1.0f, 1});  // sky, at the top
    RenderSettings::SetSkybox(sky);
  }

  Renderer* Box(const char* name, Vector3 centre, Vector3 size, Color color) {
    auto* r = GameObject::Create(name)->AddComponent<Renderer>();
    r->transform()->SetPosition(centre);
    r->SetLocalBounds(Bounds({}, size));
    Material* m = Material::Create(static_cast<Shader*>(nullptr));
    m->SetColor(color);
    r->SetSharedMaterial(m);
    return r;
  }

  RgbaImage Draw() {
    RgbaImage img(64, 48);
    SceneView::Draw(*camera, img, depth);
    return img;
  }

  Camera* camera = nullptr;
  Material* sky = nullptr;
  DepthBuffer depth;
};

bool Reddish(Rgba8 p) { return p.r > 100 && p.g < 40 && p.b < 40; }
bool Bluish(Rgba8 p) { return p.b > 100 && p.r < 40 && p.g < 40; }

}  // namespace

TEST_F(SceneViewTest, SkyRunsFromGroundToSkyColourBehindShadedBoxes) {
  Box("Red", {0, 0, 0}, {2, 2, 2}, {1, 0, 0, 1});
  RgbaImage img = Draw();
  EXPECT_TRUE(Reddish(img.At(32, 24)));
  // The box's front face is lit less than full: the material colour times the light.
  EXPECT_LT(img.At(32, 24).r, 255);
  Rgba8 top = img.At(2, 0), bottom = img.At(2, 47);
  EXPECT_NEAR(top.b, 255, 8);
  EXPECT_NEAR(bottom.g, 153, 8);
  EXPECT_GT(bottom.g, top.g - 30);
  EXPECT_LT(bottom.b, top.b);
  // Without a skybox the camera's background colour fills the view.
  RenderSettings::SetSkybox(nullptr);
  camera->SetBackgroundColor({0, 0, 0.5f, 1});
  EXPECT_EQ(Draw().At(2, 2), (Rgba8{0, 0, 128, 255}));
}

TEST_F(SceneViewTest, NearerBoxesHideFartherOnesWhateverTheirOrder) {
  for (bool nearFirst : {true, false}) {
    Renderer* a = nullptr;
    Renderer* b = nullptr;
    if (nearFirst) a = Box("Near", {0, 0, -3}, {1, 1, 1}, {0, 0, 1, 1});
    b = Box("Far", {0, 0, 0}, {4, 4, 4}, {1, 0, 0, 1});
    if (!nearFirst) a = Box("Near", {0, 0, -3}, {1, 1, 1}, {0, 0, 1, 1});
    RgbaImage img = Draw();
    EXPECT_TRUE(Bluish(img.At(32, 24))) << nearFirst;
    EXPECT_TRUE(Reddish(img.At(32 + 7, 24))) << nearFirst;
    DestroyImmediate(a->gameObject());
    DestroyImmediate(b->gameObject());
  }
}

TEST_F(SceneViewTest, FogFadesDistantBoxesAndHiddenOrBehindBoxesAreNotDrawn) {
  Box("Red", {0, 0, 0}, {2, 2, 2}, {1, 0, 0, 1});
  Rgba8 clear = Draw().At(32, 24);
  RenderSettings::SetFog(true);
  RenderSettings::SetFogColor({1, 1, 1, 1});
  camera->transform()->SetPosition({0, 0, -150});
  camera->SetFieldOfView(2);  // the same size on screen, half way into the fog
  Rgba8 fogged = Draw().At(32, 24);
  EXPECT_GT(fogged.g, clear.g + 60);
  EXPECT_GT(fogged.b, clear.b + 60);

  RenderSettings::SetFog(false);
  camera->transform()->SetPosition({0, 0, -10});
  camera->SetFieldOfView(60);
  Renderer* hidden = Box("Hidden", {0, 0, -5}, {1, 1, 1}, {0, 0, 1, 1});
  hidden->SetEnabled(false);
  Box("Behind", {0, 0, -20}, {50, 50, 1}, {0, 0, 1, 1});
  EXPECT_TRUE(Reddish(Draw().At(32, 24)));
  // A long box beside the camera that reaches behind it is cut at the near plane: its near end runs off
  // the right edge, and nothing of it folds over to the left.
  Box("Beside", {1.5f, 0, -5}, {1, 1, 10.2f}, {0, 0, 1, 1});
  RgbaImage img = Draw();
  EXPECT_TRUE(Bluish(img.At(63, 24)));
  for (int x = 0; x < 28; ++x) EXPECT_FALSE(Bluish(img.At(x, 24))) << x;
}

TEST_F(SceneViewTest, TheCameraDrawsOnlyItsViewport) {
  Box("Red", {0, 0, 0}, {2, 2, 2}, {1, 0, 0, 1});
  camera->SetRect({0.5f, 0, 0.5f, 1});  // the right half
  RgbaImage img(64, 48, {7, 7, 7, 255});
  SceneView::Draw(*camera, img, depth);
  EXPECT_EQ(img.At(10, 24), (Rgba8{7, 7, 7, 255}));
  EXPECT_TRUE(Reddish(img.At(48, 24)));
  RgbaImage empty;
  SceneView::Draw(*camera, empty, depth);  // nothing to draw into: nothing happens
}

TEST_F(SceneViewTest, AMainTextureCoversTheBoxAndItsOffsetMovesIt) {
  RgbaImage stripes(2, 2);
  stripes.At(0, 0) = stripes.At(1, 0) = {255, 0, 0, 255};  // the top row
  stripes.At(0, 1) = stripes.At(1, 1) = {0, 0, 255, 255};
  std::filesystem::create_directories(assetsDir / "Resources/Test");
  ASSERT_TRUE(PngFile::Write((assetsDir / "Resources/Test/Stripes.png").string(), stripes));
  Renderer* box = Box("Screen", {0, 0, 0}, {2, 2, 2}, {1, 1, 1, 1});
  box->sharedMaterial()->SetMainTexture(Resources::Load<NamedAsset>("Test/Stripes"));
  RgbaImage img = Draw();
  EXPECT_TRUE(Reddish(img.At(32, 21)));
  EXPECT_TRUE(Bluish(img.At(32, 27)));
  // Half a texture up: the tiled picture shows its lower half on top.
  box->sharedMaterial()->SetMainTextureOffset({0, 0.5f});
  img = Draw();
  EXPECT_TRUE(Bluish(img.At(32, 21)));
  EXPECT_TRUE(Reddish(img.At(32, 27)));
  // A renderer's own placement over its material's, and an offset of whole turns is no offset at all.
  MaterialPropertyBlock block;
  block.SetVector(Material::PlacementName(Material::kMainTexture), {1, 1, 0, 3});
  box->SetPropertyBlock(block);
  EXPECT_TRUE(Reddish(Draw().At(32, 21)));
}
