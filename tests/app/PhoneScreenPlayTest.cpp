// The game on a simulated phone with a camera notch at the top and a gesture bar below, as the setting
// "Screen" gives it: the interface keeps above the bar, and once the interface shows, the header glides out
// of the notch in fifteen frames and stands exactly below it on the sixteenth, where the picture shows it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ScriptedPlayer.h"
#include "engine/draw/FrameRenderer.h"
#include "engine/io/Settings.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Screen.h"
#include "foundation/RectTransformNotchAdapter.h"
#include "quests/RealEventIntroModal.h"
#include "tests/app/GamePlayWorld.h"
#include "tests/support/GoldenImage.h"

namespace {

using Notch = Common::UI::RectTransformNotchAdapter;

// A phone at half a common resolution: 540 x 1170, the notch 100 x 45 in the middle of the top edge, the
// safe area below the notch's strip and above a 30-pixel gesture bar.
constexpr const char* kPhone = "540x1170,safe=0:30:540:1095,cutout=220:1125:100:45";

class PhoneScreenPlayTest : public mvtest::GamePlayWorld {
 protected:
  // No clock server: its answers take real time, which would move the scene props' phase in the picture.
  PhoneScreenPlayTest() : GamePlayWorld(false) {}
  void Configure() override {
    UI::Modals::RealEventIntroModal::SetShowDay(UI::Modals::RealEventIntroModal::Today());
    GamePlayWorld::Configure();
    engine::Settings::Set("Screen", kPhone);
    // What the program does before its first scene, with no --screen given.
    if (std::optional<engine::ScreenProfile> phone = App::CommandLine{}.ScreenToSimulate()) phone->Apply();
  }
  static engine::Rect ScreenRectOf(const char* path) {
    engine::GameObject* go = App::ScriptedPlayer::Find(path);
    auto* rt = go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
    return rt ? engine::RectTransformUtility::ScreenRect(rt, nullptr) : engine::Rect{};
  }
};

TEST_F(PhoneScreenPlayTest, TheHeaderGlidesOutOfTheNotch) {
  ASSERT_EQ(engine::Screen::width(), 540);
  ASSERT_EQ(engine::Screen::height(), 1170);
  ASSERT_EQ(engine::Screen::cutouts().size(), 1u);
  App::ScriptedPlayer player;
  ASSERT_TRUE(Start(player));
  engine::GameObject* header = App::ScriptedPlayer::Find("SafeArea/Header");
  ASSERT_NE(header, nullptr);
  auto* rect = dynamic_cast<engine::RectTransform*>(header->transform());
  const Notch* notch = header->GetComponent<Notch>();
  ASSERT_NE(notch, nullptr);
  // The interface stands on the gesture bar's top edge; the header, not yet moved, reaches into the notch.
  EXPECT_NEAR(ScreenRectOf("SafeArea/Menu").yMin(), 30, 0.5f);
  const engine::Vector2 start = notch->DefaultAnchoredPosition();

  // Frame by frame until the header has stood at its new place for half a second.
  std::vector<engine::Vector2> seen;
  for (int i = 0, moved = 0; i < 12 * 60 && moved < 30 + Notch::kGlideFrames; ++i) {
    Step(frame);
    seen.push_back(rect->anchoredPosition());
    if (seen.back() != start) ++moved;
  }
  size_t first = 0;
  while (first < seen.size() && seen[first] == start) ++first;
  ASSERT_LT(first + Notch::kGlideFrames, seen.size()) << "the header never moved";
  const engine::Vector2 target = seen.back();
  for (int i = 1; i < Notch::kGlideFrames; ++i) {
    const engine::Vector2 expected =
        engine::Vector2::LerpUnclamped(start, target, static_cast<float>(i) / Notch::kGlideFrames);
    EXPECT_NEAR(seen[first + i - 1].y, expected.y, 1e-3f) << "frame " << i + 1 << " of the glide";
    EXPECT_NE(seen[first + i - 1], target);
  }
  EXPECT_EQ(seen[first + Notch::kGlideFrames - 1], target) << "the sixteenth frame";
  EXPECT_FLOAT_EQ(target.x, start.x);
  // Its top meets the notch's lower edge; sideways it still spans the screen.
  const engine::Rect shown = ScreenRectOf("SafeArea/Header");
  EXPECT_NEAR(shown.yMax(), 1125, 0.5f);
  EXPECT_NEAR(shown.width, 540, 0.5f);
  EXPECT_EQ(LogCount("[RectTransformNotchAdapter] Header is on notch"), 1);
  EXPECT_TRUE(mvtest::MatchesGolden(engine::FrameRenderer::RenderScreen(), "phone-header-below-notch"));
}

}  // namespace
