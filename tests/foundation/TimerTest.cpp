/*
 * Drives a countdown, a progress bar and a marker on an image's fill through simulated frames, and
 * reads the results from the widgets they move. The timer keeps an absolute end time on the synced
 * clock: Run sets it, frames bring label and fill in line with the time left, and reaching the end
 * or calling Stop fires the finish event. The progress bar instead follows the value of its
 * slider, writing a label and pulling a second slider along. References are set before the first
 * run or wake-up, because the components work with them from then on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/io/Settings.h"
#include "engine/time/Clock.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/Extensions.h"
#include "foundation/ImageFillFollower.h"
#include "foundation/Localizator.h"
#include "foundation/LocalizeText.h"
#include "foundation/NumberFormat.h"
#include "foundation/ProgressBar.h"
#include "foundation/SyncedClock.h"
#include "foundation/Timer.h"
#include "tests/support/ScreenTest.h"

namespace {

using Common::Timer;

class TimerTest : public mvtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // A tab-separated table with the languages in its first row. "Day" supplies the unit in long
    // times and "Idle" the text the label shows when no countdown runs.
    WriteAsset("Resources/translations.txt", "Key\tEnglish\tRussian\nDay\td\tд\nIdle\tReady\tГотово\n");
    panel = AddRect("Panel", {0, 0, 300, 100})->gameObject();
    label = Add<engine::Text>("Label", {0, 0, 300, 50}, panel->transform());
    // Two components write the same label: this one the idle text, the timer the clock. The timer
    // has to switch it off while running and on again at the end.
    localize = label->gameObject()->AddComponent<Common::LocalizeText>();
    localize->SetID("Idle");
    fill = Add<engine::Image>("Fill", {0, 50, 300, 50}, panel->transform());
    fill->SetType(engine::Image::Type::Filled);
    timer = panel->AddComponent<Timer>();
    timer->SetTimerUI(panel);
    timer->SetTimerLabel(label);
    timer->SetTimerFill(fill);
    timer->OnStart().AddListener([this] { ++starts; });
    timer->OnFinish().AddListener([this] { ++finishes; });
    Step();
  }
  double Now() const { return Common::SyncedClock::Now(); }

  engine::GameObject* panel = nullptr;
  engine::Text* label = nullptr;
  Common::LocalizeText* localize = nullptr;
  engine::Image* fill = nullptr;
  Timer* timer = nullptr;
  int starts = 0, finishes = 0;
};

TEST_F(TimerTest, RunsDownShowsTheClockAndFinishesOnce) {
  timer->Run(Now() + 3);
  EXPECT_TRUE(timer->IsRunning());
  EXPECT_EQ(starts, 1);
  // Checked before any frame: Run itself fires the start event, takes over the label and writes
  // the first text.
  EXPECT_FALSE(localize->enabled());
  EXPECT_EQ(label->text().substr(0, 2), "00");
  Frames(45, 1.f / 30);  // one and a half seconds
  // 45 frames of 1/30 s leave 1.5 of the 3 seconds, so the fill stands at half.
  EXPECT_NEAR(fill->fillAmount(), 0.5f, 0.02f);
  EXPECT_NEAR(panel->transform()->localScale().x, 1.f, 1e-4);  // shown after its 1 s animation
  timer->Run(Now() + 10);                                      // moved while running: no new start
  EXPECT_EQ(starts, 1);
  // 360 frames of 1/30 s are 12 seconds, enough to pass the new end 10 seconds away.
  Frames(12 * 30, 1.f / 30);
  EXPECT_FALSE(timer->IsRunning());
  EXPECT_EQ(finishes, 1);
  EXPECT_TRUE(localize->enabled());
  EXPECT_EQ(label->text(), "Ready");
  // The panel gets another 30 frames to hide before it is expected to be inactive.
  Frames(30);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(TimerTest, RunInThePastStartsNothingAndHides) {
  timer->Run(Now() - 5);
  Frames(30);
  EXPECT_FALSE(timer->IsRunning());
  // An end already passed is no run at all: neither event fires, not even the finish.
  EXPECT_EQ(starts + finishes, 0);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(TimerTest, StopFinishesOnceAndAgainDoesNothing) {
  timer->Run(Now() + 60);
  Step();
  timer->Stop();
  EXPECT_EQ(finishes, 1);
  // -1 stands for no end time. With nothing running, the second Stop leaves the finish count at 1.
  EXPECT_EQ(timer->FinishTime(), -1);
  timer->Stop();
  EXPECT_EQ(finishes, 1);
  Frames(30);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(TimerTest, HalfASecondLeftCountsAgainstOneSecond) {
  timer->Run(Now() + 0.5);
  // The fill divides by at least one second, so half a second left shows 0.5 / 1 and not a full
  // 0.5 / 0.5.
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);
}

TEST_F(TimerTest, MoreThanADayShowsDaysAndHoursInEitherLanguage) {
  timer->Run(Now() + 2 * 86400 + 5 * 3600 + 120);
  // From a day upward the text holds days and two-digit hours; the two extra minutes are dropped.
  EXPECT_EQ(label->text(), "2d 05");
  Common::Localizator::SetLanguage(Common::SystemLanguage::Russian);
  // A language change reaches the running clock with the next frame, without another Run.
  Step();
  EXPECT_EQ(label->text(), "2д 05");
}

// The text is built again only when what it shows moves; whatever moves meanwhile, each frame shows the
// text of the time left.
TEST_F(TimerTest, TheClockTextIsTheOneForTheTimeLeftWhateverChanges) {
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  bool full = false;
  // The changes pile up on one running timer, so their order matters: each starts from the end
  // time, format and language the earlier ones left.
  const Change changes[] = {
      {"the end moves within the shown second", [&] { timer->Run(timer->FinishTime() + 0.01); }},
      {"the end moves a little past the next second", [&] { timer->Run(timer->FinishTime() + 0.6); }},
      {"the end moves back by less than the blink", [&] { timer->Run(timer->FinishTime() - 0.2); }},
      {"the end moves beyond an hour", [&] { timer->Run(Now() + 3600.4); }},
      {"the format grows to the seconds",
       [&] {
         timer->SetTimeFormat(Timer::TimeFormat::ColnedFull);
         // The expected text is built with this flag, so it must turn together with the format and
         // stay on for the later changes.
         full = true;
       }},
      {"the end moves beyond a day", [&] { timer->Run(Now() + 86400 + 59.9); }},
      {"the language changes", [] { Common::Localizator::SetLanguage(Common::SystemLanguage::Russian); }},
      {"something else writes the label", [&] { label->SetText("?"); }},
      {"the end moves beyond forever", [&] { timer->Run(Now() + 40 * 86400); }},
      {"the end moves to a second from now", [&] { timer->Run(Now() + 1); }},
  };
  timer->Run(Now() + 5.3);
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.apply();
    // Short frames: most show the same second as the one before the change.
    for (int frame = 0; frame < 4; ++frame) {
      Step(0.02f);
      const double left = std::max(0.0, timer->FinishTime() - Now());
      // The expected text is built anew from the time left in this very frame, so a label kept too
      // long shows up as a difference. The time is held at 0 once the end has passed.
      EXPECT_EQ(label->text(), Common::Extensions::ToTimeColoned(left, true, full));
    }
  }
}

TEST_F(TimerTest, DisabledWhileRunningStartsAgainOnEnableButNotOncePassed) {
  timer->Run(Now() + 5);
  timer->SetEnabled(false);
  timer->SetEnabled(true);
  // Enabling resumes a run whose end is still ahead and counts as a second start.
  EXPECT_EQ(starts, 2);
  timer->SetEnabled(false);
  // Six seconds go by while disabled, past the end at five. Enabling then neither starts nor
  // finishes: the missed end is passed over in silence.
  Frames(6 * 30, 1.f / 30);
  timer->SetEnabled(true);
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(finishes, 0);
  EXPECT_FALSE(timer->IsRunning());
}

// A timer without widgets keeps time too; an endless one keeps a full fill instead of a NaN.
TEST_F(TimerTest, BareAndEndlessTimers) {
  auto* bare = engine::GameObject::Create("Bare")->AddComponent<Timer>();
  int done = 0;
  bare->OnFinish().AddListener([&] { ++done; });
  bare->Run(Now() + 1);
  // Three seconds of frames for a one-second run: the count of 1 shows that the finish does not
  // repeat in the frames after it.
  Frames(90, 1.f / 30);
  EXPECT_EQ(done, 1);
  timer->Run(std::numeric_limits<double>::infinity());
  Step();
  // Infinite time left over an infinite length would be the NaN.
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1.f);
}

class ProgressBarTest : public mvtest::ScreenTest {
 protected:
  // Builds a bar and points slider, info and front at its parts. A later call overwrites them, so
  // a test destroys the old bar through slider first.
  Common::UI::ProgressBar* Make(bool whole, float min, float max, bool withFront) {
    auto* bar = AddRect("Bar", {0, 0, 400, 40})->gameObject();
    slider = bar->AddComponent<engine::Slider>();
    slider->SetMinValue(min);
    slider->SetMaxValue(max);
    slider->SetWholeNumbers(whole);
    info = Add<engine::Text>("Info", {0, 0, 400, 40}, bar->transform());
    // Cleared so that a bar without a front does not leave the pointer of an earlier one.
    front = nullptr;
    if (withFront) front = Add<engine::Slider>("Front", {0, 0, 400, 40}, bar->transform());
    // The bar reads its references when it wakes, as from its file.
    bar->SetActive(false);
    auto* pb = bar->AddComponent<Common::UI::ProgressBar>();
    // The 50 is the speed of the glide that the front slider test counts with.
    pb->SetReferences(info, front, 0.1f, 50);
    bar->SetActive(true);
    return pb;
  }
  void UseCulture(const std::string& culture) {
    engine::Settings::Set("Culture", culture);
    // Refresh has to follow the setting, so that number texts are made in the new culture.
    Common::NumberFormat::Refresh();
  }
  engine::Slider* slider = nullptr;
  engine::Slider* front = nullptr;
  engine::Text* info = nullptr;
};

TEST_F(ProgressBarTest, LabelShowsCountsOrPercentInTheCulture) {
  Make(true, 0, 10, false);
  slider->SetValue(3);
  // Whole numbers show the value over the maximum; other sliders show a percentage.
  EXPECT_EQ(info->text(), "3/10");
  engine::Destroy(slider->gameObject());
  Step();
  struct Case {
    const char* culture;
    const char* text;
  };
  for (Case c : {Case{"English", "50%"}, Case{"Russian", "50\u00A0%"}}) {
    UseCulture(c.culture);
    // The percentage is the place within the range: (30 - 20) / (40 - 20) is 50%, where 30 / 40
    // would be 75%. Russian puts a no-break space before the sign.
    Make(false, 20, 40, false);
    slider->SetValue(30);
    EXPECT_EQ(info->text(), c.text) << c.culture;
    engine::Destroy(slider->gameObject());
    Step();
  }
}

TEST_F(ProgressBarTest, FrontJumpsDownAndGlidesUp) {
  auto* bar = Make(false, 0, 100, true);
  EXPECT_EQ(front->maxValue(), 100);
  slider->SetValue(5);  // a rise below a tenth of the maximum: jumps
  EXPECT_FLOAT_EQ(front->value(), 5);
  EXPECT_FALSE(bar->IsAnimating());
  slider->SetValue(60);  // a large rise glides
  EXPECT_TRUE(bar->IsAnimating());
  // Setting the value only begins the glide; the front moves in the frames that follow.
  EXPECT_FLOAT_EQ(front->value(), 5);
  Step(0.5f);  // at most min(0.1, dt) x 50 / 100 per frame
  // The half-second frame counts as 0.1 s: 0.1 × 50 / 100 = 0.05, so one long frame cannot throw
  // the front far ahead.
  EXPECT_NEAR(front->value(), 5.05f, 1e-4);
  // At no more than 0.05 a frame, the 54.95 still to go need about 1100 frames or more, so the
  // limit must lie well above that.
  ASSERT_TRUE(StepUntil([&] { return !bar->IsAnimating(); }, 20000, 0.1f));
  EXPECT_NEAR(front->value(), 60, 1e-3);
  slider->SetValue(10);  // a fall jumps at once
  EXPECT_FLOAT_EQ(front->value(), 10);
}

TEST_F(ProgressBarTest, EmptyRangeNeverStallsTheFront) {
  // With a maximum of 0, a share of the maximum would be 0 / 0. The front must stay a finite
  // number and the animation must not wait for a target it cannot reach.
  auto* bar = Make(false, 0, 0, true);
  slider->SetValue(0);
  Step();
  EXPECT_FALSE(bar->IsAnimating());
  EXPECT_TRUE(std::isfinite(front->value()));
}

class ImageFillFollowerTest : public mvtest::ScreenTest {};

TEST_F(ImageFillFollowerTest, MarkerRidesTheEndOfTheFill) {
  auto* image = Add<engine::Image>("Ring", {0, 0, 200, 200});
  image->SetType(engine::Image::Type::Filled);
  image->SetFillMethod(engine::Image::FillMethod::Radial360);
  image->SetFillOrigin(0);  // bottom
  auto* marker = AddRect("Marker", {0, 0, 10, 10}, image->transform());
  auto* follower = marker->gameObject()->AddComponent<Common::UI::ImageFillFollower>();
  follower->SetImage(image);
  struct Case {
    float amount;
    bool clockwise;
    engine::Vector2 anchor;
  };
  // Anchors are fractions of the image. From the bottom, a clockwise quarter ends at the middle of
  // the left side, (0, 0.5), and the same quarter the other way at the right, (1, 0.5).
  for (Case c : {Case{0, true, {0.5f, 0}}, Case{0.25f, true, {0, 0.5f}}, Case{0.5f, true, {0.5f, 1}},
                 Case{0.25f, false, {1, 0.5f}}}) {
    image->SetFillAmount(c.amount);
    image->SetFillClockwise(c.clockwise);
    Step();
    EXPECT_NEAR(marker->anchorMin().x, c.anchor.x, 1e-5) << c.amount << c.clockwise;
    EXPECT_NEAR(marker->anchorMin().y, c.anchor.y, 1e-5) << c.amount << c.clockwise;
    // Both anchors share one x, so the marker sits at a point and is not stretched across the
    // image.
    EXPECT_EQ(marker->anchorMax().x, marker->anchorMin().x);
  }
  image->SetFillMethod(engine::Image::FillMethod::Horizontal);
  Frames(2);
  // An unsupported fill method is reported in each frame, hence two errors for two frames, and the
  // follower stays on.
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "Horizontal not implemented"), 2);
  // Without its image the follower switches itself off rather than logging forever.
  follower->SetImage(nullptr);
  Step();
  EXPECT_FALSE(follower->enabled());
}

}  // namespace
