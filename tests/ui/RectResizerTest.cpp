/*
 * Opens a bottom panel on a virtual screen and drives it by taps, drags and direct calls, then
 * reads the height of its top edge and the active preset. The index changes at once in every case,
 * while an animated fit moves the edge over the following frames, so the tests check the index
 * first and the height after running frames. Each test may replace the panel's JSON, but only
 * before Open loads it. Open also records the resize events and drops those of the first fit, so
 * that a test sees just its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ScreenTest.h"
#include "ui/RectResizer.h"
#include "ui/RectResizerHandle.h"
#include "ui/RectResizerToggle.h"

namespace {

using UI::RectResizer;

// A bottom panel over the whole 1080 x 1920 canvas: presets 300, 900 and 1500 units high, at least 200,
// with a grip along its top edge and a toggle in its corner.
constexpr const char* kPanel = R"({"gameObject": {"name": "Panel", "rect": true,
  "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0.5], "offsetMin": [0, 0], "offsetMax": [0, 300],
  "components": [{"type": "UI.RectResizer", "defaultPresetIndex": 0, "snapDuration": 0.25,
    "minSize": {"anchorMin": [0, 0], "anchorMax": [1, 0], "offsetMin": [0, 0], "offsetMax": [0, 200]},
    "maxSize": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [0, 0], "offsetMax": [0, 0]},
    "presets": [
      {"anchorMin": [0, 0], "anchorMax": [1, 0], "offsetMin": [0, 0], "offsetMax": [0, 300]},
      {"anchorMin": [0, 0], "anchorMax": [1, 0], "offsetMin": [0, 0], "offsetMax": [0, 900]},
      {"anchorMin": [0, 0], "anchorMax": [1, 0], "offsetMin": [0, 0], "offsetMax": [0, 1500]}]}],
  "children": [
    {"name": "Grip", "rect": true, "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [-400, 80],
     "components": [{"type": "Engine.UI.Image"}, {"type": "UI.RectResizerHandle", "type": 2}]},
    {"name": "Toggle", "rect": true, "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [120, 80],
     "components": [{"type": "Engine.UI.Image"}, {"type": "UI.RectResizerToggle", "minimizedPresetIndexes": [0],
                     "minimizeImage": 31, "maximizeImage": 32}],
     "children": [{"name": "Minimize", "id": 31, "rect": true}, {"name": "Maximize", "id": 32, "rect": true}]}]}})";

class RectResizerTest : public mvtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    WriteAsset("Resources/Tests/Panel.json", kPanel);
  }
  RectResizer* Open() {
    auto* tmpl = engine::Resources::Load<engine::GameObject>("Tests/Panel");
    auto* panel = engine::Instantiate(tmpl, canvas->transform());
    auto* r = panel->GetComponent<RectResizer>();
    r->OnResizeStart.AddListener([this] { events.push_back("start"); });
    r->OnResize.AddListener([this] { events.push_back("resize"); });
    r->OnResizeFinish.AddListener([this] { events.push_back("finish"); });
    // The first fit has to end before the events are cleared, or its late ones would mix with the
    // test's.
    Frames(30);
    events.clear();
    return r;
  }
  // The presets are anchored to the bottom edge of the canvas, so this offset is the panel's
  // height: 300, 900 or 1500 when it rests.
  static float Top(RectResizer* r) { return r->RectTransform()->offsetMax().y; }
  std::vector<std::string> events;
};

TEST_F(RectResizerTest, TheToggleCyclesThroughTheAllowedPresets) {
  RectResizer* r = Open();
  // The middle preset is left out, so the toggle has to step from 0 to 2 and then wrap back to 0.
  // Preset 0 counts as minimized, which is why the maximize picture shows first.
  r->AllowPresetsAndFit({0, 2}, true, 0);
  Frames(30);
  EXPECT_EQ(r->ActivePresetIndex(), 0);
  auto* toggle = Find("Toggle");
  EXPECT_TRUE(Find("Maximize")->activeSelf());
  EXPECT_FALSE(Find("Minimize")->activeSelf());
  ASSERT_TRUE(Tap(toggle));
  Frames(30);
  EXPECT_EQ(r->ActivePresetIndex(), 2);
  EXPECT_FLOAT_EQ(Top(r), 1500);
  EXPECT_TRUE(Find("Minimize")->activeSelf());
  ASSERT_TRUE(Tap(Find("Toggle")));
  Frames(30);
  EXPECT_EQ(r->ActivePresetIndex(), 0);
  EXPECT_FLOAT_EQ(Top(r), 300);
}

TEST_F(RectResizerTest, AnEmptyOverrideLeavesOnlyTheDefaultAndPicksTheNearest) {
  RectResizer* r = Open();
  r->SetPresetIndex(2, false);
  // The panel stands at preset 2, which the empty set no longer allows, so it has to move to the
  // default at once.
  r->AllowPresets({}, true, 0);
  EXPECT_EQ(r->allowedPresets(), (std::set<int>{0}));
  EXPECT_EQ(r->ActivePresetIndex(), 0);
}

TEST_F(RectResizerTest, ADragSnapsToTheNearerAllowedPresetAndTiesGoLow) {
  RectResizer* r = Open();
  r->AllowPresets({0, 1, 2}, true, 0);
  struct Case {
    float releaseAt;
    int preset;
  } cases[] = {{650, 1}, {560, 0}, {600, 0}, {1250, 2}, {1900, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.releaseAt);
    r->SetPresetIndex(0, false);
    Step();
    // The finger takes the grip 20 units below the top edge at 300, so it is let go 20 lower than
    // where the edge should be.
    Drag({540, 280}, {540, c.releaseAt - 20}, 12);
    EXPECT_EQ(r->ActivePresetIndex(), c.preset);
    Frames(30);
    EXPECT_FLOAT_EQ(Top(r), 300.f + 600.f * static_cast<float>(c.preset));
  }
  // While dragging, the top edge follows the finger and stays within the limits.
  r->SetPresetIndex(0, false);
  Step();
  Press({540, 280});
  // 40 units down from 280 take the edge from 300 to 260; at 180 the edge has come down by 100 to
  // the limit of 200.
  MoveTo({540, 240});
  EXPECT_FLOAT_EQ(Top(r), 260);
  MoveTo({540, 180});
  EXPECT_FLOAT_EQ(Top(r), 200);  // the smallest panel
  Release();
}

TEST_F(RectResizerTest, AnInstantFitClampsTheIndexAndRaisesItsEventsInOrder) {
  RectResizer* r = Open();
  r->SetPresetIndex(99, false);
  EXPECT_EQ(r->ActivePresetIndex(), 2);
  EXPECT_FLOAT_EQ(Top(r), 1500);
  // No frame has run since the call, so an instant fit raises all three events before it returns.
  EXPECT_EQ(events, (std::vector<std::string>{"start", "resize", "finish"}));
  events.clear();
  // Animated: the first frame applies the start, the snap takes a quarter of a second.
  r->SetPresetIndex(-5, true);
  EXPECT_EQ(r->ActivePresetIndex(), 0);
  EXPECT_FLOAT_EQ(Top(r), 1500);
  Frames(5);
  EXPECT_GT(Top(r), 300);
  EXPECT_LT(Top(r), 1500);
  Frames(20);
  EXPECT_FLOAT_EQ(Top(r), 300);
  EXPECT_EQ(events.front(), "start");
  EXPECT_EQ(events.back(), "finish");
  // The snap raises many resize events but must end once, even though frames go on after it is
  // over.
  EXPECT_EQ(std::count(events.begin(), events.end(), "finish"), 1);
}

TEST_F(RectResizerTest, WithTheTopBarThePanelKeepsItsGapBelowIt) {
  auto* bar = AddRect("TopBar", {});
  bar->SetAnchorMin({0, 1});
  bar->SetAnchorMax({1, 1});
  bar->SetOffsetMin({0, -200});
  bar->SetOffsetMax({0, 0});
  // Inserts the two settings in front of "snapDuration" and replaces nothing. The bar has to exist
  // by now, because the JSON refers to it by its instance id.
  WriteAsset(
      "Resources/Tests/Panel.json",
      std::string(kPanel).replace(std::string(kPanel).find("\"snapDuration\""), 0,
                                  "\"considerTopbar\": true, \"topbarRectTransform\": {\"instance\": " +
                                      std::to_string(bar->GetInstanceID()) + "}, "));
  RectResizer* r = Open();
  r->AllowPresets({0, 1, 2}, true, 0);
  Drag({540, 280}, {540, 1900}, 12);
  Frames(30);
  // The bar takes 200 and the gap 40 of 1920, which leaves 1680.
  EXPECT_LE(Top(r), 1920 - 200 - 40);
  Press({540, Top(r) - 20});
  MoveTo({540, 1910});
  // The finger would carry the edge past the top of the canvas, so it stops at the limit while
  // still held.
  EXPECT_FLOAT_EQ(Top(r), 1920 - 200 - 40);
  Release();
}

TEST_F(RectResizerTest, NoPresetsAndZeroSizesNeverDivideOrCrash) {
  WriteAsset("Resources/Tests/Panel.json", R"({"gameObject": {"name": "Empty", "rect": true,
    "components": [{"type": "UI.RectResizer", "snapDuration": 0}]}})");
  // The canvas has no size before the panel is made, so its first fit already works with zeros.
  engine::Screen::SetResolution(0, 0);
  Step();
  RectResizer* r = Open();
  r->SwitchPresetAndFit();
  r->SetPresetIndex(3, false);
  r->UpdatePresetAndFit();
  Frames(3);
  EXPECT_EQ(r->ActivePresetIndex(), 0);
  // One finish for each of the three calls: with no presets and no snap time a fit still runs to
  // its end.
  EXPECT_EQ(std::count(events.begin(), events.end(), "finish"), 3);
}

}  // namespace
