// Cameras: the 4x4 matrices underneath, projections that agree with the conversions between world,
// viewport and screen points, rays through screen points, pixel rectangles on the screen and on render
// textures, and which camera is the main one.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

// Compares each axis on its own with an absolute tolerance, so callers working in pixels or at
// large distances pass a wider eps.
void ExpectNear(Vector3 got, Vector3 want, const std::string& what, float eps = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, eps) << what;
  EXPECT_NEAR(got.y, want.y, eps) << what;
  EXPECT_NEAR(got.z, want.z, eps) << what;
}

class CameraTest : public mvtest::WorldTest {
 protected:
  // The euler angles are in degrees. The camera joins the world's shared list as soon as it is
  // added, so the order of these calls matters to tests that ask for the main camera.
  Camera* MakeCamera(const std::string& name, Vector3 position = {}, Vector3 euler = {}) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->transform()->SetRotation(Quaternion::Euler(euler));
    return go->AddComponent<Camera>();
  }
};

}  // namespace

TEST(Matrix4x4Test, InverseUndoesTransformsAndSingularGivesZero) {
  struct Case {
    const char* what;
    Matrix4x4 m;
  };
  const Case cases[] = {
      {"identity", Matrix4x4::Identity()},
      {"trs", Matrix4x4::TRS({1, -2, 3}, Quaternion::Euler(30, 45, 10), {2, 0.5f, 3})},
      {"perspective", Matrix4x4::Perspective(60, 0.5625f, 0.3f, 1000)},
      {"ortho", Matrix4x4::Ortho(-3, 5, -2, 7, 0.1f, 50)},
  };
  for (const auto& c : cases) {
    // Multiplying back to the identity checks the inverse without spelling out its elements, and
    // works for the projections as well as for the affine matrices.
    const Matrix4x4 product = c.m * c.m.inverse();
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(product(r, k), r == k ? 1.f : 0.f, 1e-4f) << c.what;
  }
  // Flattening y loses information, so no inverse exists. The result is the all-zero matrix,
  // compared exactly, rather than infinities from dividing by a zero determinant.
  const Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
  EXPECT_EQ(flat.determinant(), 0.f);
  EXPECT_EQ(flat.inverse(), Matrix4x4{});

  // T * R * S: scale first, then turn, then move.
  const Matrix4x4 trs = Matrix4x4::TRS({10, 0, 0}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  // (0, 0, 1) is scaled to (0, 0, 2), turned 90 degrees about y to (2, 0, 0) and then moved by 10
  // to (12, 0, 0). Another order of the three steps would end elsewhere.
  ExpectNear(trs.MultiplyPoint3x4({0, 0, 1}), {12, 0, 0}, "trs point");
  ExpectNear(trs.MultiplyVector({0, 0, 1}), {2, 0, 0}, "trs vector ignores translation");
  ExpectNear(trs.transpose().transpose().MultiplyPoint({0, 0, 1}), {12, 0, 0}, "transpose twice");
}

TEST(Matrix4x4Test, ProjectionsMapTheClipPlanesToMinusOneAndOne) {
  // Arguments are the vertical angle, aspect, near and far. Camera space looks down negative z, so
  // the near plane at 1 is the point z = -1 and the far plane is z = -101.
  const Matrix4x4 p = Matrix4x4::Perspective(90, 2, 1, 101);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, -1}).z, -1, 1e-5f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, -101}).z, 1, 1e-4f);
  // The 90 degree view's edge at depth 10 is 10 up and 20 across.
  ExpectNear(p.MultiplyPoint({20, 10, -10}), {1, 1, p.MultiplyPoint({0, 0, -10}).z}, "frustum corner");
  // A near distance of 0 is valid here because an orthographic projection does not divide by
  // depth. Depth 0 maps to -1 and depth 10 to 1.
  const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 0, 10);
  ExpectNear(o.MultiplyPoint({4, -2, 0}), {1, -1, -1}, "ortho near corner");
  ExpectNear(o.MultiplyPoint({-4, 2, -10}), {-1, 1, 1}, "ortho far corner");
}

TEST_F(CameraTest, PerspectiveViewportPointsFollowTheFieldOfViewAndAspect) {
  // Fixes the aspect at 1000 / 500 = 2, so the expected widths below are twice the heights.
  Screen::SetResolution(1000, 500);
  Camera* cam = MakeCamera("Eye");
  EXPECT_FLOAT_EQ(cam->aspect(), 2.f);
  // Straight ahead, and at the top-right edge of the 60 degree view at depth 10.
  ExpectNear(cam->WorldToViewportPoint({0, 0, 10}), {0.5f, 0.5f, 10}, "centre");
  // Half the height of the view at depth 10: tan(30 degrees) * 10, about 5.77. The half width is
  // that times the aspect.
  const float half = std::tan(30 * Mathf::Deg2Rad) * 10;
  ExpectNear(cam->WorldToViewportPoint({2 * half, half, 10}), {1, 1, 10}, "corner");
  ExpectNear(cam->WorldToScreenPoint({2 * half, half, 10}), {1000, 500, 10}, "corner on screen");
  // Behind the camera the depth is negative.
  EXPECT_LT(cam->WorldToViewportPoint({0, 0, -4}).z, 0);

  // The conversions agree with the projection matrix the renderer would use.
  const Vector3 world{1.5f, -2, 7};
  // MultiplyPoint divides by w and gives -1 to 1, which (c + 1) / 2 moves to the viewport's 0 to
  // 1. Depth is left out of the comparison because a viewport point's z is a distance in world
  // units, not a clip depth.
  const Vector3 clip = (cam->projectionMatrix() * cam->worldToCameraMatrix()).MultiplyPoint(world);
  const Vector3 vp = cam->WorldToViewportPoint(world);
  EXPECT_NEAR(vp.x, (clip.x + 1) / 2, 1e-5f);
  EXPECT_NEAR(vp.y, (clip.y + 1) / 2, 1e-5f);

  // A set aspect overrides the one derived from the screen until it is reset. With 1, the half
  // width equals the half height. The refused -3 leaves the 1 in place, and the reset returns to
  // 2.
  cam->SetAspect(1);
  ExpectNear(cam->WorldToViewportPoint({half, half, 10}), {1, 1, 10}, "set aspect");
  cam->SetAspect(-3);  // refused
  EXPECT_FLOAT_EQ(cam->aspect(), 1.f);
  cam->ResetAspect();
  EXPECT_FLOAT_EQ(cam->aspect(), 2.f);
}

TEST_F(CameraTest, WorldScreenAndViewportRoundTripForPosedCameras) {
  struct Case {
    const char* what;
    bool orthographic;
    Vector3 position, euler;
    Rect rect;
  };
  const Case cases[] = {
      {"perspective, full screen", false, {0, 5, -20}, {20, 30, 0}, {0, 0, 1, 1}},
      {"perspective, right half", false, {3, 1, 2}, {-10, 200, 5}, {0.5f, 0, 0.5f, 1}},
      {"orthographic, full screen", true, {0, 5, -20}, {20, 30, 0}, {0, 0, 1, 1}},
      {"orthographic, lower quarter", true, {-4, 0, 8}, {45, -90, 0}, {0.25f, 0.1f, 0.5f, 0.25f}},
  };
  for (const auto& c : cases) {
    Camera* cam = MakeCamera(c.what, c.position, c.euler);
    cam->SetOrthographic(c.orthographic);
    cam->SetOrthographicSize(7);
    cam->SetRect(c.rect);
    // Points are in pixels of the 1080 x 1920 screen, with z as depth. Several fall outside the
    // smaller rectangles, such as x = 10 for the right half that starts at 540, so the conversions
    // must extend past the camera's own area and not clamp.
    for (Vector3 screen : {Vector3{540, 960, 12}, Vector3{10, 1900, 3}, Vector3{1070, 5, 40}}) {
      const Vector3 world = cam->ScreenToWorldPoint(screen);
      // The tolerance is in pixels and is wider than the default because float rounding grows with
      // coordinates near 2000.
      ExpectNear(cam->WorldToScreenPoint(world), screen, c.what, 2e-2f);
      // The point lies on the ray through the same screen point, `z` in front of the camera.
      const Ray ray = cam->ScreenPointToRay(screen);
      // The cross product's length grows with the distance as well as with the angle between the
      // two, so the tolerance is scaled by the distance and bounds the angle alone.
      const Vector3 toPoint = world - ray.origin;
      EXPECT_NEAR(Vector3::Cross(toPoint, ray.direction).Magnitude(), 0, 2e-3f * toPoint.Magnitude())
          << c.what;
      // A zero cross product would also accept a point behind the ray's origin; the positive dot
      // product rules that out.
      EXPECT_GT(Vector3::Dot(toPoint, ray.direction), 0) << c.what;
      // Depth is measured along the camera's forward axis from its position, not along the slanted
      // ray, so points of equal z lie on a plane facing the camera.
      EXPECT_NEAR(Vector3::Dot(world - cam->transform()->position(), cam->transform()->forward()), screen.z,
                  1e-3f)
          << c.what;
    }
    const Vector3 vp{0.2f, 0.7f, 5};
    ExpectNear(cam->ScreenToViewportPoint(cam->ViewportToScreenPoint(vp)), vp, c.what, 1e-5f);
  }
}

TEST_F(CameraTest, OrthographicViewIsTheSizeTallAndTheAspectWide) {
  Camera* cam = MakeCamera("Flat", {0, 0, -10});
  cam->SetOrthographic(true);
  cam->SetOrthographicSize(5);
  // The size is half the view's height: 5 reaches from -5 to 5. The half width is 5 * 0.5625 =
  // 2.8125. With the camera at z = -10, world z = 0 has depth 10 and z = 30 has depth 40.
  const float a = 1080.f / 1920.f;
  ExpectNear(cam->WorldToViewportPoint({5 * a, 5, 0}), {1, 1, 10}, "top right");
  ExpectNear(cam->WorldToViewportPoint({-5 * a, -5, 30}), {0, 0, 40}, "depth changes nothing else");
  // Viewport (1, 0) is the bottom right corner. Orthographic rays share the camera's forward
  // direction and differ in origin, which sits on the near plane and not at the camera.
  const Ray ray = cam->ViewportPointToRay({1, 0, 0});
  ExpectNear(ray.direction, {0, 0, 1}, "parallel rays");
  ExpectNear(ray.origin, {5 * a, -5, -10 + cam->nearClipPlane()}, "from the near plane");
}

TEST_F(CameraTest, PixelRectangleComesFromTheTargetTextureOrTheScreen) {
  Camera* cam = MakeCamera("Capture");
  // The rectangle is in fractions of the target: half of 1080 x 1920 is 540 x 960, starting at x =
  // 540.
  cam->SetRect({0.5f, 0, 0.5f, 0.5f});
  EXPECT_EQ(cam->pixelRect(), (Rect{540, 0, 540, 960}));

  RenderTexture* tex = RenderTexture::Create(200, 100, 16);
  EXPECT_EQ(tex->pixels().size(), 200u * 100u * 4u);
  EXPECT_EQ(tex->GetPixel(3, 4), Color::Clear());
  // Channels are stored as bytes, so 0.5 * 255 = 127.5 rounds to 128 and reads back as 128 / 255,
  // while 2 is clamped to 1. Pixels lie row by row with four bytes each: row 4, column 3 starts at
  // (4 * 200 + 3) * 4, and the 1 added selects green.
  tex->SetPixel(3, 4, Color(1, 0.5f, 2, 1));
  EXPECT_EQ(tex->pixels()[(4 * 200 + 3) * 4 + 1], 128);
  EXPECT_EQ(tex->GetPixel(3, 4), Color(1, 128 / 255.f, 1, 1));
  tex->SetPixel(200, 0, Color::White());  // outside: ignored
  EXPECT_EQ(tex->GetPixel(200, 0), Color::Clear());

  // The same fractions now apply to 200 x 100, giving 100 x 50 at x = 100. Screen points are then
  // pixels of the texture, and the middle of that part is (150, 25).
  cam->SetTargetTexture(tex);
  EXPECT_EQ(cam->pixelRect(), (Rect{100, 0, 100, 50}));
  EXPECT_EQ(cam->pixelWidth(), 100);
  EXPECT_FLOAT_EQ(cam->aspect(), 2.f);
  ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {150, 25, 10}, "centre of its part of the texture");

  // A rectangle past the edges is clipped; an empty one keeps the conversions finite.
  cam->SetRect({-0.5f, 0.5f, 2, 2});
  // The fractions span x from -0.5 to 1.5 and y from 0.5 to 2.5. Cut to 0 to 1, that leaves the
  // full width and the upper half.
  EXPECT_EQ(cam->pixelRect(), (Rect{0, 50, 200, 50}));
  cam->SetRect({0.3f, 0.3f, 0, 0});
  // An empty rectangle has no width to height ratio, so the aspect falls back to 1 instead of
  // dividing zero by zero.
  EXPECT_FLOAT_EQ(cam->aspect(), 1.f);
  const Vector3 w = cam->ScreenToWorldPoint({60, 30, 4});
  EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.z));

  // Once the texture is destroyed the camera draws to the screen again.
  cam->SetRect({0, 0, 1, 1});
  DestroyImmediate(tex);
  // The getter reports null for a destroyed texture although SetTargetTexture was never called
  // again, so callers get no dangling pointer.
  EXPECT_EQ(cam->targetTexture(), nullptr);
  EXPECT_EQ(cam->pixelWidth(), 1080);
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledOneWithTheField) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* ui = MakeCamera("UI");
  // The UI camera is enabled first but is not marked as main, so it shows that neither age nor
  // depth alone makes a camera the main one.
  ui->SetDepth(5);
  Camera* first = MakeCamera("First");
  first->SetMainCamera(true);
  Camera* second = MakeCamera("Second");
  second->SetMainCamera(true);
  second->SetDepth(-1);
  // The two lists have different orders: main() goes by when cameras were enabled, while
  // allCameras() sorts by rising depth. So `first` is main although `second`, at depth -1, comes
  // ahead of it in the list.
  EXPECT_EQ(Camera::main(), first);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{second, first, ui}));

  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  first->SetEnabled(true);  // enabling again puts it last
  EXPECT_EQ(Camera::main(), second);
  // Deactivating the object withdraws its camera just as disabling the component does.
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), first);
  // Destroy takes effect with the next step, so the world must advance before the lists are
  // checked. What remains is the unmarked UI camera, hence no main one.
  Destroy(first->gameObject());
  Step();
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{ui}));
}

TEST_F(CameraTest, TemplateCameraReadsItsFieldsAndTargetTexture) {
  // Assets are written before the load. The camera refers to this one by its path under Resources,
  // without the extension.
  WriteAsset("Resources/Textures/Capture.json",
             R"({"type": "Engine.RenderTexture", "width": 64, "height": 32})");
  WriteAsset("Resources/Cameras/Pivot.json",
             R"({"gameObject": {"name": "Pivot", "id": 1, "children": [{"name": "Camera", "id": 2,
      "position": [0, 3, -9], "rotation": [20, 0, 0],
      "components": [{"type": "Engine.Camera", "id": 3, "orthographic": true, "orthographicSize": 4.5,
          "fieldOfView": 400, "nearClipPlane": 1, "farClipPlane": 90, "aspect": -2, "depth": 2,
          "rect": [0, 0, 0.5, 1], "mainCamera": true, "targetTexture": "Textures/Capture"}]}]}})");
  auto* tpl = Resources::Load<GameObject>("Cameras/Pivot");
  ASSERT_NE(tpl, nullptr);
  GameObject* clone = Instantiate(tpl);
  // The camera sits on a child of the template's root, so it is looked up through the clone's
  // transform.
  Camera* cam = clone->transform()->Find("Camera")->gameObject()->GetComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_TRUE(cam->orthographic());
  EXPECT_FLOAT_EQ(cam->orthographicSize(), 4.5f);
  EXPECT_LT(cam->fieldOfView(), 180.f);  // out of range, kept below a half turn
  EXPECT_FLOAT_EQ(cam->nearClipPlane(), 1);
  EXPECT_FLOAT_EQ(cam->farClipPlane(), 90);
  // The rect takes the left half of the 64 x 32 texture, which is where the square 32 x 32 comes
  // from.
  EXPECT_FLOAT_EQ(cam->aspect(), 1.f);  // a bad aspect follows the 32 x 32 pixel rectangle
  ASSERT_NE(cam->targetTexture(), nullptr);
  EXPECT_EQ(cam->targetTexture()->width(), 64);
  EXPECT_EQ(Camera::main(), cam);  // the template itself is not in a scene
}
