/*
 * Checks where UI rectangles end up for given anchors, pivots, sizes and offsets, and that this
 * layout survives cloning and loading. A test builds rectangles with the fixture's helper, changes
 * them through the setters and measures the result from its world corners, mostly in screen pixels
 * and within a small tolerance. Except where the canvas or the screen itself changes, results are
 * read right after the setters, with no frame in between, so a change has to show at once.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"
#include "tests/support/ScreenTest.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// The tolerance absorbs float rounding. A NaN in any of the four numbers fails too, as it is never
// near anything.
void ExpectRect(Rect actual, Rect expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3);
  EXPECT_NEAR(actual.y, expected.y, 1e-3);
  EXPECT_NEAR(actual.width, expected.width, 1e-3);
  EXPECT_NEAR(actual.height, expected.height, 1e-3);
}

// The screen rectangle of a UI object, from its world corners (an overlay canvas: world units are pixels).
Rect ScreenRectOf(const RectTransform* rt) {
  Vector3 c[4];
  // Corner 0 is the lower left and corner 2 the upper right. Two opposite corners are enough as
  // long as the rectangle is not rotated.
  rt->GetWorldCorners(c);
  return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

class RectTransformTest : public mvtest::ScreenTest {};

TEST_F(RectTransformTest, AddingARectTransformReplacesTheTransformAndKeepsThePoseAndChildren) {
  auto* go = engine::GameObject::Create("Panel");
  auto* child = engine::GameObject::Create("Child");
  // The child is attached before the swap, so that there is a parent link to carry over.
  child->transform()->SetParent(go->transform());
  go->transform()->SetLocalPosition({1, 2, 3});
  auto* rt = go->AddComponent<RectTransform>();
  EXPECT_EQ(go->transform(), rt);
  // A RectTransform is also a Transform, so a count of one means that the old one is gone.
  EXPECT_EQ(go->GetComponents<engine::Transform>().size(), 1u);
  EXPECT_EQ(child->transform()->parent(), rt);
  EXPECT_EQ(rt->childCount(), 1);
  EXPECT_EQ(rt->localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(go->AddComponent<RectTransform>(), rt);  // a second one is the same
}

// Nested parents: each row lays out a child in a 400 x 200 parent at screen (100, 300), and a grandchild
// in that child; the expected screen rectangles are worked out by hand.
struct Layout {
  const char* name;
  // The rows below are filled in by position, so the order of these fields matters.
  Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
  Rect childScreen;
};

TEST_F(RectTransformTest, AnchorsAndPivotsGiveTheExpectedRectsForNestedParents) {
  // A side is the parent's side times the anchor span, plus the size delta. The pivot lies at the
  // anchored offset from the anchors' reference point. In the third row the anchor is the parent's
  // corner at (500, 500), the pivot lands on (490, 495), and taking off 60 x 30 gives (430, 465).
  const Layout rows[] = {
      {"point anchor at centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {250, 375, 100, 50}},
      {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {110, 320, 380, 160}},
      {"top-right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {-10, -5}, {60, 30}, {430, 465, 60, 30}},
      {"bottom strip, pivot low-left", {0, 0}, {1, 0}, {0, 0}, {5, 10}, {-10, 40}, {105, 310, 390, 40}},
      {"half width, offset pivot", {0, 0}, {0.5f, 1}, {0.25f, 0.75f}, {20, 0}, {0, 0}, {120, 300, 200, 200}},
  };
  auto* parent = AddRect("Parent", {100, 300, 400, 200});
  for (const Layout& row : rows) {
    SCOPED_TRACE(row.name);
    // The child starts with an empty rectangle, so its layout comes from the five values of the
    // row.
    auto* child = AddRect("Child", {}, parent);
    child->SetAnchorMin(row.anchorMin);
    child->SetAnchorMax(row.anchorMax);
    child->SetPivot(row.pivot);
    child->SetSizeDelta(row.sizeDelta);
    child->SetAnchoredPosition(row.anchored);
    ExpectRect(ScreenRectOf(child), row.childScreen);
    // A grandchild stretched over its parent with 10 units in on every side follows it.
    auto* grand = AddRect("Grandchild", {}, child);
    grand->SetAnchorMin({0, 0});
    grand->SetAnchorMax({1, 1});
    // A delta of -20 with a centred pivot takes 10 from either side. In the first row, 100 x 50 at
    // (250, 375) becomes 80 x 30 at (260, 385).
    grand->SetSizeDelta({-20, -20});
    grand->SetAnchoredPosition({0, 0});
    grand->SetPivot({0.5f, 0.5f});
    Rect c = row.childScreen;
    ExpectRect(ScreenRectOf(grand), {c.x + 10, c.y + 10, c.width - 20, c.height - 20});
    // Takes the grandchild along and leaves the parent empty for the next row.
    engine::DestroyImmediate(child->gameObject());
  }
}

TEST_F(RectTransformTest, ResizingAParentMovesAndResizesItsChildrenAndTellsThem) {
  struct Listener : engine::UIBehaviour {
    int changes = 0;
    void OnRectTransformDimensionsChange() override { ++changes; }
  };
  auto* parent = AddRect("Parent", {0, 0, 400, 200});
  auto* child = AddRect("Child", {}, parent);
  child->SetAnchorMin({0.5f, 0});
  child->SetAnchorMax({1, 1});
  child->SetPivot({0.5f, 0.5f});
  child->SetSizeDelta({0, 0});
  child->SetAnchoredPosition({0, 0});
  auto* fixed = AddRect("Fixed", {10, 10, 20, 20}, parent);
  // The listeners are added after the layout is set up, so the counts cover just the resize below.
  auto* heard = child->gameObject()->AddComponent<Listener>();
  auto* heardFixed = fixed->gameObject()->AddComponent<Listener>();
  ExpectRect(ScreenRectOf(child), {200, 0, 200, 200});
  // The parent keeps its lower-left corner. The child spans the right half, so it goes from 200
  // wide at x 200 to 400 wide at x 400.
  parent->SetSizeDelta({800, 100});
  ExpectRect(ScreenRectOf(child), {400, 0, 400, 100});
  ExpectRect(ScreenRectOf(fixed), {10, 10, 20, 20});
  // Width and height both changed, but one call gives one notification.
  EXPECT_EQ(heard->changes, 1);
  EXPECT_EQ(heardFixed->changes, 0);  // anchored to a corner, its size did not change
}

TEST_F(RectTransformTest, OffsetsKeepTheOtherCornerAndEdgeInsetsPlaceFromTheParentEdge) {
  auto* parent = AddRect("Parent", {0, 0, 400, 200});
  auto* rt = AddRect("Rect", {50, 20, 100, 60}, parent);
  // Moves the upper-right corner to (200, 90) while the lower-left one stays at (50, 20), which
  // leaves 150 x 70.
  rt->SetOffsetMax({200, 90});
  ExpectRect(ScreenRectOf(rt), {50, 20, 150, 70});
  rt->SetOffsetMin({0, 0});
  ExpectRect(ScreenRectOf(rt), {0, 0, 200, 90});
  // Each call places one axis: from the top, 200 - 10 - 30 gives y 160, and from the right, 400 -
  // 5 - 40 gives x 355.
  rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 30);
  rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 5, 40);
  ExpectRect(ScreenRectOf(rt), {355, 160, 40, 30});
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 80);
  EXPECT_NEAR(rt->rect().width, 80, 1e-4);
}

TEST_F(RectTransformTest, ScreenPixelsFollowTheCanvasScaleFactor) {
  canvas->SetReferenceResolution({540, 960});
  Step();
  // The screen is 1080 x 1920, twice the reference size in both directions.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
  auto* root = canvas->rectTransform();
  // The canvas measures itself in reference units around its centre, hence the negative corner.
  ExpectRect(root->rect(), {-270, -480, 540, 960});
  auto* rt = AddRect("Half", {0, 0, 270, 480});
  ExpectRect(ScreenRectOf(rt), {0, 0, 540, 960});
}

TEST_F(RectTransformTest, AClonedRectKeepsItsLayoutAndSceneFilesMarkRectObjects) {
  auto* parent = AddRect("Parent", {0, 0, 400, 200});
  auto* rt = AddRect("Rect", {}, parent);
  rt->SetAnchorMin({0.25f, 0});
  rt->SetAnchorMax({0.75f, 1});
  rt->SetPivot({0.5f, 0});
  rt->SetSizeDelta({-10, -20});
  rt->SetAnchoredPosition({3, 4});
  auto* clone = engine::Instantiate(rt->gameObject(), parent);
  auto* crt = dynamic_cast<RectTransform*>(clone->transform());
  ASSERT_NE(crt, nullptr);
  // Both have the same parent, so equal layout values give equal rectangles. Here that is 190 x
  // 180 at (108, 4): half of 400 less 10, and 200 less 20.
  ExpectRect(ScreenRectOf(crt), ScreenRectOf(rt));

  WriteAsset("Resources/UI/Panel.json",
             R"({"gameObject": {"name": "Panel", "rect": true, "anchorMin": [0, 0], "anchorMax": [1, 1],
    "offsetMin": [10, 20], "offsetMax": [-30, -40], "children": [{"name": "Plain"}]}})");
  auto* tmpl = engine::Resources::Load<engine::GameObject>("UI/Panel");
  ASSERT_NE(tmpl, nullptr);
  auto* panel = engine::Instantiate(tmpl, parent);
  auto* prt = dynamic_cast<RectTransform*>(panel->transform());
  ASSERT_NE(prt, nullptr);
  // The offsets are measured from the stretched anchors: 400 - 10 - 30 = 360 wide and 200 - 20 -
  // 40 = 140 high.
  ExpectRect(ScreenRectOf(prt), {10, 20, 360, 140});
  // Plain has no "rect" key, so it gets an ordinary Transform even under a RectTransform.
  EXPECT_EQ(dynamic_cast<RectTransform*>(panel->transform()->GetChild(0)), nullptr);
}

TEST_F(RectTransformTest, ZeroSizedParentsAndScreensGiveEmptyRectsNotNaN) {
  engine::Screen::SetResolution(0, 0);
  Step();
  // Without a parent the rectangle goes under the canvas. Stretched over it, its width is that of
  // the screen.
  auto* rt = AddRect("Rect", {}, nullptr);
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetSizeDelta({0, 0});
  Rect r = ScreenRectOf(rt);
  EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.width));
  EXPECT_NEAR(r.width, 1, 1e-4);  // the screen is at least one pixel
}

// An image's kind shares the scene file with the component's class name, so each needs its own key.
TEST_F(RectTransformTest, AnImagesKindSurvivesACloneAndASceneFileAndNeverReadsTheClassName) {
  auto* parent = AddRect("Parent", {0, 0, 400, 200});
  auto* bar = AddRect("Bar", {0, 0, 100, 10}, parent);
  auto* image = bar->gameObject()->AddComponent<engine::Image>();
  image->SetType(engine::Image::Type::Filled);
  image->SetFillMethod(engine::Image::FillMethod::Horizontal);
  image->SetFillAmount(0.25f);
  // The copy has to carry the kind, the fill method and the amount, which were all set through
  // code and not read from a file.
  auto* clone = engine::Instantiate(bar->gameObject(), parent)->GetComponent<engine::Image>();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->type(), engine::Image::Type::Filled);
  EXPECT_EQ(clone->fillMethod(), engine::Image::FillMethod::Horizontal);
  EXPECT_FLOAT_EQ(clone->fillAmount(), 0.25f);

  // "type" holds the component's class name and "imageType" the kind, where 1 is Sliced.
  WriteAsset("Resources/UI/Sliced.json", R"({"gameObject": {"name": "Sliced", "rect": true,
    "components": [{"type": "Engine.UI.Image", "imageType": 1}]}})");
  auto* tmpl = engine::Resources::Load<engine::GameObject>("UI/Sliced");
  ASSERT_NE(tmpl, nullptr);
  auto* sliced = engine::Instantiate(tmpl, parent)->GetComponent<engine::Image>();
  ASSERT_NE(sliced, nullptr);
  EXPECT_EQ(sliced->type(), engine::Image::Type::Sliced);
  // Reading the class name as the kind would have logged this complaint, so its absence shows that
  // the two keys were kept apart.
  EXPECT_EQ(LogCount("is not a number"), 0);
}

}  // namespace
