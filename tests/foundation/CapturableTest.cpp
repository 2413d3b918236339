// Camera captures and 3D click targets: a capture draws its camera into a texture of the asked size and
// gives the camera back when disposed; captures that cannot be made fail with a log line; targets are hit
// inside their grown renderer box or within their radius at their own depth, through the event system.
#include "foundation/Capturable.h"

#include <gtest/gtest.h>

#include "engine/draw/FrameRenderer.h"
#include "engine/render/Material.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Screen.h"
#include "foundation/SimpleRaycaster.h"
#include "tests/support/ScreenTest.h"

using namespace engine;
using Common::Capturable;
using Common::SimpleRaycaster;
using Common::SimpleRaycastTarget;

namespace {

class Clicks : public Behaviour, public IPointerClickHandler {
  MV_OBJECT(Clicks, Behaviour, "Tests.Clicks")
 public:
  int count = 0;
  void OnPointerClick(PointerEventData&) override { ++count; }
};

class CaptureTest : public mvtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    RegisterType<Clicks>();
    auto* go = GameObject::Create("SceneCamera");
    camera = go->AddComponent<Camera>();
    camera->SetMainCamera(true);
    camera->transform()->SetPosition({0, 0, -10});
    camera->SetBackgroundColor({0, 0, 0, 1});
  }
  Renderer* RedBox(Vector3 at, Vector3 size) {
    auto* r = GameObject::Create("Box")->AddComponent<Renderer>();
    r->transform()->SetPosition(at);
    r->SetLocalBounds(Bounds({}, size));
    Material* m = Material::Create(static_cast<Shader*>(nullptr));
    m->SetColor({1, 0, 0, 1});
    r->SetSharedMaterial(m);
    return r;
  }
  Capturable* MakeCapturable() {
    auto* go = GameObject::Create("Capturable");
    go->SetActive(false);
    auto* c = go->AddComponent<Capturable>();
    c->SetCamera(camera);
    go->SetActive(true);  // Awake now, with its camera set
    return c;
  }
  Vector2 ScreenOf(Vector3 world) {
    Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  Camera* camera = nullptr;
};

}  // namespace

TEST_F(CaptureTest, ACaptureDrawsItsCameraIntoATextureUntilDisposed) {
  RedBox({0, 0, 0}, {4, 4, 4});
  Capturable* c = MakeCapturable();
  EXPECT_FALSE(camera->enabled());  // kept off until a capture uses it
  auto capture = c->GetCapture(Vector2Int{32, 24});
  RenderTexture* texture = capture->Texture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 32);
  EXPECT_EQ(texture->height(), 24);
  EXPECT_EQ(texture->depth(), 16);
  EXPECT_EQ(camera->targetTexture(), texture);
  EXPECT_TRUE(camera->enabled());
  FrameRenderer::RenderScreen();
  Color middle = texture->GetPixel(16, 12), corner = texture->GetPixel(0, 0);
  EXPECT_GT(middle.r, 0.4f);
  EXPECT_LT(middle.g, 0.1f);
  EXPECT_EQ(corner, (Color{0, 0, 0, 1}));
  Ref<RenderTexture> ref(texture);
  capture->Dispose();
  EXPECT_FALSE(camera->enabled());
  EXPECT_EQ(camera->targetTexture(), nullptr);
  Step(frame);
  EXPECT_FALSE(ref);   // destroyed
  capture->Dispose();  // a second time changes nothing
}

TEST_F(CaptureTest, ACameraWithItsOwnTargetIsLeftAlone) {
  Capturable* c = MakeCapturable();
  RenderTexture* own = RenderTexture::Create(8, 8);
  camera->SetTargetTexture(own);
  camera->SetEnabled(true);
  auto capture = c->GetCapture(Vector2Int{16, 16});
  EXPECT_EQ(capture->Texture(), nullptr);
  capture->Dispose();
  EXPECT_EQ(camera->targetTexture(), own);
  EXPECT_TRUE(camera->enabled());
}

TEST_F(CaptureTest, CapturesThatCannotBeMadeFailWithALogLine) {
  Capturable* c = MakeCapturable();
  for (Vector2Int size : {Vector2Int{0, 10}, Vector2Int{10, 0}, Vector2Int{-5, 5}}) {
    auto capture = c->GetCapture(size);
    EXPECT_EQ(capture->Texture(), nullptr);
    EXPECT_EQ(camera->targetTexture(), nullptr);
    EXPECT_FALSE(camera->enabled());
  }
  EXPECT_EQ(LogCount(LogLevel::Error, "Capturable: cannot capture SceneCamera"), 3);
  Capturable* none = GameObject::Create("NoCamera")->AddComponent<Capturable>();
  EXPECT_EQ(none->GetCapture(Vector2Int{8, 8})->Texture(), nullptr);
  EXPECT_EQ(LogCount(LogLevel::Error, "Capturable: there is no camera to capture"), 1);
  // Sized from a UI rectangle: 100 × 50 units on the overlay canvas at half resolution.
  auto* rect = AddRect("Preview", {10, 10, 100, 50});
  auto sized = c->GetCapture(rect, 0.5f);
  ASSERT_NE(sized->Texture(), nullptr);
  EXPECT_EQ(sized->Texture()->width(), 50);
  EXPECT_EQ(sized->Texture()->height(), 25);
}

TEST_F(CaptureTest, TargetsAreHitWithinTheirRadiusOrGrownBoxAtTheirDepth) {
  auto* root = GameObject::Create("World");
  auto* raycaster = root->AddComponent<SimpleRaycaster>();
  EXPECT_EQ(raycaster->raycastCamera(), nullptr);
  auto* dotGo = GameObject::Create("Dot");
  dotGo->transform()->SetParent(root->transform());
  dotGo->transform()->SetPosition({-3, 0, 5});
  dotGo->AddComponent<SimpleRaycastTarget>();
  Renderer* box = RedBox({3, 0, 0}, {2, 2, 2});
  box->transform()->SetParent(root->transform());
  auto* boxTarget = box->gameObject()->AddComponent<SimpleRaycastTarget>();
  boxTarget->SetRenderer(box);
  EXPECT_EQ(raycaster->targets().size(), 2u);

  struct Case {
    Vector3 world;
    const GameObject* hit;  // null: nothing
  };
  const std::vector<Case> cases = {
      {{-3, 0, 5}, dotGo},
      {{-3, 0.9f, 5}, dotGo},
      {{-3, 1.1f, 5}, nullptr},
      {{3, 0, 0}, box->gameObject()},
      {{4.4f, 0, 0}, box->gameObject()},  // box 2 grown by 1: half-size 1.5
      {{4.6f, 0, 0}, nullptr},
  };
  for (const Case& c : cases) {
    PointerEventData e;
    e.position = ScreenOf(c.world);
    std::vector<RaycastResult> results;
    raycaster->Raycast(e, results);
    if (!c.hit) {
      EXPECT_TRUE(results.empty()) << c.world;
      continue;
    }
    ASSERT_EQ(results.size(), 1u) << c.world;
    EXPECT_EQ(results[0].gameObject.get(), c.hit);
    EXPECT_EQ(results[0].module.get(), raycaster);
    EXPECT_NEAR(results[0].distance, c.world.z + 10, 1e-3f);
    EXPECT_EQ(results[0].screenPosition, e.position);
  }
  EXPECT_EQ(raycaster->raycastCamera(), camera);  // the main camera, found at the first hit test

  // A click on the box goes through the event system to a handler on the box.
  auto* clicks = box->gameObject()->AddComponent<Clicks>();
  Tap(ScreenOf({3, 0, 0}));
  EXPECT_EQ(clicks->count, 1);
  boxTarget->SetEnabled(false);
  EXPECT_EQ(raycaster->targets().size(), 1u);
  Tap(ScreenOf({3, 0, 0}));
  EXPECT_EQ(clicks->count, 1);
}

TEST_F(CaptureTest, ATargetUnderNoRaycasterSwitchesItselfOff) {
  auto* go = GameObject::Create("Stray");
  auto* t = go->AddComponent<SimpleRaycastTarget>();
  EXPECT_EQ(LogCount(LogLevel::Warning, "There is no SimpleRaycaster on parent of Stray"), 1);
  EXPECT_FALSE(t->enabled());
  EXPECT_EQ(t->controller(), nullptr);
}
