// Rounded rectangles and the two mesh effects: radii fitted to the edges, segment counts from the screen
// size, fan centres of separate radii, the smoothing fringe, radius lists of odd lengths and empty
// rectangles; gradients by position keeping each vertex's alpha; distortion by corner offsets; and the
// rounded, gradient-filled picture itself.
#include "foundation/RoundedRect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/draw/FrameRenderer.h"
#include "engine/io/Json.h"
#include "engine/ui/Screen.h"
#include "foundation/UIGradient.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ScreenTest.h"

using namespace engine;
using Common::UI::Distortion;
using Common::UI::RoundedRect;
using UIGradient = Common::UI::Gradient;

namespace {

class RoundedRectTest : public mvtest::ScreenTest {
 protected:
  RoundedRect* Rounded(Rect r) { return Add<RoundedRect>("Rounded", r); }
  static float MaxDistanceFromCentre(const VertexHelper& vh, Vector2 c, bool opaqueOnly) {
    float d = 0;
    for (const auto& v : vh.vertices())
      if (!opaqueOnly || v.color.a > 0) d = std::max(d, Vector2::Distance({v.position.x, v.position.y}, c));
    return d;
  }
};

}  // namespace

TEST_F(RoundedRectTest, RadiiFitTheEdgesAndArcsFollowTheScreenSize) {
  RoundedRect* r = Rounded({0, 0, 100, 40});
  r->SetRadius(30);
  r->SetSmoothEdge(false);
  const VertexHelper& vh = r->Rebuild();
  // One radius 30 on a 100 × 40 rect: every corner becomes 20 (40 / 60 × 30). The arc of the right-top
  // corner then reaches x = 100 at y = 20 and y = 40 at x = 80, and no vertex leaves the rectangle.
  for (const auto& v : vh.vertices()) {
    EXPECT_GE(v.position.x, -1e-4f);
    EXPECT_LE(v.position.x, 100 + 1e-4f);
    EXPECT_GE(v.position.y, -1e-4f);
    EXPECT_LE(v.position.y, 40 + 1e-4f);
  }
  bool rightMid = false, topAt80 = false;
  for (const auto& v : vh.vertices()) {
    rightMid |= std::fabs(v.position.x - 100) < 1e-3f && std::fabs(v.position.y - 20) < 1e-3f;
    topAt80 |= std::fabs(v.position.x - 80) < 1e-3f && std::fabs(v.position.y - 40) < 1e-3f;
  }
  EXPECT_TRUE(rightMid);
  EXPECT_TRUE(topAt80);

  struct Case {
    float radius, unitsPerPixel;
    int segments;
  };
  for (Case c : {Case{16, 1, 3}, Case{16, 0.25f, 5}, Case{1, 1, 1}, Case{0, 1, 1}, Case{1e9f, 1e-9f, 256}}) {
    r->SetUnitsPerPixel(c.unitsPerPixel);
    EXPECT_EQ(r->RadiusToSegmentsCount(c.radius), c.segments) << c.radius << " at " << c.unitsPerPixel;
  }
  // The canvas scale sets the units per pixel at each rebuild: a canvas twice as dense has finer arcs.
  canvas->SetScaleFactor(4);
  r->SetRadius(16);
  r->Rebuild();
  EXPECT_FLOAT_EQ(r->unitsPerPixel(), 0.25f);
}

TEST_F(RoundedRectTest, CornersSeparateRadiiFringeAndOddInput) {
  RoundedRect* r = Rounded({0, 0, 100, 100});
  r->SetSmoothEdge(false);
  // Four radii, only the right-top rounded: the other three corners are single vertices.
  r->SetRadius(16, 0, 0.001f, 0);
  const VertexHelper& four = r->Rebuild();
  // Right-top: fan centre + 4 arc vertices; three sharp corners: 3 vertices.
  EXPECT_EQ(four.currentVertCount(), 1 + 4 + 3);
  // The fan centre moved half a radius toward the corner from (84, 84).
  Vector3 centre = four.vertices()[0].position;
  EXPECT_NEAR(centre.x, 84 + 8 * std::sin(0.5f * RoundedRect::halfPi), 1e-4f);
  EXPECT_NEAR(centre.y, 84 + 8 * std::cos(0.5f * RoundedRect::halfPi), 1e-4f);
  r->SetRadius(16);
  EXPECT_FLOAT_EQ(r->Rebuild().vertices()[0].position.x, 84);  // one common radius: not moved

  // The fringe: transparent vertices just outside the arc, the arc itself pulled in by a pixel.
  r->SetSmoothEdge(true);
  const VertexHelper& smooth = r->Rebuild();
  int clear = 0;
  for (const auto& v : smooth.vertices()) clear += v.color.a == 0;
  EXPECT_EQ(clear, 4 * 3);
  Vector2 c{84, 84};
  float inner = 0;
  for (int k = 2; k <= 3; ++k)  // the middle arc vertices of the right-top corner
    inner = std::max(
        inner, Vector2::Distance({smooth.vertices()[k].position.x, smooth.vertices()[k].position.y}, c));
  EXPECT_NEAR(inner, 15, 1e-3f);

  // Empty rects and radii that are no numbers build nothing harmful.
  struct Odd {
    float radius[4];
    Rect rect;
  };
  for (const Odd& o : {Odd{{10, 10, 10, 10}, {0, 0, 0, 50}}, Odd{{10, 10, 10, 10}, {0, 0, 0, 0}},
                       Odd{{std::nanf(""), -4, 1e30f, 3}, {0, 0, 50, 50}}}) {
    RoundedRect* odd = Add<RoundedRect>("Odd", o.rect);
    odd->SetRadius(o.radius[0], o.radius[1], o.radius[2], o.radius[3]);
    const VertexHelper& vh = odd->Rebuild();
    for (const auto& v : vh.vertices()) {
      EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
      EXPECT_LE(std::fabs(v.position.x), 60.f);
    }
    for (uint32_t i : vh.indices()) EXPECT_LT(i, static_cast<uint32_t>(vh.currentVertCount()));
  }
}

TEST_F(RoundedRectTest, RadiusListsOfOtherLengthsFromFilesReadOnlyWhatTheyHold) {
  for (const char* radius : {"[]", "[12, 4]", "[7, 7, 7]", "[1e9, -3, 5, 2]"}) {
    RoundedRect* r = Rounded({0, 0, 40, 40});
    JsonDocument doc;
    ASSERT_TRUE(Json::Parse(std::string("{\"radius\": ") + radius + "}", doc));
    FieldVisitor v(FieldVisitor::Mode::Read, doc, doc.GetAllocator(), nullptr);
    r->Fields(v);
    const VertexHelper& vh = r->Rebuild();
    EXPECT_GE(vh.currentVertCount(), 4) << radius;
    for (uint32_t i : vh.indices()) EXPECT_LT(i, static_cast<uint32_t>(vh.currentVertCount())) << radius;
    for (const auto& vert : vh.vertices()) {
      EXPECT_TRUE(std::isfinite(vert.position.x) && std::isfinite(vert.position.y)) << radius;
      EXPECT_LE(std::fabs(vert.position.x), 41.f) << radius;
    }
  }
}

TEST_F(RoundedRectTest, GradientColoursByPlaceAndKeepsAlpha) {
  RoundedRect* r = Rounded({0, 0, 100, 50});
  r->SetSmoothEdge(false);
  r->SetColor({1, 1, 1, 0.5f});
  auto* g = r->gameObject()->AddComponent<UIGradient>();
  g->gradient = Gradient({{{1, 0, 0, 1}, 0}, {{0, 0, 1, 1}, 1}}, {});
  struct Case {
    UIGradient::Style style;
    Vector2 at;      // a corner of the rect
    Color expected;  // its colour
  };
  const std::vector<Case> cases = {
      {UIGradient::Style::Horizontal, {0, 0}, {1, 0, 0, 0.5f}},
      {UIGradient::Style::Horizontal, {100, 50}, {0, 0, 1, 0.5f}},
      {UIGradient::Style::Vertical, {100, 0}, {1, 0, 0, 0.5f}},
      {UIGradient::Style::Diagonal, {100, 0}, {0.5f, 0, 0.5f, 0.5f}},
      {UIGradient::Style::Codiagonal, {0, 50}, {1, 0, 0, 0.5f}},
      {UIGradient::Style::Radial, {0, 0}, {0, 0, 1, 0.5f}},
      {UIGradient::Style::XYRadius2RGB, {100, 0}, {1, 0, 1.4142135f, 0.5f}},  // corners lie √2 out
  };
  for (const Case& c : cases) {
    g->style = c.style;
    const VertexHelper& vh = r->Rebuild();
    bool found = false;
    for (const auto& v : vh.vertices()) {
      if (std::fabs(v.position.x - c.at.x) > 1e-3f || std::fabs(v.position.y - c.at.y) > 1e-3f) continue;
      found = true;
      EXPECT_NEAR(v.color.r, c.expected.r, 0.02f) << static_cast<int>(c.style);
      EXPECT_NEAR(v.color.g, c.expected.g, 0.02f) << static_cast<int>(c.style);
      EXPECT_NEAR(v.color.b, c.expected.b, 0.02f) << static_cast<int>(c.style);
      EXPECT_FLOAT_EQ(v.color.a, 0.5f);
    }
    EXPECT_TRUE(found) << static_cast<int>(c.style);
  }
  // A mesh half a unit wide: u spans 0 to 0.5 only, the normaliser never exceeding 1.
  RoundedRect* thin = Rounded({0, 0, 0.5f, 10});
  auto* tg = thin->gameObject()->AddComponent<UIGradient>();
  tg->style = UIGradient::Style::XYRadius2RGB;
  float maxU = 0;
  for (const auto& v : thin->Rebuild().vertices()) maxU = std::max(maxU, v.color.r);
  EXPECT_NEAR(maxU, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(tg->normalizer.x, 1);
  // An unknown style is an error and leaves the mesh as it was.
  g->style = static_cast<UIGradient::Style>(9);
  const VertexHelper& untouched = r->Rebuild();
  EXPECT_EQ(LogCount(LogLevel::Error, "Style = 9"), 1);
  for (const auto& v : untouched.vertices()) EXPECT_EQ(v.color, (Color{1, 1, 1, 0.5f}));
}

TEST_F(RoundedRectTest, DistortionBlendsCornerOffsets) {
  auto* img = Add<Graphic>("Plain", {0, 0, 100, 50});
  auto* d = img->gameObject()->AddComponent<Distortion>();
  std::vector<Vector3> before;
  {
    d->SetEnabled(false);
    for (const auto& v : img->Rebuild().vertices()) before.push_back(v.position);
    d->SetEnabled(true);
  }
  const VertexHelper& same = img->Rebuild();  // all offsets zero: x and y unchanged
  ASSERT_EQ(same.vertices().size(), 6u);      // as a list of triangle corners
  for (const auto& v : same.vertices()) {
    bool known = false;
    for (Vector3 b : before) known |= b.x == v.position.x && b.y == v.position.y;
    EXPECT_TRUE(known);
    EXPECT_EQ(v.position.z, 0);
  }
  d->SetOffsetRightTop({10, 20});
  d->SetOffsetLeftBottom({-4, 0});
  for (const auto& v : img->Rebuild().vertices()) {
    if (v.position.x > 50 && v.position.y > 25) {
      EXPECT_FLOAT_EQ(v.position.x, 110);
      EXPECT_FLOAT_EQ(v.position.y, 70);
    }
    if (v.position.x < 0) {
      EXPECT_FLOAT_EQ(v.position.x, -4);
    }
  }
  // A rect of no width does not divide by zero.
  auto* flat = Add<Graphic>("Flat", {0, 0, 0, 50});
  flat->gameObject()->AddComponent<Distortion>()->SetOffsetRightTop({5, 5});
  for (const auto& v : flat->Rebuild().vertices()) EXPECT_TRUE(std::isfinite(v.position.x));
}

TEST_F(RoundedRectTest, RoundedRectangleWithGradientGolden) {
  Screen::SetResolution(160, 100);
  Add<Graphic>("Back", {0, 0, 160, 100})->SetColor({0.1f, 0.1f, 0.14f, 1});
  RoundedRect* r = Rounded({10, 10, 140, 80});
  r->SetRadius(24, 8, 24, 8);
  auto* g = r->gameObject()->AddComponent<UIGradient>();
  g->style = UIGradient::Style::Diagonal;
  g->gradient = Gradient({{{1, 0.75f, 0.2f, 1}, 0}, {{0.3f, 0.4f, 1, 1}, 1}}, {});
  Step(frame);
  RgbaImage img = FrameRenderer::RenderScreen();
  EXPECT_TRUE(mvtest::MatchesGolden(img, "rounded-rect-gradient"));
  // The corner pixel stays background; the middle is the gradient's middle.
  EXPECT_EQ(img.At(11, 11), (Rgba8{26, 26, 36, 255}));
  Rgba8 mid = img.At(80, 50);
  EXPECT_NEAR(mid.r, 166, 6);
  EXPECT_NEAR(mid.b, 153, 6);
}
