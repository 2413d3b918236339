#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "foundation/RectGeometry.h"
#include "tests/support/World.h"

namespace {

using Common::RectGeometry;
using engine::Vector2;

// Where the two corners of a geometry sit in a parent of the given size, in UI units.
Vector2 LowerCorner(const RectGeometry& g, Vector2 parent) {
  return {parent.x * g.anchorMin.x + g.offsetMin.x, parent.y * g.anchorMin.y + g.offsetMin.y};
}
Vector2 UpperCorner(const RectGeometry& g, Vector2 parent) {
  return {parent.x * g.anchorMax.x + g.offsetMax.x, parent.y * g.anchorMax.y + g.offsetMax.y};
}

void ExpectNear(Vector2 a, Vector2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
}

class RectGeometryTest : public mvtest::WorldTest {};

TEST_F(RectGeometryTest, RoundTripThroughARectTransform) {
  auto* rect = engine::GameObject::Create("Panel")->AddComponent<engine::RectTransform>();
  RectGeometry g(0.1f, 0.2f, 0.9f, 0.8f, -5, -6, 7, 8);
  g.Apply(*rect);
  EXPECT_EQ(rect->anchorMin(), Vector2(0.1f, 0.2f));
  EXPECT_EQ(rect->offsetMax(), Vector2(7, 8));
  EXPECT_EQ(RectGeometry(*rect), g);
  EXPECT_EQ(RectGeometry::Full, RectGeometry(Vector2(0, 0), Vector2(1, 1), Vector2(), Vector2()));
}

TEST(RectGeometryMath, LerpClampsTAndLerpUnclampedDoesNot) {
  RectGeometry a({0, 0}, {1, 1}, {0, 0}, {0, 0});
  RectGeometry b({0.5f, 0}, {1, 0.5f}, {10, 20}, {-10, -20});
  EXPECT_EQ(RectGeometry::Lerp(a, b, 0.5f), RectGeometry({0.25f, 0}, {1, 0.75f}, {5, 10}, {-5, -10}));
  EXPECT_EQ(RectGeometry::Lerp(a, b, 2), b);
  EXPECT_EQ(RectGeometry::Lerp(a, b, -1), a);
  EXPECT_EQ(RectGeometry::LerpUnclamped(a, b, 2), RectGeometry({1, 0}, {1, 0}, {20, 40}, {-20, -40}));
}

TEST(RectGeometryMath, ReanchoringKeepsTheCornersInPlace) {
  const Vector2 parent(400, 300);
  RectGeometry g({0.25f, 0.5f}, {0.75f, 1}, {10, -20}, {-30, 40});
  RectGeometry moved = g;
  moved.SetInvariantAnchorMin({0, 0}, parent);
  moved.SetInvariantAnchorMax({1, 1}, parent);
  EXPECT_EQ(moved.anchorMin, Vector2(0, 0));
  EXPECT_EQ(moved.anchorMax, Vector2(1, 1));
  ExpectNear(LowerCorner(moved, parent), LowerCorner(g, parent));
  ExpectNear(UpperCorner(moved, parent), UpperCorner(g, parent));
  EXPECT_NEAR(moved.SqrDistance(g, parent), 0, 1e-3);
  // Moving the lower corner by (3, 4) and the upper by (0, 5) is a squared distance of 25 + 25.
  RectGeometry shifted = g;
  shifted.offsetMin += Vector2(3, 4);
  shifted.offsetMax += Vector2(0, 5);
  EXPECT_FLOAT_EQ(shifted.SqrDistance(g, parent), 50);
  EXPECT_FLOAT_EQ(moved.SqrDistance(shifted, parent), 50);
}

TEST(RectGeometryMath, ClampLimitsTheCornersBetweenTwoGeometriesAndKeepsTheAnchors) {
  const Vector2 parent(200, 100);
  // The smallest and largest panels, on other anchors than the one being clamped.
  RectGeometry smallest({0, 0}, {0, 0}, {20, 10}, {120, 60});
  RectGeometry largest({0, 0}, {1, 1}, {0, 0}, {0, 0});
  RectGeometry g({0, 0}, {1, 1}, {-50, 20}, {-150, 10});
  g.Clamp(smallest, largest, parent);
  EXPECT_EQ(g.anchorMin, Vector2(0, 0));
  EXPECT_EQ(g.anchorMax, Vector2(1, 1));
  // Re-anchored to (0, 0)-(1, 1): smallest has offsets (20, 10)-(-80, -40), largest (0, 0)-(0, 0); the
  // limits hold whichever of the two is the larger number.
  ExpectNear(g.offsetMin, Vector2(0, 10));
  ExpectNear(g.offsetMax, Vector2(-80, 0));
  RectGeometry inside({0, 0}, {1, 1}, {5, 5}, {-10, -20});
  RectGeometry kept = inside;
  inside.Clamp(largest, smallest, parent);
  EXPECT_EQ(inside, kept);
}

}  // namespace
