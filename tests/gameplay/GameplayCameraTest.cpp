// The gameplay camera over deterministic frames: speeds that decay (also over a long frame), turns kept in
// a half turn either way, the range, clipping, fog and zoom taken from the tower, LookAt, where the camera
// stands relative to its pivot, and the facing of LookAtCamera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/RenderSettings.h"
#include "gameplay/LookAtCamera.h"
#include "tests/gameplay/ViewWorld.h"

using engine::Vector3;
using Gameplay::Building;
using Gameplay::GameplayCamera;

namespace {

// Drives the camera through its setters, LookAt and a changed set of buildings, steps frames of
// chosen length, and checks the speeds, positions and lens values that come out. Most tests use
// the template's camera with a vertical position kept within 100, a pitch of 30 degrees and a
// focus distance of 50. Speeds shrink each frame by a share that grows with the frame's length,
// which is why one-second frames are tried beside short ones.
constexpr float kPi = 3.1415927f;

class GameplayCameraTest : public mvtest::ViewWorld {};

TEST_F(GameplayCameraTest, SpeedsAreBoundedTurnsWrapAndTheVerticalSpeedDecaysEvenWhenTooSlowToMove) {
  GameplayCamera* camera = Camera();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(LogCount("GameplayCamera instanced from resource."), 1);

  struct Turn {
    float set, stored;
  };
  // Turns are kept from -180 up to but not including 180: 190 - 360 = -170, and 180 itself becomes
  // -180.
  for (const Turn& t : {Turn{190, -170}, Turn{-190, 170}, Turn{180, -180}, Turn{-180, -180}, Turn{720, 0}}) {
    camera->SetRotation(t.set);
    EXPECT_FLOAT_EQ(camera->Rotation(), t.stored) << t.set;
  }
  camera->SetRotation(0);
  // Unlike turns, speeds are cut off at their bound and not wrapped: 500 becomes 360.
  for (const Turn& t : {Turn{500, 360}, Turn{-500, -360}, Turn{90, 90}}) {
    camera->SetRotationSpeed(t.set);
    EXPECT_FLOAT_EQ(camera->RotationSpeed(), t.stored) << t.set;
  }
  camera->SetRotationSpeed(0);
  camera->SetVerticalSpeed(1000);
  EXPECT_FLOAT_EQ(camera->VerticalSpeed(), 150);

  camera->SetVerticalPosition(0);
  // At 0.09 the position does not change at all, but the speed still loses its share for the
  // frame: 0.09 * (1 - 3.14159 / 60) is about 0.0853. Without that decay a slow speed would linger
  // for ever.
  camera->SetVerticalSpeed(0.09f);
  Step(1.f / 60);
  EXPECT_EQ(camera->VerticalPosition(), 0.f);
  EXPECT_NEAR(camera->VerticalSpeed(), 0.09f * (1 - kPi / 60), 1e-7);
}

TEST_F(GameplayCameraTest, ALongFrameStopsTheCameraInsideItsRangeInsteadOfFlingingItBack) {
  GameplayCamera* camera = Camera();
  camera->SetVerticalPosition(0);
  camera->SetVerticalSpeed(150);
  // One second at 150 would carry the camera from 0 well past 100.
  Step(1.f);
  EXPECT_FLOAT_EQ(camera->VerticalPosition(), 100);  // the top of the range, not beyond
  EXPECT_EQ(camera->VerticalSpeed(), 0.f);           // stopped, not turned round
  Frames(30);
  EXPECT_FLOAT_EQ(camera->VerticalPosition(), 100);

  // A spin slowed over a long frame settles without overshooting into the other direction.
  camera->SetRotationSpeed(360);
  Step(1.f);
  // The plain factor 1 - 3.14159 * 1 is about -2.14 and would reverse the spin, so the decay has
  // to stop at zero.
  EXPECT_GE(camera->RotationSpeed(), 0.f);
  EXPECT_TRUE(std::isfinite(camera->Rotation()));
}

TEST_F(GameplayCameraTest, AZeroDampingTimeStopsTheSpeedsWithoutInfinitiesOrNaN) {
  // The template is written before Camera() is first called, since the camera is built from it.
  WriteCameraTemplate(0);
  GameplayCamera* camera = Camera();
  camera->SetVerticalPosition(0);
  camera->LookAt({20, 10, 0}, 1, true);
  // With no damping time there is no finite speed that fits the distance, so both speeds end on
  // their bounds, 150 and 360.
  EXPECT_FLOAT_EQ(std::fabs(camera->VerticalSpeed()), 150);
  EXPECT_FLOAT_EQ(std::fabs(camera->RotationSpeed()), 360);
  Step(1.f / 60);
  EXPECT_EQ(camera->VerticalSpeed(), 0.f);
  EXPECT_TRUE(std::isfinite(camera->VerticalPosition()));
  EXPECT_TRUE(std::isfinite(camera->Rotation()));
}

TEST_F(GameplayCameraTest, ThreeStackedBuildingsSetTheRangeClippingFogAndZoom) {
  WriteBox("towerbase", 10);
  WriteBox("granary", 12);
  WriteBox("spire", 8);
  ReadyProgress();
  Building* b0 = LoadBuilding("towerbase");
  Building* b1 = LoadBuilding("granary");
  Building* b2 = LoadBuilding("spire");
  ASSERT_TRUE(b0 && b1 && b2);
  // The boxes are 10, 12 and 8 high, so they meet at 10 and 22 and the tower ends at 30.
  b0->MoveTo({0, 0, 0}, -1);
  b1->MoveTo({0, 10, 0}, -1);
  b2->MoveTo({0, 22, 0}, -1);

  GameplayCamera* camera = Camera();
  camera->transform()->SetPosition({3, 7, -2});
  // The buildings are passed out of order; the top one must be found by its place in the tower and
  // not in the list.
  camera->OnBuildingsSetChanged({b1, b2, b0});
  // The range goes past each end by 0.381966 of the building there: 0 - 10 * 0.381966 = -3.81966
  // below, and 30 + 8 * 0.381966 = 33.055728 above.
  EXPECT_NEAR(camera->VerticalRange().x, -3.81966f, 1e-4);
  EXPECT_NEAR(camera->VerticalRange().y, 33.055728f, 1e-4);
  EXPECT_EQ(camera->TopBuildingBounds(), b2->Bounds());
  // Centred on the tower's axis, at the height it had.
  EXPECT_EQ(camera->transform()->position(), Vector3(0, 7, 0));

  // m = |(tower width 8, top height 8, tower depth 8)|.
  const float m = std::sqrt(3.f * 64);
  engine::Camera* cam = camera->Camera();
  // With m about 13.856 the far plane lies near 44.53 and the fog starts near 22.27, so the fog is
  // full where clipping begins.
  EXPECT_NEAR(cam->farClipPlane(), m * kPi + 1, 1e-3);
  EXPECT_NEAR(engine::RenderSettings::fogStartDistance(), cam->farClipPlane() / 2, 1e-3);
  EXPECT_NEAR(engine::RenderSettings::fogEndDistance(), cam->farClipPlane(), 1e-3);
  EXPECT_NEAR(camera->SizeRange().y, 0.45f * m, 1e-4);
  EXPECT_NEAR(camera->SizeRange().x / camera->SizeRange().y, 0.1f, 1e-6);  // the ratio 1:10 stays
  // The zoom starts at 90 % of its range: from about 0.624 to 6.235 that is 5.674.
  const float size = camera->SizeRange().x + (camera->SizeRange().y - camera->SizeRange().x) * 0.9f;
  EXPECT_NEAR(camera->Size(), size, 1e-4);
  // 114.59156 is 2 * 180 / pi: the arctangent gives half the view angle in radians, and the field
  // of view is the whole angle in degrees.
  EXPECT_NEAR(cam->fieldOfView(), std::atan(size / camera->FocusDistance()) * 114.59156f / cam->aspect(),
              1e-3);

  // Sizes outside the range are clamped.
  camera->SetSize(1000);
  EXPECT_NEAR(camera->Size(), camera->SizeRange().y, 1e-4);
}

TEST_F(GameplayCameraTest, LookAtTurnsOnlyTowardPointsFurtherThanFiveFromTheAxis) {
  GameplayCamera* camera = Camera();
  camera->SetVerticalPosition(0);
  struct Case {
    const char* what;
    Vector3 point;
    bool depthCorrection;
    float rotationSpeed, verticalSpeed;
  };
  // Pitch 30 degrees, damping time 1: vertical speed = h sin 30 + rise with the correction, rise without.
  const Case cases[] = {
      {"3 off the axis, corrected", {3, 5, 0}, true, 0, 1.5f + 5},
      {"3 off the axis, plain", {3, 5, 0}, false, 0, 5},
      {"behind the pivot", {0, 0, 10}, true, 180 * 1.f, 5},
      {"to the left", {-10, -2, 0}, false, 90, -2},
  };
  for (const Case& c : cases) {
    // Both speeds are zeroed so that a case expecting no turn cannot pass or fail on the speed of
    // the case before.
    camera->SetRotationSpeed(0);
    camera->SetVerticalSpeed(0);
    camera->LookAt(c.point, 1, c.depthCorrection);
    // The size alone is compared, because a half turn of 180 may go either way round. The sign for
    // a point to the left is checked after the loop.
    EXPECT_NEAR(std::fabs(camera->RotationSpeed()), c.rotationSpeed, 1e-3) << c.what;
    EXPECT_NEAR(camera->VerticalSpeed(), c.verticalSpeed, 1e-3) << c.what;
  }
  // The force scales both speeds.
  camera->LookAt({-10, -2, 0}, 1.618034f, false);
  EXPECT_NEAR(camera->RotationSpeed(), 90 * 1.618034f, 1e-3);
}

TEST_F(GameplayCameraTest, TheCameraStandsAtTheFocusDistanceAndShowsThePivotAtTheViewportCentre) {
  GameplayCamera* camera = Camera();
  camera->SetVerticalPosition(4);
  camera->SetRotation(40);
  Frames(3);
  engine::Camera* cam = camera->Camera();
  const float d = 50, pitch = 30 * engine::Mathf::Deg2Rad;
  const Vector3 local = cam->transform()->localPosition();
  // The position is local to the pivot, so the 40 degree turn does not show in it: 50 * sin 30 =
  // 25 up and 50 * cos 30 = 43.3 back.
  EXPECT_NEAR(local.x, 0, 1e-3);
  EXPECT_NEAR(local.y, d * std::sin(pitch), 1e-3);
  EXPECT_NEAR(local.z, -d * std::cos(pitch), 1e-3);
  Vector3 seen = cam->WorldToViewportPoint(camera->transform()->position());
  EXPECT_NEAR(seen.x, 0.5f, 1e-4);
  EXPECT_NEAR(seen.y, 0.5f, 1e-4);
  EXPECT_NEAR(seen.z, d, 1e-2);

  // Moving the centre changes where the pivot is seen, here 0.3 of the way up the view.
  camera->SetViewportCenter({0.5f, 0.3f});
  Frames(3);
  seen = cam->WorldToViewportPoint(camera->transform()->position());
  EXPECT_NEAR(seen.x, 0.5f, 1e-3);
  EXPECT_NEAR(seen.y, 0.3f, 1e-3);
}

TEST_F(GameplayCameraTest, DisablingTheCameraStopsBothSpeeds) {
  GameplayCamera* camera = Camera();
  camera->SetVerticalSpeed(20);
  camera->SetRotationSpeed(20);
  camera->SetEnabled(false);
  EXPECT_EQ(camera->VerticalSpeed(), 0.f);
  EXPECT_EQ(camera->RotationSpeed(), 0.f);
}

TEST_F(GameplayCameraTest, LookAtCameraEasesItsAnchorTowardTheCameraOnTheChosenAxes) {
  GameplayCamera* camera = Camera();
  camera->SetRotation(90);
  // The anchor is object 1, the sign itself. With x and z switched off, only y may follow the
  // camera.
  WriteAsset("Resources/Test/Sign.json", R"({"gameObject": {"name": "Sign", "id": 1, "components": [
      {"type": "Gameplay.LookAtCamera", "id": 2, "anchor": 1, "axisX": false, "axisZ": false}]}})");
  engine::GameObject* sign = engine::Instantiate(engine::Resources::Load<engine::GameObject>("Test/Sign"));
  auto* look = sign->GetComponent<Gameplay::LookAtCamera>();
  ASSERT_NE(look, nullptr);
  Frames(600);
  EXPECT_NEAR(look->ActiveRatio(), 1, 1e-3);
  const Vector3 e = sign->transform()->eulerAngles();
  // DeltaAngle compares around the circle, so 359.99 counts as close to 0.
  EXPECT_NEAR(engine::Mathf::DeltaAngle(e.y, 90), 0, 0.1);
  EXPECT_NEAR(engine::Mathf::DeltaAngle(e.x, 0), 0, 1e-3);  // the x axis is left alone

  // Switched off it eases back out; a long frame does not swing the ratio below zero.
  look->SetIsActive(false);
  Step(5.f);
  EXPECT_GE(look->ActiveRatio(), 0.f);
  EXPECT_NEAR(look->ActiveRatio(), 0.f, 1e-6);
}

}  // namespace
