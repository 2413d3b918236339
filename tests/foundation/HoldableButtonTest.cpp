/*
 * Drives a holdable button with a simulated finger and checks the states it passes through, then
 * does the same for the toggle colours, the random image and the tweened button. The first fixture
 * records state and hold events in two lists, which together show the order of changes and not
 * just the last one. Input goes through screen positions, so hit testing and dragging take part.
 * The later tests build their widgets from small JSON templates written by the test itself and
 * instantiated under the canvas, so the links between components are resolved as well.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "foundation/HoldableButton.h"
#include "foundation/RandomImageSelection.h"
#include "foundation/ToggleHandler.h"
#include "tests/support/ScreenTest.h"

namespace {

using Common::UI::HoldableButton;
using State = HoldableButton::SelectionState;

// The button sits in a scrolling list, as the element rows do, so that sliding the finger is a drag.
class HoldableButtonTest : public mvtest::ScreenTest {
 protected:
  // Builds the nesting of view, content and button, then starts recording. The content must be the
  // button's parent, so that a drag begun on the button finds the scroll view above it.
  void SetUp() override {
    ScreenTest::SetUp();
    auto* view = Add<engine::Image>("View", {0, 0, 1080, 1200});
    scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    auto* content = AddRect("Content", {0, 0, 1080, 1200}, view->transform());
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    scroll->SetVertical(false);  // it takes the drag but does not move
    auto* img = Add<engine::Image>("Buy", {400, 500, 280, 160}, content);
    animator = img->gameObject()->AddComponent<engine::Animator>();
    button = img->gameObject()->AddComponent<HoldableButton>();
    button->SetAnimator(animator);
    button->OnStateChanged.AddListener([this](State s) { states.push_back(s); });
    button->OnHold.AddListener([this](bool h) { holds.push_back(h); });
    // One frame lets the button settle. The lists are cleared after it, so a test sees only the
    // changes it causes.
    Step();
    states.clear();
    holds.clear();
  }
  engine::Vector2 Centre() const { return CenterOf(button->gameObject()); }

  engine::ScrollRect* scroll = nullptr;
  engine::Animator* animator = nullptr;
  HoldableButton* button = nullptr;
  std::vector<State> states;
  std::vector<bool> holds;
};

TEST_F(HoldableButtonTest, PressAndReleaseHoldAndLetGo) {
  Press(Centre());
  EXPECT_EQ(button->State(), State::Pressed);
  Frames(30);  // held for half a second: still pressed
  EXPECT_EQ(button->State(), State::Pressed);
  Release();
  EXPECT_EQ(states, (std::vector<State>{State::Pressed, State::Normal}));
  // The hold list follows the state list entry by entry: true on entering Pressed, false on
  // leaving it.
  EXPECT_EQ(holds, (std::vector<bool>{true, false}));
}

TEST_F(HoldableButtonTest, SlidingOffReleasesAndSlidingBackPressesAgain) {
  Press(Centre());
  // The button is 160 high, so 40 above the centre is still on it and 400 is well off. Starting
  // the drag must not release the button, or the hold list below would hold an extra pair.
  MoveTo(Centre() + engine::Vector2(0, 40));   // past the drag threshold, still on the button
  MoveTo(Centre() + engine::Vector2(0, 400));  // off it
  EXPECT_EQ(button->State(), State::Normal);
  MoveTo(Centre());  // back on
  EXPECT_EQ(button->State(), State::Pressed);
  Release();
  // The release ends a drag: the button stays as the finger left it, and the drop on it settles it.
  EXPECT_EQ(button->State(), State::Normal);
  EXPECT_EQ(holds, (std::vector<bool>{true, false, true, false}));
}

TEST_F(HoldableButtonTest, APressOnADisabledButtonIsNotUsedAndDisablingWaitsForTheRelease) {
  button->SetInteractable(false);
  EXPECT_EQ(states, std::vector<State>{State::Disabled});
  EXPECT_EQ(holds, std::vector<bool>{false});  // a change of state, though it was never held
  // Starts true, so a false afterwards was written by the probe and not left over.
  bool used = true;
  // Sits on the same object and was added after the button, so it sees the event once the button
  // has had its turn and can record whether the button used it.
  struct Probe : engine::Behaviour, engine::IPointerDownHandler {
    bool* used;
    void OnPointerDown(engine::PointerEventData& e) override { *used = e.used(); }
  };
  auto* probe = button->gameObject()->AddComponent<Probe>();
  probe->used = &used;
  Tap(Centre());
  EXPECT_FALSE(used);
  EXPECT_EQ(button->State(), State::Disabled);

  button->SetInteractable(true);
  EXPECT_EQ(button->State(), State::Normal);
  Press(Centre());
  EXPECT_TRUE(used);
  // Disabling during a press must not break the hold. The button stays Pressed and turns Disabled
  // only when the finger lifts, instead of passing back to Normal.
  button->SetInteractable(false);
  EXPECT_EQ(button->State(), State::Pressed);
  Release();
  EXPECT_EQ(button->State(), State::Disabled);
  EXPECT_EQ(animator->lastTrigger(), "Disabled");
}

TEST_F(HoldableButtonTest, EnabledUnderAFingerThatIsAlreadyDownItStartsPressed) {
  button->SetEnabled(false);
  // The press lands while the component is off, so it gets no press event and must look for the
  // finger when it is enabled.
  Press(Centre());
  button->SetEnabled(true);
  EXPECT_EQ(button->State(), State::Pressed);
  EXPECT_EQ(animator->lastTrigger(), "Pressed");
  Release();
  button->SetEnabled(false);
  // This point lies outside the button, which spans 400 to 680 across. A finger being down is not
  // enough, it must be over the button.
  Press({50, 50});
  button->SetEnabled(true);
  EXPECT_EQ(button->State(), State::Normal);
  Release();
}

TEST_F(HoldableButtonTest, ToggleHandlerColoursAndFlagFollowTheToggle) {
  // The handler names its two images by id: 2 is the background on the same object and 11 the knob
  // on the child. The toggle starts on, with colours that differ from the off ones in each case.
  WriteAsset("Resources/Tests/Switch.json", R"({"gameObject": {"name": "Switch", "rect": true,
    "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100], "anchoredPosition": [0, 1300],
    "components": [{"type": "Engine.UI.Image", "id": 2}, {"type": "Engine.UI.Toggle", "isOn": true},
      {"type": "Engine.Animator"},
      {"type": "Common.UI.ToggleHandler", "backgroundImage": 2, "handlerImage": 11, "enabledBackground": [0, 1, 0, 1],
       "disabledBackground": [1, 0, 0, 1], "enabledHandler": [1, 1, 1, 1], "disabledHandler": [0, 0, 0, 1]}],
    "children": [{"name": "Knob", "rect": true, "components": [{"type": "Engine.UI.Image", "id": 11, "raycastTarget": false}]}]}})");
  auto* tmpl = engine::Resources::Load<engine::GameObject>("Tests/Switch");
  ASSERT_NE(tmpl, nullptr);
  auto* sw = engine::Instantiate(tmpl, canvas->transform());
  auto* bg = sw->GetComponent<engine::Image>();
  auto* knob = sw->transform()->GetChild(0)->gameObject()->GetComponent<engine::Image>();
  auto* anim = sw->GetComponent<engine::Animator>();
  // Checked before any tap: the handler must apply the toggle's starting value itself, as no
  // change has happened yet.
  EXPECT_TRUE(anim->GetBool("IsOn"));
  EXPECT_EQ(bg->color(), engine::Color(0, 1, 0, 1));
  ASSERT_TRUE(Tap(sw));
  EXPECT_FALSE(sw->GetComponent<engine::Toggle>()->isOn());
  EXPECT_FALSE(anim->GetBool("IsOn"));
  EXPECT_EQ(bg->color(), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(knob->color(), engine::Color(0, 0, 0, 1));
}

TEST_F(HoldableButtonTest, RandomImageSelectionPicksFromItsListOrNothing) {
  engine::Resources::AddRoot(std::string(MV_SOURCE_ASSETS) + "/Resources");
  WriteAsset("Resources/Tests/Random.json", R"({"gameObject": {"name": "R", "rect": true, "components": [
    {"type": "Engine.UI.Image", "sprite": "Sprites/UI/Lock"},
    {"type": "Common.UI.RandomImageSelection", "spritesCollection": ["Sprites/UI/Circle", "Sprites/UI/Close"]}]}})");
  WriteAsset("Resources/Tests/Empty.json", R"({"gameObject": {"name": "E", "rect": true, "components": [
    {"type": "Engine.UI.Image", "sprite": "Sprites/UI/Lock"}, {"type": "Common.UI.RandomImageSelection"}]}})");
  std::set<std::string> picked;
  // With two sprites at even odds, the chance that 40 draws miss one of them is about 2 in 10 to
  // the power 12. The template's own Lock sprite must not turn up in the set.
  for (int i = 0; i < 40; ++i) {
    auto* clone =
        engine::Instantiate(engine::Resources::Load<engine::GameObject>("Tests/Random"), canvas->transform());
    picked.insert(clone->GetComponent<engine::Image>()->SpriteName());
  }
  EXPECT_EQ(picked, (std::set<std::string>{"Circle", "Close"}));
  auto* empty =
      engine::Instantiate(engine::Resources::Load<engine::GameObject>("Tests/Empty"), canvas->transform());
  // The template gave the image a sprite, so null shows that an empty list clears it and does not
  // leave it alone.
  EXPECT_EQ(empty->GetComponent<engine::Image>()->sprite(), nullptr);
}

}  // namespace

namespace {

class AnimationButtonTest : public mvtest::ScreenTest {};

TEST_F(AnimationButtonTest, APressPlaysTheTweensForwardAndTheReleaseBack) {
  // The button refers to the tween by its id, 3. The image is there to be hit by the finger, and
  // the end value shrinks the object to 0.8.
  WriteAsset("Resources/Tests/Bouncy.json", R"({"gameObject": {"name": "Bouncy", "rect": true,
    "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100], "anchoredPosition": [100, 100],
    "components": [{"type": "Engine.UI.Image"},
      {"type": "Engine.TweenAnimation", "id": 3, "kind": 0, "endValue": [0.8, 0.8, 1], "duration": 0.2, "ease": 1},
      {"type": "Common.UI.AnimationButton", "tweens": [3]}]}})");
  auto* go =
      engine::Instantiate(engine::Resources::Load<engine::GameObject>("Tests/Bouncy"), canvas->transform());
  // The object spans 100 to 300 across and 100 to 200 up, so this point is on it.
  Press({150, 150});
  Frames(6);  // half way through a linear 0.2 s
  // Half of the way from 1 to 0.8 is 0.9. One frame moves the scale by about 0.017, so the
  // tolerance forgives a single frame.
  EXPECT_NEAR(go->transform()->localScale().x, 0.9f, 0.02f);
  // Now 0.3 s have passed in all: the tween has ended and must hold its end value while the finger
  // stays down.
  Frames(12);
  EXPECT_NEAR(go->transform()->localScale().x, 0.8f, 1e-4);
  Release();
  // 15 frames are 0.25 s, longer than the 0.2 s the way back takes.
  Frames(15);
  EXPECT_NEAR(go->transform()->localScale().x, 1, 1e-4);
}

}  // namespace
