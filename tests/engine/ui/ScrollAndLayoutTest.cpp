#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/support/ScreenTest.h"

namespace {

using engine::Rect;
using engine::Vector3;

Rect ScreenRectOf(const engine::RectTransform* rt) {
  Vector3 c[4];
  rt->GetWorldCorners(c);
  return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

void ExpectRect(Rect a, Rect e) {
  EXPECT_NEAR(a.x, e.x, 1e-3);
  EXPECT_NEAR(a.y, e.y, 1e-3);
  EXPECT_NEAR(a.width, e.width, 1e-3);
  EXPECT_NEAR(a.height, e.height, 1e-3);
}

class ScrollAndLayoutTest : public mvtest::ScreenTest {
 protected:
  // A 600 x 400 viewport at (100, 100) over a 600 x 1200 column of twelve 100-high buttons.
  void MakeList() {
    auto* viewport = Add<engine::Image>("Viewport", {100, 100, 600, 400});
    viewport->gameObject()->AddComponent<engine::RectMask2D>();
    scroll = viewport->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->SetHorizontal(false);
    content = AddRect("Content", {}, viewport->transform());
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 1200});
    content->SetAnchoredPosition({0, 0});
    scroll->SetContent(content);
    auto* column = content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    column->SetChildForceExpandHeight(false);
    for (int i = 0; i < 12; ++i) {
      auto* row = Add<engine::Image>("Row" + std::to_string(i), {0, 0, 600, 100}, content);
      row->gameObject()->AddComponent<engine::LayoutElement>()->SetPreferredHeight(100);
      row->gameObject()->AddComponent<engine::Button>()->onClick().AddListener(
          [this, i] { clicked.push_back(i); });
    }
    Step();
  }
  engine::ScrollRect* scroll = nullptr;
  engine::RectTransform* content = nullptr;
  std::vector<int> clicked;
};

TEST_F(ScrollAndLayoutTest, AScrollViewClipsItsContentAndScrollsByDrag) {
  MakeList();
  // Row 4 lies below the viewport: clipped, so a finger there reaches it not.
  auto* row4 = Find("Row4");
  EXPECT_FALSE(Reachable(row4));
  ASSERT_TRUE(Tap(Find("Row0")));
  EXPECT_EQ(clicked, std::vector<int>{0});
  // Dragging up 300 units moves the list by as much and clicks nothing.
  Drag({400, 200}, {400, 500}, 10, 0.5f);
  EXPECT_EQ(clicked, std::vector<int>{0});
  Frames(120);  // the coast after the release stops at the end
  EXPECT_GE(content->anchoredPosition().y, 300);
  EXPECT_LE(content->anchoredPosition().y, 800);
  // The row now under the viewport's middle (300 units up the screen) is the one a tap there clicks.
  float moved = content->anchoredPosition().y;
  int under = static_cast<int>((200 + moved) / 100);
  ASSERT_TRUE(Tap(Find("Row" + std::to_string(under))));
  EXPECT_EQ(clicked.back(), under);
  // Pulled past its top and let go, it springs back.
  scroll->SetVerticalNormalizedPosition(1);
  Frames(2);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3);
  Drag({400, 400}, {400, 100}, 10, 0.3f);
  Frames(120);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3);
  // Stopping a coast keeps the place.
  scroll->SetVelocity({0, 2000});
  Step();
  scroll->StopMovement();
  float y = content->anchoredPosition().y;
  Frames(10);
  EXPECT_NEAR(content->anchoredPosition().y, y, 1e-3);
}

// A view at rest measures its content again once the content (or the view) changes size, however quiet
// the frames before were.
TEST_F(ScrollAndLayoutTest, AViewAtRestFollowsContentThatChangesSize) {
  MakeList();
  scroll->SetVerticalNormalizedPosition(0);  // at the end: the content is 800 up
  Frames(30);
  ASSERT_NEAR(content->anchoredPosition().y, 800, 1e-3);
  std::vector<float> heard;
  scroll->onValueChanged().AddListener([&](engine::Vector2 p) { heard.push_back(p.y); });
  content->SetSizeDelta({0, 600});  // shorter: the end is now 200 up, and the view springs back to it
  Frames(120);
  EXPECT_NEAR(content->anchoredPosition().y, 200, 0.5);
  EXPECT_FALSE(heard.empty());
  auto* viewport = content->parent();
  static_cast<engine::RectTransform*>(viewport)->SetSizeDelta({600, 600});  // as tall as the content
  Frames(120);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5);
}

// A view whose content ends exactly at its edges stays put, deep in a canvas whose offsets are no round
// numbers: measuring the content through the screen and back rounded it a hair past one edge and then the
// other, so the view moved its content to and fro every frame. Moving the panel around the view moves
// what it shows with it and scrolls nothing.
TEST_F(ScrollAndLayoutTest, AViewAtRestStaysAtRestWhereverItsPanelIs) {
  using Movement = engine::ScrollRect::MovementType;
  struct Case {
    const char* name;
    Movement movement;
    float contentHeight;  // the view is 260 high
    float normalized;     // where the view starts: 1 at the content's top
  };
  const Case cases[] = {
      {"clamped, as high as the view", Movement::Clamped, 260, 1},
      {"elastic, as high as the view", Movement::Elastic, 260, 1},
      {"clamped, at the top of a taller content", Movement::Clamped, 700, 1},
      {"clamped, at the bottom of a taller content", Movement::Clamped, 700, 0},
      {"elastic, at the bottom of a taller content", Movement::Elastic, 700, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Centred in their parents, as the game's menu panels are.
    auto centred = [this](const char* name, engine::Vector2 size, engine::Vector2 at,
                          engine::Transform* parent) {
      auto* rt = AddRect(name, {}, parent);
      rt->SetAnchorMin({0.5f, 0.5f});
      rt->SetAnchorMax({0.5f, 0.5f});
      rt->SetPivot({0.5f, 0.5f});
      rt->SetSizeDelta(size);
      rt->SetAnchoredPosition(at);
      return rt;
    };
    auto* panel = centred("Panel", {1080, 1920}, {0, -960}, nullptr);
    auto* body = centred("Body", {1080, 1920}, {0, 280.000031f}, panel);
    auto* viewport = centred("Viewport", {1080, 260}, {}, body);
    auto* view = viewport->gameObject()->AddComponent<engine::ScrollRect>();
    view->SetHorizontal(false);
    view->SetMovementType(c.movement);
    auto* list = AddRect("List", {}, viewport);
    list->SetAnchorMin({0, 1});
    list->SetAnchorMax({1, 1});
    list->SetPivot({0.5f, 1});
    list->SetSizeDelta({0, c.contentHeight});
    list->SetAnchoredPosition({0, 0});
    view->SetContent(list);
    view->SetVerticalNormalizedPosition(c.normalized);
    Frames(5);
    int heard = 0;
    view->onValueChanged().AddListener([&](engine::Vector2) { ++heard; });
    const engine::Vector2 rest = list->anchoredPosition();
    const uint64_t version = list->worldVersion();
    Frames(30);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(list->anchoredPosition(), rest);
    EXPECT_EQ(list->worldVersion(), version);
    EXPECT_NEAR(view->verticalNormalizedPosition(), c.contentHeight > 260 ? c.normalized : 0, 1e-3);

    const Rect before = ScreenRectOf(list), viewBefore = ScreenRectOf(viewport);
    panel->SetAnchoredPosition({-40, -900});
    Frames(5);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(list->anchoredPosition(), rest);
    ExpectRect(ScreenRectOf(list), {before.x - 40, before.y + 60, before.width, before.height});
    ExpectRect(ScreenRectOf(viewport), {viewBefore.x - 40, viewBefore.y + 60, 1080, 260});
    engine::DestroyImmediate(panel->gameObject());
  }
}

TEST_F(ScrollAndLayoutTest, LayoutGroupsPlaceTheirChildren) {
  // Three children of a vertical group with padding and spacing, the middle one flexible.
  auto* box = AddRect("Box", {0, 0, 400, 500});
  auto* v = box->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  v->SetPadding({10, 10, 20, 20});
  v->SetSpacing(5);
  v->SetChildForceExpandHeight(false);
  engine::RectTransform* kids[3];
  float heights[3] = {50, 100, 80};
  for (int i = 0; i < 3; ++i) {
    kids[i] = AddRect("Kid" + std::to_string(i), {}, box);
    auto* e = kids[i]->gameObject()->AddComponent<engine::LayoutElement>();
    e->SetPreferredHeight(heights[i]);
    if (i == 1) e->SetFlexibleHeight(1);
  }
  Step();
  // 500 − 40 padding − 10 spacing − 230 preferred = 220 extra, all to the flexible middle one.
  ExpectRect(ScreenRectOf(kids[0]), {10, 500 - 20 - 50, 380, 50});
  ExpectRect(ScreenRectOf(kids[1]), {10, 500 - 20 - 50 - 5 - 320, 380, 320});
  ExpectRect(ScreenRectOf(kids[2]), {10, 20, 380, 80});
  // A grid of 100 x 100 cells in a 330-wide box fits three columns.
  auto* gridBox = AddRect("Grid", {500, 0, 330, 400});
  auto* grid = gridBox->gameObject()->AddComponent<engine::GridLayoutGroup>();
  grid->SetSpacing({10, 10});
  for (int i = 0; i < 4; ++i) AddRect("Cell" + std::to_string(i), {}, gridBox);
  Step();
  ExpectRect(ScreenRectOf(dynamic_cast<engine::RectTransform*>(gridBox->GetChild(2))), {720, 300, 100, 100});
  ExpectRect(ScreenRectOf(dynamic_cast<engine::RectTransform*>(gridBox->GetChild(3))), {500, 190, 100, 100});
  // A new child is laid out on the next frame.
  AddRect("Kid3", {}, box)->gameObject()->AddComponent<engine::LayoutElement>()->SetPreferredHeight(30);
  Step();
  EXPECT_NEAR(ScreenRectOf(kids[1]).height, 320 - 35, 1e-3);
}

// A column lays out its shown children again on the next frame, however its list changed.
TEST_F(ScrollAndLayoutTest, AColumnFollowsEveryChangeOfItsChildren) {
  auto* box = AddRect("Box", {0, 0, 100, 400});
  auto* column = box->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  column->SetChildForceExpandHeight(false);
  auto* other = AddRect("Other", {200, 0, 100, 400});
  auto add = [&](const std::string& name, engine::Transform* parent) {
    auto* row = AddRect(name, {}, parent);
    row->gameObject()->AddComponent<engine::LayoutElement>()->SetPreferredHeight(50);
    return row;
  };
  for (const char* name : {"A", "B", "C", "D"}) add(name, box);
  Step();
  // The shown children top down, as the column placed them.
  auto order = [&] {
    std::vector<std::pair<float, std::string>> rows;
    for (engine::Transform* t : box->children())
      if (t->gameObject()->activeSelf())
        rows.emplace_back(-ScreenRectOf(static_cast<engine::RectTransform*>(t)).yMax(),
                          t->gameObject()->name());
    std::sort(rows.begin(), rows.end());
    std::string names;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_NEAR(-rows[i].first, 400 - 50.f * static_cast<float>(i), 1e-3) << rows[i].second;
      names += rows[i].second;
    }
    return names;
  };
  ASSERT_EQ(order(), "ABCD");
  auto named = [&](const char* name) { return box->Find(name); };
  const struct {
    const char* change;
    std::function<void()> act;
    const char* shown;
    int frames = 1;
  } cases[] = {
      {"moved first", [&] { named("C")->SetAsFirstSibling(); }, "CABD"},
      {"moved to an index", [&] { named("D")->SetSiblingIndex(1); }, "CDAB"},
      {"deactivated", [&] { named("A")->gameObject()->SetActive(false); }, "CDB"},
      {"activated again", [&] { named("A")->gameObject()->SetActive(true); }, "CDAB"},
      {"moved to another parent", [&] { named("D")->SetParent(other, false); }, "CAB"},
      // Gone at the end of its frame, so laid out in the one after.
      {"destroyed", [&] { engine::Destroy(named("C")->gameObject()); }, "AB", 2},
      {"added", [&] { add("E", box); }, "ABE"},
      {"moved last", [&] { named("A")->SetAsLastSibling(); }, "BEA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    c.act();
    Frames(c.frames);
    EXPECT_EQ(order(), c.shown);
  }
}

TEST_F(ScrollAndLayoutTest, ASizeFitterFollowsItsText) {
  auto* label = Add<engine::Text>("Label", {0, 0, 10, 10});
  label->SetFontSize(20);
  label->SetHorizontalOverflow(engine::Text::HorizontalWrap::Overflow);
  auto* fitter = label->gameObject()->AddComponent<engine::ContentSizeFitter>();
  fitter->SetHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  fitter->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  label->SetText("Twelve chars");
  Step();
  EXPECT_FLOAT_EQ(label->rectTransform()->rect().width, 120);
  EXPECT_FLOAT_EQ(label->rectTransform()->rect().height, 20);
  label->SetText("a\nb\nc");
  Step();
  EXPECT_FLOAT_EQ(label->rectTransform()->rect().height, 60);
}

}  // namespace
