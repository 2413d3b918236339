// The scripted player on a small screen: taps, holds, drags and the back key reach the UI through the one
// input feed on virtual time; texts are checked; screenshots are written; bad lines stop the run with
// their line number.
#include "app/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/draw/PngFile.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

// Records what reaches the object it sits on: pointer events come through the handler interfaces,
// while the back key is polled from Input once a frame in Update. A test reads the public counters
// after a run.
class Gestures : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
  MV_OBJECT(Gestures, Behaviour, "Tests.Gestures")
 public:
  // Start of the latest press on the engine's clock; -1 until the first one.
  double downAt = -1;
  std::vector<double> presses;  // how long each press lasted
  int drags = 0;
  int backs = 0;
  void OnPointerDown(PointerEventData&) override { downAt = Time::time(); }
  // The length comes from Time::time(), so it is measured in virtual seconds, however long the
  // test really takes.
  void OnPointerUp(PointerEventData&) override { presses.push_back(Time::time() - downAt); }
  void OnDrag(PointerEventData&) override { ++drags; }

 protected:
  void Update() override {
    if (Input::GetKeyDown(KeyCode::Escape)) ++backs;
  }
};

// Hides its object after a number of frames.
class HideAfter : public Behaviour {
  MV_OBJECT(HideAfter, Behaviour, "Tests.HideAfter")
 public:
  int frames = 0;

 protected:
  void Update() override {
    // Counts down before comparing, so a value of 20 hides the object in the 20th Update, and the
    // default 0 hides it in the first.
    if (--frames <= 0) gameObject()->SetActive(false);
  }
};

// Builds one panel that fills a 200 by 300 screen, with a button, a label and a pad that do not
// overlap, so a gesture aimed at one cannot be counted by another.
class ScriptedPlayerTest : public mvtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    RegisterType<Gestures>();
    RegisterType<HideAfter>();
    Screen::SetResolution(200, 300);
    auto* panel = AddRect("Panel", {0, 0, 200, 300});
    button = Add<Button>("Buy", {20, 20, 80, 40}, panel);
    Add<Image>("Face", {0, 0, 80, 40}, button->transform());
    button->onClick().AddListener([this] { ++clicks; });
    label = Add<Text>("Label", {20, 100, 160, 30}, panel);
    label->SetText("Price 100");
    // The pad spans x 20 to 180 and y 150 to 270, so both ends of the drag from 100,160 to 100,260
    // lie on it.
    gestures = Add<Image>("Pad", {20, 150, 160, 120}, panel)->gameObject()->AddComponent<Gestures>();
    Step(frame);
  }
  Button* button = nullptr;
  Text* label = nullptr;
  Gestures* gestures = nullptr;
  int clicks = 0;
};

}  // namespace

TEST_F(ScriptedPlayerTest, PlaysALikeAPerson) {
  mvtest::TempDir dir;
  App::ScriptedPlayer player({1.f / 60, dir.path()});
  const std::string script = R"(# a short session
wait 0.5s
tap Panel/Buy
tap Buy            # a path may leave out its leading names
expect-text Panel/Label Price 100
hold Pad 2s
drag 100,160 100,260 0.3s
back
wait 10f
screenshot after-buying
)";
  ASSERT_TRUE(player.Run(script)) << (player.failures().empty() ? "" : player.failures()[0]);
  // The full path and the shortened one reach the same button; the hold and the drag land on the
  // pad and add no click.
  EXPECT_EQ(clicks, 2);
  ASSERT_EQ(gestures->presses.size(), 2u);       // the hold, then the drag
  // The tolerance of 0.05 s is three frames at 1/60 s.
  EXPECT_NEAR(gestures->presses[0], 2.0, 0.05);  // held two seconds of virtual time
  EXPECT_GT(gestures->drags, 5);
  EXPECT_EQ(gestures->backs, 1);
  RgbaImage shot = PngFile::Read(dir / "after-buying.png");
  // The picture has the resolution set in SetUp.
  EXPECT_EQ(shot.width(), 200);
  EXPECT_EQ(shot.height(), 300);
  // At 60 frames a second the 0.5 s wait takes 30 frames, the 2 s hold 120 and the 0.3 s drag 18;
  // the taps, the back key and the 10-frame wait come on top, hence strictly more than 168.
  EXPECT_GT(player.framesRun(), 30 + 120 + 18);
}

// "[N]" names the N-th shown child; the waits let frames pass only as long as they must.
TEST_F(ScriptedPlayerTest, PathsCountShownChildrenAndWaitsEndWhenTheScreenChanges) {
  auto* list = AddRect("List", {0, 0, 200, 300}, Find("Panel")->transform());
  for (int i = 0; i < 3; ++i) AddRect("Row", {0, 0, 10, 10}, list);
  // With the first of three equally named rows hidden, [0] means child 1, [1] means child 2 and
  // [2] finds nothing.
  list->GetChild(0)->gameObject()->SetActive(false);
  EXPECT_EQ(App::ScriptedPlayer::Find("List/[0]"), list->GetChild(1)->gameObject());
  EXPECT_EQ(App::ScriptedPlayer::Find("Panel/List/[1]"), list->GetChild(2)->gameObject());
  EXPECT_EQ(App::ScriptedPlayer::Find("List/[2]"), nullptr);
  EXPECT_EQ(App::ScriptedPlayer::Find("List/[x]"), nullptr);
  App::ScriptedPlayer player;
  ASSERT_TRUE(player.Run("wait-for List/[1] 1s"));
  // The row is already shown, so the wait ends before running a frame.
  EXPECT_EQ(player.framesRun(), 0);
  list->gameObject()->AddComponent<HideAfter>()->frames = 20;
  // Hiding the list also ends the wait for its row, though the row's own active flag is not
  // touched.
  ASSERT_TRUE(player.Run("wait-gone List/[0] 1s"));
  EXPECT_EQ(player.framesRun(), 20);
  EXPECT_FALSE(list->gameObject()->activeSelf());
}

TEST_F(ScriptedPlayerTest, ABadLineStopsTheRunWithItsNumber) {
  struct Case {
    const char* script;
    // Matched as a part of the message, so a case may give just its beginning.
    const char* failure;
  };
  const std::vector<Case> cases = {
      {"wait 1s\ntap Panel/Nothing\ntap Buy", "Script line 2: no object at Panel/Nothing"},
      {"expect-text Label Price 200", "Script line 1: Label shows \"Price 100\", not \"Price 200\""},
      {"wait soon", "Script line 1: wait takes a time"},
      {"drag 1,2 3 1s", "Script line 1: drag takes two points"},
      {"dance", "Script line 1: cannot read \"dance\""},
      {"hold Buy -2s", "Script line 1: hold takes a time"},
      {"wait-gone Label 10f", "Script line 1: Label was still shown after 10f"},
      {"wait-for Panel/Nothing 5f", "Script line 1: Panel/Nothing did not show within 5f"},
      {"wait-for Label", "Script line 1: cannot read"},
  };
  for (const Case& c : cases) {
    // A new player for each case keeps its failure list apart; the screen and the click counter
    // are shared by all cases.
    App::ScriptedPlayer player;
    EXPECT_FALSE(player.Run(c.script)) << c.script;
    ASSERT_EQ(player.failures().size(), 1u) << c.script;
    EXPECT_NE(player.failures()[0].find(c.failure), std::string::npos) << player.failures()[0];
  }
  EXPECT_EQ(clicks, 0);  // the line after a failure never runs
  App::ScriptedPlayer missing;
  EXPECT_FALSE(missing.RunFile("/no/such/script.txt"));
}
