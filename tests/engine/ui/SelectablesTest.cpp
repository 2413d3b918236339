#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/render/Animator.h"
#include "engine/render/StateMachineBehaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/support/ScreenTest.h"

namespace {

// Writes down each state its animator enters and leaves, as "+State" and "-State".
class StateWitness : public engine::StateMachineBehaviour {
  MV_OBJECT(StateWitness, engine::StateMachineBehaviour, "Tests.StateWitness")
 public:
  void OnStateEnter(engine::Animator&) override { seen->push_back("+" + stateName()); }
  void OnStateExit(engine::Animator&) override { seen->push_back("-" + stateName()); }
  std::vector<std::string>* seen = nullptr;
};

class SelectablesTest : public mvtest::ScreenTest {
 protected:
  engine::Toggle* MakeToggle(const std::string& name, engine::Rect r, engine::ToggleGroup* group = nullptr) {
    auto* img = Add<engine::Image>(name, r);
    auto* check = Add<engine::Image>(name + "Check", {10, 10, 20, 20}, img->transform());
    check->SetRaycastTarget(false);
    auto* t = img->gameObject()->AddComponent<engine::Toggle>();
    t->SetGraphic(check);
    t->SetIsOnWithoutNotify(false);
    if (group) t->SetGroup(group);
    t->onValueChanged().AddListener(
        [this, name](bool on) { changes.push_back(name + (on ? ":on" : ":off")); });
    return t;
  }
  std::vector<std::string> changes;
};

TEST_F(SelectablesTest, TogglesFlipAndAGroupKeepsOneOn) {
  auto* group = engine::GameObject::Create("Group")->AddComponent<engine::ToggleGroup>();
  auto* a = MakeToggle("A", {0, 0, 200, 100}, group);
  auto* b = MakeToggle("B", {300, 0, 200, 100}, group);
  Step();
  EXPECT_TRUE(a->isOn());  // a group that may not be all off turns its first toggle on
  changes.clear();
  ASSERT_TRUE(Tap(b->gameObject()));
  EXPECT_TRUE(b->isOn());
  EXPECT_FALSE(a->isOn());
  EXPECT_FALSE(Find("ACheck")->activeSelf());
  EXPECT_EQ(changes, (std::vector<std::string>{"A:off", "B:on"}));
  ASSERT_TRUE(Tap(b->gameObject()));  // the one on cannot be clicked off
  EXPECT_TRUE(b->isOn());
  group->SetAllowSwitchOff(true);
  ASSERT_TRUE(Tap(b->gameObject()));
  EXPECT_FALSE(b->isOn());
  // Without notification the look follows but nobody hears.
  changes.clear();
  a->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(Find("ACheck")->activeSelf());
  EXPECT_TRUE(changes.empty());
  // A toggle that is not interactable ignores taps.
  a->SetInteractable(false);
  ASSERT_TRUE(Tap(a->gameObject()));
  EXPECT_TRUE(a->isOn());
}

TEST_F(SelectablesTest, ASliderFollowsTheFingerInWholeNumbersWithinItsRange) {
  auto* bg = Add<engine::Image>("Slider", {100, 100, 800, 60});
  auto* area = AddRect("FillArea", {0, 0, 800, 60}, bg->transform());
  auto* fill = AddRect("Fill", {0, 0, 0, 0}, area);
  auto* slider = bg->gameObject()->AddComponent<engine::Slider>();
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  slider->SetFillRect(fill);
  std::vector<float> values;
  slider->onValueChanged().AddListener([&](float v) { values.push_back(v); });
  Press({100 + 800 * 0.33f, 130});
  EXPECT_FLOAT_EQ(slider->value(), 3);
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.3f);
  MoveTo({2000, 130});  // past the end
  EXPECT_FLOAT_EQ(slider->value(), 10);
  Release();
  EXPECT_EQ(values, (std::vector<float>{3, 10}));
  slider->SetValue(-4);
  EXPECT_FLOAT_EQ(slider->value(), 0);
  slider->SetMinValue(5);
  slider->SetMaxValue(5);  // an empty range: normalised 0, no division by zero
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0);
}

TEST_F(SelectablesTest, AnInputFieldTakesTypedTextUntilReturnOrATapElsewhere) {
  auto* box = Add<engine::Image>("Box", {100, 800, 600, 100});
  auto* label = Add<engine::Text>("Label", {0, 0, 600, 100}, box->transform());
  label->SetRaycastTarget(false);
  auto* field = box->gameObject()->AddComponent<engine::InputField>();
  field->SetTextComponent(label);
  field->SetCharacterLimit(5);
  std::vector<std::string> ended;
  field->onEndEdit().AddListener([&](std::string s) { ended.push_back(s); });
  engine::Input::TypeText("lost");  // not focused: ignored
  Step();
  EXPECT_EQ(field->text(), "");
  ASSERT_TRUE(Tap(box->gameObject()));
  EXPECT_TRUE(field->isFocused());
  engine::Input::TypeText("héllo!");
  Step();
  EXPECT_EQ(field->text(), "héllo");  // five characters, the accent is one
  engine::Input::Key(engine::KeyCode::Backspace, true);
  Step();
  EXPECT_EQ(label->text(), "héll");
  engine::Input::Key(engine::KeyCode::Backspace, false);
  engine::Input::Key(engine::KeyCode::Return, true);
  Step();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"héll"});
  ASSERT_TRUE(Tap(box->gameObject()));
  Tap({900, 100});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended.size(), 2u);
}

}  // namespace

namespace {

// A button whose look is its animator's states: each change of what the button can do enters one state
// at the animator's next update, leaving the one before, and only the behaviours of those two states hear it.
TEST_F(SelectablesTest, AnAnimatedButtonWalksItsAnimatorsStates) {
  auto* image = Add<engine::Image>("Button", {0, 0, 200, 100});
  auto* animator = image->gameObject()->AddComponent<engine::Animator>();
  animator->SetStates({"Normal", "Highlighted", "Pressed", "Disabled"});
  std::vector<std::string> seen;
  for (const char* state : {"Normal", "Pressed", "Disabled"}) {
    auto* w = image->gameObject()->AddComponent<StateWitness>();
    w->SetStateName(state);
    w->seen = &seen;
  }
  auto* button = image->gameObject()->AddComponent<engine::Button>();
  button->SetTransition(engine::Selectable::Transition::Animation);
  Step();
  EXPECT_EQ(animator->currentState(), "Normal");
  EXPECT_EQ(seen, (std::vector<std::string>{"+Normal"}));

  seen.clear();
  button->SetInteractable(false);
  EXPECT_TRUE(seen.empty());  // at the animator's update, not at the call
  Step();
  EXPECT_EQ(animator->currentState(), "Disabled");
  EXPECT_EQ(seen, (std::vector<std::string>{"-Normal", "+Disabled"}));
  EXPECT_FALSE(animator->IsTriggerSet("Disabled"));  // used up by the move

  seen.clear();
  button->SetInteractable(true);
  Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"-Disabled", "+Normal"}));

  // A press and its release: Pressed, then Normal again (a lifted finger is over nothing).
  seen.clear();
  Press(CenterOf(image->gameObject()));
  Step();
  Release();
  Step();
  Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"-Normal", "+Pressed", "-Pressed", "+Normal"}));
  EXPECT_EQ(animator->currentState(), "Normal");

  // A trigger that names no state stays set; a named state that is not listed is refused.
  animator->SetTrigger("Shine");
  Step();
  EXPECT_TRUE(animator->IsTriggerSet("Shine"));
  animator->Play("Nowhere");
  EXPECT_EQ(animator->currentState(), "Normal");
  EXPECT_EQ(LogCount("has no state Nowhere"), 1);
}

// In place of clips, a bool shows one part of the animated tree and hides another.
TEST_F(SelectablesTest, AnAnimatorBoolShowsAndHidesParts) {
  WriteAsset("Resources/Tests/Sign.json", R"({"gameObject": {"name": "Sign", "rect": true,
    "components": [{"type": "Engine.Animator", "bools": {"IsOnline": false},
                    "boolShows": [{"parameter": "IsOnline", "target": 10},
                                  {"parameter": "IsOnline", "target": 11, "shownWhen": false}]}],
    "children": [{"name": "Online", "id": 10, "rect": true}, {"name": "Offline", "id": 11, "rect": true, "active": false}]}})");
  auto* sign =
      engine::Instantiate(engine::Resources::Load<engine::GameObject>("Tests/Sign"), canvas->transform());
  ASSERT_NE(sign, nullptr);
  auto shown = [&](const char* part) { return sign->transform()->Find(part)->gameObject()->activeSelf(); };
  EXPECT_FALSE(shown("Online"));  // the loaded value shows from the start
  EXPECT_TRUE(shown("Offline"));
  sign->GetComponent<engine::Animator>()->SetBool("IsOnline", true);
  EXPECT_TRUE(shown("Online"));
  EXPECT_FALSE(shown("Offline"));
  sign->GetComponent<engine::Animator>()->SetBool("Other", false);
  EXPECT_TRUE(shown("Online"));
}

}  // namespace
