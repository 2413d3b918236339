// The cutout, safe-area and layout adapters on a simulated phone screen: which watcher the notch adapter
// picks, the shift out of a cutout and its 15-frame glide, one corrected place per screen however often it
// checks, the safe area's sides, the rebuilder's deepest-first order, and overlaps judged on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Screen.h"
#include "foundation/NestedLayoutsRebuilder.h"
#include "foundation/OverlapsChecker.h"
#include "foundation/RectTransformNotchAdapter.h"
#include "foundation/RectTransformSafeAreaAdapter.h"
#include "tests/support/ScreenTest.h"

using Common::UI::NestedLayoutsRebuilder;
using Common::UI::OverlapsChecker;
using engine::Rect;
using engine::Vector2;
using Notch = Common::UI::RectTransformNotchAdapter;
using SafeArea = Common::UI::RectTransformSafeAreaAdapter;

namespace {

std::vector<std::string>& Laid() {
  static std::vector<std::string> laid;
  return laid;
}

// A layout group that notes each time it lays out, and moves nothing.
class RecordingGroup : public engine::LayoutGroup {
  MV_OBJECT(RecordingGroup, engine::LayoutGroup, "Tests.RecordingGroup")
 public:
  void SetLayoutHorizontal() override { Laid().push_back(gameObject()->name()); }
  void SetLayoutVertical() override {}
};

constexpr int kLeft = static_cast<int>(Notch::ShiftDirection::Left);
constexpr int kRight = static_cast<int>(Notch::ShiftDirection::Right);
constexpr int kDown = static_cast<int>(Notch::ShiftDirection::Down);

class LayoutAdaptersTest : public mvtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    engine::RegisterType<RecordingGroup>();
    Laid().clear();
  }
  // An element at `r` (screen pixels: the canvas is unscaled) with its adapter, started on the next frame.
  Notch* Adapter(Rect r, Notch::AdaptationType type, int directions, Vector2 offset = {}) {
    Notch* a = Add<Notch>("Header", r);
    a->SetAdaptationType(type);
    a->SetDirections(directions);
    a->SetAdditionalOffset(offset);
    return a;
  }
  static Vector2 Position(const Notch* a) {
    return dynamic_cast<engine::RectTransform*>(a->transform())->anchoredPosition();
  }
};

TEST_F(LayoutAdaptersTest, TheWatcherFollowsTheTypeAndTheDisplay) {
  // The element's top is 40 px above the safe area and 30 px into the cutout when there is one.
  struct Case {
    Notch::AdaptationType type;
    bool cutout;
    const char* started;  // null: no watcher
    const char* moved;    // null: stays
    float y;              // where the element's bottom ends up
  };
  const char* cutouts = "starts Cutouts adaptation type.";
  const char* safeArea = "starts SafeArea adaptation type.";
  const Case cases[] = {
      {Notch::AdaptationType::None, true, nullptr, nullptr, 1760},
      {Notch::AdaptationType::Cutouts, false, nullptr, nullptr, 1760},
      {Notch::AdaptationType::Cutouts, true, cutouts, "Header is on notch", 1730},
      {Notch::AdaptationType::SafeArea, true, safeArea, "Header is out of safeArea", 1720},
      {Notch::AdaptationType::All, false, safeArea, "Header is out of safeArea", 1720},
      {Notch::AdaptationType::All, true, cutouts, "Header is on notch", 1730},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + (c.cutout ? " with a cutout" : " without"));
    engine::Screen::SetResolution(1080, 1920);
    engine::Screen::SetSafeArea({0, 0, 1080, 1840});
    if (c.cutout) engine::Screen::SetCutouts({{440, 1850, 200, 70}});
    engine::Log::ClearCaptured();
    Notch* a = Adapter({0, 1760, 1080, 120}, c.type, kDown);
    Frames(40);
    EXPECT_EQ(LogCount("[RectTransformNotchAdapter] starts"), c.started ? 1 : 0);
    if (c.started) {
      EXPECT_EQ(LogCount(c.started), 1);
    }
    EXPECT_EQ(LogCount("Header is"), c.moved ? 1 : 0);
    if (c.moved) {
      EXPECT_EQ(LogCount(c.moved), 1);
    }
    EXPECT_FLOAT_EQ(Position(a).y, c.y);
    engine::DestroyImmediate(a->gameObject());
  }
}

TEST_F(LayoutAdaptersTest, LeftOrRightGlidesOutOfTheCutoutInFifteenFramesAndResets) {
  // The element's right end is 10 px into the cutout; leaving to the left is nearer than to the right.
  engine::Screen::SetCutouts({{500, 1800, 100, 120}});
  Notch* a = Adapter({400, 1800, 110, 50}, Notch::AdaptationType::Cutouts, kLeft | kRight, {5, 3});
  const Vector2 start{400, 1800}, target{400 - 10 - 5, 1800 - 3};
  EXPECT_EQ(a->DefaultAnchoredPosition(), start);
  std::vector<Vector2> seen;
  for (int i = 0; i < 30; ++i) {
    Step(frame);
    seen.push_back(Position(a));
  }
  size_t first = 0;
  while (first < seen.size() && seen[first] == start) ++first;
  ASSERT_LT(first + 14, seen.size());
  for (int i = 1; i < Notch::kGlideFrames; ++i) {
    const Vector2 expected =
        Vector2::LerpUnclamped(start, target, static_cast<float>(i) / Notch::kGlideFrames);
    EXPECT_NEAR(seen[first + i - 1].x, expected.x, 1e-3f) << "frame " << i + 1 << " of the glide";
    EXPECT_NEAR(seen[first + i - 1].y, expected.y, 1e-3f);
    EXPECT_NE(seen[first + i - 1], target);
  }
  // The first frame of the glide sets the start; the sixteenth sets the target exactly, and there it stays.
  EXPECT_EQ(seen[first + 14], target);
  EXPECT_EQ(seen.back(), target);
  EXPECT_EQ(LogCount("Header is on notch"), 1);

  a->ResetPosition();
  EXPECT_EQ(Position(a), start);
}

TEST_F(LayoutAdaptersTest, OneScreenGivesOneCorrectedPlaceAndOneLine) {
  // 85 px wide in a safe area 80 wide, both sides allowed: no place is clear. Measured from where it was
  // moved to, each check would push it further out on the other side.
  engine::Screen::SetSafeArea({500, 0, 80, 1920});
  Notch* a = Adapter({497.5f, 900, 85, 40}, Notch::AdaptationType::SafeArea, kLeft | kRight, {5, 0});
  std::vector<float> checks;
  for (int check = 0; check < 6; ++check) {
    Frames(static_cast<int>(Notch::kCheckInterval * 60));
    checks.push_back(Position(a).x);
  }
  for (float x : checks) EXPECT_FLOAT_EQ(x, 497.5f - 2.5f - 5);
  EXPECT_EQ(LogCount("Header is out of safeArea"), 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "Header still overlaps the unsafe area"), 1);
  // Another screen is another case: where the default place fits, the element goes back to it, once.
  engine::Screen::SetSafeArea({495, 0, 100, 1920});
  Frames(static_cast<int>(Notch::kCheckInterval * 60) * 2);
  EXPECT_FLOAT_EQ(Position(a).x, 497.5f);
  EXPECT_EQ(LogCount("Header is out of safeArea"), 2);
}

TEST_F(LayoutAdaptersTest, TheShiftTakesTheNearestAllowedWay) {
  const Rect e{0, 0, 100, 50}, u{90, 40, 40, 40};  // overlaps the upper-right corner
  struct Case {
    int directions;
    Vector2 shift;
  };
  const Vector2 offset{2, 1};
  // Left and Down are both 10 away: a later direction replaces the best only when strictly nearer.
  for (Case c :
       {Case{0, {0, 0}}, Case{kLeft, {-12, -1}}, Case{kRight, {132, 1}}, Case{kDown, {-2, -11}},
        Case{kLeft | kDown, {-12, -1}}, Case{static_cast<int>(Notch::ShiftDirection::Up), {2, 81}}}) {
    SCOPED_TRACE(c.directions);
    EXPECT_EQ(Notch::Shift(e, u, c.directions, offset), c.shift);
  }
}

TEST_F(LayoutAdaptersTest, TheSafeAreaSetsOnlyTheChosenSides) {
  const Rect safe{54, 120, 972, 1700};
  const Vector2 min0{0.1f, 0.2f}, max0{0.9f, 0.8f};
  struct Case {
    int impact;
    Vector2 min, max;
  };
  const Case cases[] = {
      {8, min0, {0.9f, 1820.f / 1920}},  // Top only: anchorMax.y alone
      {1 | 4, {54.f / 1080, 120.f / 1920}, max0},
      {-1, {54.f / 1080, 120.f / 1920}, {1026.f / 1080, 1820.f / 1920}},
  };
  engine::Screen::SetSafeArea(safe);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.impact);
    engine::RectTransform* rt = AddRect("Root", {0, 0, 10, 10});
    rt->SetAnchorMin(min0);
    rt->SetAnchorMax(max0);
    rt->gameObject()->SetActive(false);
    auto* adapter = rt->gameObject()->AddComponent<SafeArea>();
    adapter->SetImpact(c.impact);
    rt->gameObject()->SetActive(true);
    EXPECT_EQ(rt->anchorMin(), c.min);
    EXPECT_EQ(rt->anchorMax(), c.max);
    // A screen of no size, or a safe area that is no number, gives no fractions to take.
    for (auto [area, screen] :
         {std::pair{safe, Vector2{0, 0}}, std::pair{Rect{NAN, 0, 10, 10}, Vector2{1080, 1920}}}) {
      adapter->Fit(area, screen);
      EXPECT_EQ(rt->anchorMin(), c.min);
      EXPECT_EQ(rt->anchorMax(), c.max);
    }
  }
}

TEST_F(LayoutAdaptersTest, TheRebuilderLaysOutTheDeepestFirst) {
  // Outer > (Inner > Deepest, Sibling): the deepest first, equal depths in hierarchy order.
  engine::RectTransform* outer = AddRect("Outer", {0, 0, 400, 400});
  engine::RectTransform* inner = AddRect("Inner", {0, 0, 300, 200}, outer);
  AddRect("Sibling", {0, 200, 300, 100}, outer)->gameObject()->AddComponent<RecordingGroup>();
  AddRect("Deepest", {0, 0, 100, 100}, inner)->gameObject()->AddComponent<RecordingGroup>();
  inner->gameObject()->AddComponent<RecordingGroup>();
  outer->gameObject()->AddComponent<RecordingGroup>();
  Step(frame);
  Laid().clear();
  auto* rebuilder = outer->gameObject()->AddComponent<NestedLayoutsRebuilder>();
  // Each rebuild lays out its group and the groups inside it.
  const std::vector<std::string> once = {"Deepest", "Inner", "Deepest", "Sibling",
                                         "Outer",   "Inner", "Deepest", "Sibling"};
  EXPECT_EQ(Laid(), once);
  ASSERT_EQ(rebuilder->Layouts().size(), 4u);
  Laid().clear();
  rebuilder->Rebuild();
  EXPECT_EQ(Laid(), once);
}

TEST_F(LayoutAdaptersTest, OverlapsAreJudgedOnScreenInOneSpace) {
  // Each pair: two elements of the same size (their own rectangles alike wherever they are).
  struct Case {
    const char* name;
    std::vector<Rect> rects;
    bool zeroScaled;
    int rebuilds;  // over 11 s: at once, after 5 s and after 10 s while they overlap
  };
  const Case cases[] = {
      {"one element", {{0, 0, 100, 100}}, false, 0},
      {"far apart", {{0, 0, 100, 100}, {600, 900, 100, 100}}, false, 0},
      {"edge to edge", {{0, 0, 100, 100}, {100, 0, 100, 100}}, false, 0},
      {"overlapping", {{0, 0, 100, 100}, {50, 50, 100, 100}}, false, 3},
      {"one scaled to zero", {{0, 0, 100, 100}, {50, 50, 100, 100}}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::RectTransform* panel = AddRect("Panel", {0, 0, 1080, 1920});
    panel->gameObject()->AddComponent<RecordingGroup>();
    std::vector<engine::RectTransform*> observed;
    for (Rect r : c.rects) observed.push_back(AddRect("Observed", r, panel));
    if (c.zeroScaled) observed.back()->SetLocalScale({0, 0, 0});
    auto* checker = panel->gameObject()->AddComponent<OverlapsChecker>();
    checker->SetEnabled(false);
    checker->SetObservableRects(observed);
    Step(frame);
    Laid().clear();
    checker->SetEnabled(true);
    EXPECT_TRUE(checker->InProccess());
    Frames(11 * 60);
    EXPECT_EQ(static_cast<int>(Laid().size()), c.rebuilds);
    // Cleared, it stops after the current wait.
    checker->SetInProccess(false);
    Frames(6 * 60);
    Laid().clear();
    Frames(11 * 60);
    EXPECT_TRUE(Laid().empty());
    engine::DestroyImmediate(panel->gameObject());
  }
}

}  // namespace
