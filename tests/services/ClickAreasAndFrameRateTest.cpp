// The analytics aids of the interface: click areas tapped through the input feed, and the frame-rate
// histogram with its spike-free minimum and maximum and its mode.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/SceneManager.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "services/AnalyticalClickArea.h"
#include "services/FrameRateStatistics.h"
#include "tests/services/RecordingKit.h"
#include "tests/support/ScreenTest.h"

namespace {

using Gameplay::AnalyticalClickArea;
using Gameplay::FrameRateStatistics;

// The recording kit writes each analytics call down as a line of text, so a test can compare all
// calls and their order at once. The areas are laid out apart from each other, because a tap is
// aimed at a place on the screen.
class ClickAreasTest : public mvtest::ScreenTest {
 protected:
  // An image area carrying a click area read from its editor data.
  engine::GameObject* Area(const std::string& name, engine::Rect rect, const std::string& data) {
    // The area is filled through its own Fields() in read mode, so `data` uses the same keys as a
    // scene file. Keys left out keep their defaults, which the test of the largest int uses for
    // the name.
    engine::RectTransform* r = AddRect(name, rect);
    r->gameObject()->AddComponent<engine::Image>();
    auto* area = r->gameObject()->AddComponent<AnalyticalClickArea>();
    engine::JsonDocument doc;
    EXPECT_TRUE(engine::Json::Parse(data, doc));
    engine::FieldVisitor v(engine::FieldVisitor::Mode::Read, doc, doc.GetAllocator(), nullptr);
    area->Fields(v);
    return r->gameObject();
  }
  void SetUp() override {
    ScreenTest::SetUp();
    kit = std::make_unique<mvtest::RecordingKit>();
  }
  std::unique_ptr<mvtest::RecordingKit> kit;
};

// logType 1 counts taps and sends the count as a user property, 2 sends a click event, and 0
// reports nothing.
TEST_F(ClickAreasTest, EachTypeReportsItsWayAndBlankNamesTakeTheObjectsName) {
  engine::GameObject* counted = Area("Settings", {0, 0, 200, 200}, R"({"logType": 1, "entityName": "Gear"})");
  engine::GameObject* unnamed =
      Area("HeaderStar", {300, 0, 200, 200}, R"({"logType": 1, "entityName": " "})");
  engine::GameObject* event = Area("ShopTab", {600, 0, 200, 200},
                                   R"({"logType": 2, "entityName": "shop", "eventParams": {"tab": "2"}})");
  engine::GameObject* silent = Area("Quiet", {0, 300, 200, 200}, R"({"logType": 0, "entityName": "quiet"})");
  // Names are put in lower case, "Gear" becoming "gear". A name of blanks only counts as missing,
  // so "HeaderStar" gives "headerstar".
  EXPECT_EQ(counted->GetComponent<AnalyticalClickArea>()->EntityName(), "gear");
  EXPECT_EQ(unnamed->GetComponent<AnalyticalClickArea>()->EntityName(), "headerstar");

  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap(counted));
  ASSERT_TRUE(Tap(unnamed));
  ASSERT_TRUE(Tap(event));
  ASSERT_TRUE(Tap(silent));
  // Comparing the complete list also proves that the silent area sent nothing. The entity follows
  // the configured parameters in the event.
  EXPECT_EQ(kit->calls,
            (std::vector<std::string>{"property clicks_gear = 1", "property clicks_gear = 2",
                                      "property clicks_gear = 3", "property clicks_headerstar = 1",
                                      "event click [Amplitude] {tab: 2, entity: shop}"}));
  // The counter lives in the preferences under the name of the property.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("clicks_gear"), 3);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("clicks_quiet"));
}

TEST_F(ClickAreasTest, ACounterAtTheLargestIntStaysThere) {
  engine::GameObject* counted = Area("Gear", {0, 0, 200, 200}, R"({"logType": 1})");
  engine::PlayerPrefs::SetInt("clicks_gear", std::numeric_limits<int>::max());
  // One more than 2147483647 would overflow the int. The count stays where it is, but the property
  // is still sent.
  ASSERT_TRUE(Tap(counted));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("clicks_gear"), std::numeric_limits<int>::max());
  EXPECT_EQ(kit->calls, std::vector<std::string>{"property clicks_gear = 2147483647"});
}

class FrameRateStatisticsTest : public mvtest::WorldTest {
 protected:
  // Most of these tests load no scene and rely on Instance() to supply the component.
  FrameRateStatistics* Stats() { return FrameRateStatistics::Instance(); }
  // The result and the value are kept apart, because a value can be filled in even when the call
  // says it is not representative.
  struct Read {
    bool minOk, maxOk, modeOk;
    int min, max, mode;
  };
  Read ReadAll() {
    Read r{};
    r.minOk = Stats()->GetMin(r.min);
    r.maxOk = Stats()->GetMax(r.max);
    r.modeOk = Stats()->GetMode(r.mode);
    return r;
  }
};

// The rate is 1 / duration, rounded: 0.021 s gives 47.6 and counts as 48, 0.01 s gives 100 and is
// capped at 60, and 10 s gives 0.1 and lands in cell 0.
TEST_F(FrameRateStatisticsTest, AFrameCountsAsItsRoundedRateCappedAtSixty) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double duration;
    int fps;
  } cases[] = {{0.01, 60},
               {0.5, 2},
               {1.0 / 60, 60},
               {1.0 / 30, 30},
               {0.021, 48},
               {10, 0},
               // A frame that cannot be measured is as fast as we count.
               {0, 60},
               {-0.02, 60},
               {inf, 60},
               {-inf, 60},
               {std::nan(""), 60}};
  for (const auto& c : cases) {
    FrameRateStatistics* stats = Stats();
    // A copy, not a reference: the cases add to the same histogram, and only the difference shows
    // what one call did.
    const auto before = stats->FpsHistogram();
    stats->Count(c.duration);
    // Walks all cells, so a frame counted in two places would be noticed as well as one in the
    // wrong place.
    for (int fps = 0; fps <= FrameRateStatistics::FpsMax; ++fps)
      EXPECT_EQ(stats->FpsHistogram()[fps] - before[fps], fps == c.fps ? 1 : 0)
          << "duration " << c.duration << ", cell " << fps;
  }
}

TEST_F(FrameRateStatisticsTest,
       SpikesWithinOnePercentAreIgnoredAndNothingIsRepresentativeUnderSixtyOneFrames) {
  FrameRateStatistics* stats = Stats();
  for (int i = 0; i < 60; ++i) stats->Count(1.0 / 60);
  Read r = ReadAll();
  EXPECT_FALSE(r.minOk || r.maxOk || r.modeOk);
  // The mode is already filled in with 60 frames, although the result is still false; the 61st
  // frame makes it true.
  EXPECT_EQ(r.mode, 60);
  stats->Count(1.0 / 60);
  EXPECT_TRUE(ReadAll().modeOk);

  // 1000 frames at 60 and 5 at 10: the slow five are within the 10 frames ignored.
  for (int i = 61; i < 1000; ++i) stats->Count(1.0 / 60);
  for (int i = 0; i < 5; ++i) stats->Count(0.1);
  // 1 percent of 1005 frames is 10.05, rounded to 10, which is more than the five slow ones.
  r = ReadAll();
  EXPECT_TRUE(r.minOk && r.maxOk && r.modeOk);
  EXPECT_EQ(r.min, 60);
  EXPECT_EQ(r.max, 60);
  EXPECT_EQ(r.mode, 60);

  // Twenty more slow frames are more than the ignored share: the minimum shows them.
  for (int i = 0; i < 20; ++i) stats->Count(0.1);
  // Now 25 of 1025 frames are slow and round(10.25) = 10 are ignored, so the minimum drops to 10.
  // The maximum and the mode stay, as 1000 frames are at 60.
  r = ReadAll();
  EXPECT_EQ(r.min, 10);
  EXPECT_EQ(r.max, 60);
  EXPECT_EQ(r.mode, 60);
}

TEST_F(FrameRateStatisticsTest, TheMaximumIgnoresRareFastFramesAndTheModeTakesTheLowestOfATie) {
  FrameRateStatistics* stats = Stats();
  // Equal counts at 30 and 20 make the tie; the mode must then be 20. Either group is far larger
  // than the two ignored frames, so they also set the maximum and the minimum.
  for (int i = 0; i < 100; ++i) stats->Count(1.0 / 30);
  for (int i = 0; i < 100; ++i) stats->Count(1.0 / 20);
  stats->Count(1.0 / 60);  // one fast frame of 201: within round(2.01) = 2 ignored
  Read r = ReadAll();
  EXPECT_EQ(r.max, 30);
  EXPECT_EQ(r.min, 20);
  EXPECT_EQ(r.mode, 20);
}

TEST_F(FrameRateStatisticsTest, TheEngineFramesAreCountedAndAReloadedSceneKeepsTheCount) {
  WriteAsset("Scenes/Game.json", R"({"objects": [{"name": "Stats", "components": [
      {"type": "Gameplay.FrameRateStatistics"}]}]})");
  engine::SceneManager::LoadScene("Scenes/Game");
  Frames(30, 1.f / 30);
  FrameRateStatistics* first = FrameRateStatistics::Instance();
  ASSERT_NE(first, nullptr);
  // Every engine frame lands in one cell, with none lost while the scene loads.
  EXPECT_EQ(first->FpsHistogram()[30], 30);
  engine::SceneManager::LoadScene("Scenes/Game");
  Frames(40, 1.f / 30);
  // The first component survives the reload and the one from the reloaded scene goes away. The
  // count runs on to 30 + 40 = 70; two living copies would split or double it.
  EXPECT_EQ(FrameRateStatistics::Instance(), first);
  EXPECT_EQ(engine::FindObjectsOfType<FrameRateStatistics>().size(), 1u);
  EXPECT_EQ(first->FpsHistogram()[30], 70);
}

}  // namespace
