// World poses kept between reads must always equal the walk up the parents from the local values: after
// every kind of change to a transform, an ancestor or the tree, what is read is what the walk gives.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/io/Json.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

// The walk up the parents, from the local values only, in the same order of operations as the engine.
Quaternion WalkedRotation(const Transform* t) {
  return t->parent() ? WalkedRotation(t->parent()) * t->localRotation() : t->localRotation();
}
Vector3 WalkedPoint(const Transform* t, Vector3 p) {
  for (; t; t = t->parent()) p = t->localPosition() + t->localRotation() * Vector3::Scale(t->localScale(), p);
  return p;
}
Vector3 WalkedScale(const Transform* t) {
  return t->parent() ? Vector3::Scale(WalkedScale(t->parent()), t->localScale()) : t->localScale();
}

void ExpectWalked(const Transform* t) {
  SCOPED_TRACE(t->gameObject()->name());
  const Vector3 p = t->parent() ? WalkedPoint(t->parent(), t->localPosition()) : t->localPosition();
  EXPECT_EQ(t->position(), p);
  const Quaternion r = t->rotation(), w = WalkedRotation(t);
  EXPECT_TRUE(r.x == w.x && r.y == w.y && r.z == w.z && r.w == w.w);
  EXPECT_EQ(t->lossyScale(), WalkedScale(t));
}

class TransformTest : public mvtest::WorldTest {
 protected:
  // root > mid > leaf, and a second root elsewhere; every world value read once, so all are kept.
  void SetUp() override {
    WorldTest::SetUp();
    root = GameObject::Create("root")->transform();
    mid = GameObject::Create("mid")->transform();
    leaf = GameObject::Create("leaf")->transform();
    other = GameObject::Create("other")->transform();
    mid->SetParent(root);
    leaf->SetParent(mid);
    root->SetLocalPosition({10, 0, 0});
    root->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    mid->SetLocalPosition({0, 5, 1});
    mid->SetLocalScale({2, 2, 2});
    leaf->SetLocalPosition({1, 2, 3});
    other->SetLocalPosition({-4, 0, 7});
    other->SetLocalRotation(Quaternion::Euler(30, 0, 0));
    ReadAll();
  }
  void ReadAll() {
    for (Transform* t : {root, mid, leaf, other}) ExpectWalked(t);
  }
  Transform *root = nullptr, *mid = nullptr, *leaf = nullptr, *other = nullptr;
};

}  // namespace

TEST_F(TransformTest, KeptWorldValuesFollowEveryChangeAboveThem) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"the root moves",
       [&] {
         root->SetLocalPosition({3, 3, 3});
       }},
      {"the root turns by its angles",
       [&] {
         root->SetLocalEulerAngles({0, 45, 10});
       }},
      {"the root scales",
       [&] {
         root->SetLocalScale({1, 3, 1});
       }},
      {"the middle turns", [&] { mid->SetLocalRotation(Quaternion::Euler(20, 0, 0)); }},
      {"the middle is placed in the world",
       [&] {
         mid->SetPosition({7, 7, 7});
       }},
      {"the middle is turned in the world", [&] { mid->SetRotation(Quaternion::Euler(0, 0, 60)); }},
      {"the middle moves to the other root, world pose kept", [&] { mid->SetParent(other); }},
      {"the middle moves to the other root, local pose kept", [&] { mid->SetParent(other, false); }},
      {"the leaf moves to the root, then the root moves",
       [&] {
         leaf->SetParent(root, false);
         ExpectWalked(leaf);
         root->SetLocalPosition({0, -1, 0});
       }},
      {"the middle becomes a root", [&] { mid->SetParent(nullptr, false); }},
      {"the root moves while the middle is inactive, then the middle is active",
       [&] {
         mid->gameObject()->SetActive(false);
         root->SetLocalPosition({1, 1, 1});
         mid->gameObject()->SetActive(true);
       }},
      {"the middle reads its pose from a file",
       [&] {
         JsonDocument doc;
         ASSERT_TRUE(Json::Parse(R"({"position": [9, 8, 7], "scale": [1, 1, 4]})", doc));
         FieldVisitor v(FieldVisitor::Mode::Read, doc, doc.GetAllocator(), nullptr);
         mid->Fields(v);
       }},
      {"the middle becomes a rectangle, then moves",
       [&] {
         mid = mid->gameObject()->AddComponent<RectTransform>();
         ExpectWalked(leaf);
         mid->SetLocalPosition({0, 0, -2});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t before = leaf->worldVersion();
    EXPECT_EQ(leaf->worldVersion(), before);  // nothing changed: the same version
    c.change();
    EXPECT_NE(leaf->worldVersion(), before);
    ReadAll();
    // Back to the starting tree for the next case.
    mid->SetParent(root, false);
    leaf->SetParent(mid, false);
    ReadAll();
  }
}

TEST_F(TransformTest, AKeptRectangleFollowsItsParentsRectangle) {
  auto* canvas = GameObject::Create("canvas")->AddComponent<RectTransform>();
  auto* panel = GameObject::Create("panel")->AddComponent<RectTransform>();
  auto* row = GameObject::Create("row")->AddComponent<RectTransform>();
  panel->SetParent(canvas, false);
  row->SetParent(panel, false);
  canvas->SetSizeDelta({800, 600});
  panel->SetAnchorMin({0, 0});
  panel->SetAnchorMax({1, 1});
  panel->SetSizeDelta({-100, -100});
  row->SetAnchorMin({0, 1});
  row->SetAnchorMax({1, 1});
  row->SetSizeDelta({0, 50});
  EXPECT_EQ(row->rect().width, 700);
  canvas->SetSizeDelta({1000, 600});  // two levels up
  EXPECT_EQ(panel->rect().width, 900);
  EXPECT_EQ(row->rect().width, 900);
  panel->SetAnchorMax({0.5f, 1});
  EXPECT_EQ(row->rect().width, 400);
  auto* narrow = GameObject::Create("narrow")->AddComponent<RectTransform>();
  narrow->SetSizeDelta({300, 300});
  row->SetParent(narrow, false);  // the same anchors in a parent of another size
  EXPECT_EQ(row->rect().width, 300);
}

// Screens and layouts write the values they already hold every frame (a canvas fits the screen, a layout
// places its rows): that keeps the version, so nothing kept from the pose is computed again. A value
// that differs in any bit, even only in the sign of a zero, is a change.
TEST_F(TransformTest, WritingTheValueAlreadyHeldKeepsTheVersion) {
  auto* canvas = GameObject::Create("canvas")->AddComponent<Canvas>();
  auto* row = GameObject::Create("row")->AddComponent<RectTransform>();
  row->SetParent(canvas->rectTransform(), false);
  row->SetAnchorMin({0, 1});
  row->SetAnchorMax({1, 1});
  row->SetSizeDelta({0, 40});
  row->SetAnchoredPosition({5, -20});
  Canvas::ForceUpdateCanvases();
  struct Case {
    const char* name;
    std::function<void()> write;
    bool changes;
  };
  const Case cases[] = {
      {"local position", [&] { mid->SetLocalPosition(mid->localPosition()); }, false},
      {"local rotation", [&] { root->SetLocalRotation(root->localRotation()); }, false},
      {"local scale", [&] { mid->SetLocalScale(mid->localScale()); }, false},
      {"the canvas fits the same screen again", [] { Canvas::ForceUpdateCanvases(); }, false},
      {"anchors, size, pivot and place",
       [&] {
         row->SetAnchorMin(row->anchorMin());
         row->SetAnchorMax(row->anchorMax());
         row->SetSizeDelta(row->sizeDelta());
         row->SetPivot(row->pivot());
         row->SetAnchoredPosition(row->anchoredPosition());
       },
       false},
      {"a negative zero",
       [&] {
         mid->SetLocalPosition({0, 5, -0.f});
       },
       true},
      {"a size alone, the place staying",
       [&] {
         row->SetSizeDelta({0, 41});
       },
       true},
  };
  mid->SetLocalPosition({0, 5, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t leafBefore = leaf->worldVersion(), rowBefore = row->worldVersion();
    const float rowHeight = row->rect().height;
    c.write();
    EXPECT_EQ(leaf->worldVersion() != leafBefore || row->worldVersion() != rowBefore, c.changes);
    ReadAll();
    EXPECT_EQ(row->rect().height, row->sizeDelta().y);  // the kept rectangle follows its size
    if (!c.changes) {
      EXPECT_EQ(row->rect().height, rowHeight);
    }
  }
}
