// Seconds of holding the elements tab's buy buttons, held by a scripted finger on a real bottom menu: the
// count ramps up over the first second, stops on release, ignores a disabled button and ends on Dispose.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/TypeInfo.h"
#include "foundation/HoldableButton.h"
#include "quests/Entities/MenuTab.h"
#include "tests/support/ScreenTest.h"
#include "ui/Menu/Menu.h"
#include "ui/Menu/MenuBody.h"
#include "ui/Menu/MenuTab.h"

namespace {

using Common::UI::HoldableButton;
using Quests::Entities::MenuElementsHoldDuration;
using UI::Menu::Menu;

// Its buttons come from the Body template, so Refill has nothing to do and the menu can be used
// without a building.
class ButtonsBody : public UI::Menu::MenuBody {
  MV_OBJECT(ButtonsBody, UI::Menu::MenuBody, "Tests.ButtonsBody")
 public:
  void Refill(Gameplay::Building*) override {}
};

// A menu with one elements tab whose body holds two buy buttons side by side.
std::string MenuTemplate() {
  // Ids 11, 12 and 13 tie the container fields of the Menu component to the children further down,
  // so the numbers must agree in both places. The bodies begin 100 above the bottom edge, which
  // leaves that strip to the tabs, which are 100 high.
  return R"({"gameObject": {"name": "Menu", "rect": true, "anchorMin": [0, 0], "anchorMax": [1, 0],
    "pivot": [0.5, 0], "offsetMin": [0, 0], "offsetMax": [0, 600],
    "components": [
      {"type": "UI.Menu.Menu", "tabsContainer": 11, "tabTray": 12, "bodiesContainer": 13,
       "tabTemplate": "Tests/Tab", "buildingTabTemplate": "Tests/Tab",
       "releaseBodies": [{"type": 0, "BodyTemplate": "Tests/Body"}]}],
    "children": [
      {"name": "Tabs", "id": 11, "rect": true, "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "sizeDelta": [600, 100], "components": [{"type": "Engine.UI.ToggleGroup"}]},
      {"name": "Tray", "id": 12, "rect": true, "anchorMin": [0, 0], "anchorMax": [0, 1]},
      {"name": "Bodies", "id": 13, "rect": true, "anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [0, 100]}]}})";
}

class MenuElementsHoldDurationTest : public mvtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The Body template names this type as Tests.ButtonsBody, so it has to be registered before
    // the menu is instantiated.
    engine::RegisterType<ButtonsBody>();
    WriteAsset("Resources/Tests/Tab.json", R"({"gameObject": {"name": "Tab", "rect": true,
      "components": [{"type": "Engine.UI.Image"}, {"type": "Engine.UI.Toggle", "isOn": false},
                     {"type": "UI.Menu.MenuTab"}]}})");
    // The X stands for the left edge and must remain the first capital X in this text, because the
    // lambda below replaces the first one it finds. It works on a copy, so the text serves both
    // buttons. With edges at 50 and 500 and a width of 300 they cover 50 to 350 and 500 to 800 and
    // do not overlap.
    std::string button = R"({"name": "Buy", "rect": true, "anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "anchoredPosition": [X, 50], "sizeDelta": [300, 200],
        "components": [{"type": "Engine.UI.Image"}, {"type": "Common.UI.HoldableButton"}]})";
    auto at = [&](const char* x) { return std::string(button).replace(button.find('X'), 1, x); };
    WriteAsset("Resources/Tests/Body.json", R"({"gameObject": {"name": "Body", "rect": true,
      "anchorMin": [0, 0], "anchorMax": [1, 1], "components": [{"type": "Tests.ButtonsBody"}],
      "children": [)" + at("50") + ", " + at("500") +
                                                "]}}");
    WriteAsset("Resources/Tests/Menu.json", MenuTemplate());
    auto* go =
        engine::Instantiate(engine::Resources::Load<engine::GameObject>("Tests/Menu"), canvas->transform());
    menu = go->GetComponent<Menu>();
    menu->Init(nullptr);
    Frames(10);
    // A fatal failure here keeps gtest from running the test body, so the tests may use the body
    // and buttons 0 and 1 without checking them again.
    ASSERT_NE(menu->GetBody(Menu::TabType::Elements), nullptr);
    buttons = menu->GetBody(Menu::TabType::Elements)->GetComponentsInChildren<HoldableButton>();
    ASSERT_EQ(buttons.size(), 2u);
  }
  // The callback holds a pointer to the fixture, so the tracker must not outlive it; the tests
  // keep it in a local variable.
  std::unique_ptr<MenuElementsHoldDuration> Tracked() {
    auto e = std::make_unique<MenuElementsHoldDuration>();
    e->SubscribeOnChange([this] { calls++; });
    return e;
  }

  Menu* menu = nullptr;
  std::vector<HoldableButton*> buttons;
  int calls = 0;
};

TEST_F(MenuElementsHoldDurationTest, AThreeSecondHoldAddsAboutTwoAndAHalfAndReleaseStopsIt) {
  auto held = Tracked();
  EXPECT_EQ(held->MenuBody(), menu->GetBody(Menu::TabType::Elements));
  Frames(30);
  EXPECT_EQ(held->Value(), 0);
  EXPECT_EQ(calls, 0);

  ASSERT_TRUE(Hold(buttons[1]->gameObject(), 3));
  // The rate climbs from 0 to 1 during the first second, which therefore adds 0.5. The other two
  // seconds add 1 each, 2.5 in all.
  EXPECT_NEAR(held->Value(), 2.5, 0.05);
  EXPECT_GT(calls, 100);  // every frame of the hold
  const double after = held->Value();
  const int callsAfter = calls;
  Frames(60);
  // The release may still bring one last frame, so the value may grow by up to 1/60 and one more
  // callback may come.
  EXPECT_NEAR(held->Value(), after, 1.f / 60);
  EXPECT_LE(calls, callsAfter + 1);

  // A short tap barely counts: the rate starts at 0.
  ASSERT_TRUE(Hold(buttons[0]->gameObject(), 0.5f));
  // The ramp starts again with each press: after 0.5 s the rate has reached 0.5, and the area
  // under it is 0.5 * 0.5 / 2 = 0.125.
  EXPECT_NEAR(held->Value() - after, 0.125, 0.02);
}

TEST_F(MenuElementsHoldDurationTest, ADisabledButtonCountsNothing) {
  auto held = Tracked();
  buttons[0]->SetInteractable(false);
  ASSERT_EQ(buttons[0]->State(), HoldableButton::SelectionState::Disabled);
  Frames(120);
  // The finger is aimed at a point on the screen, and the result of Hold is not checked; what
  // matters is that neither the value nor the callback count moves.
  Hold(CenterOf(buttons[0]->gameObject()), 2);
  EXPECT_EQ(held->Value(), 0);
  EXPECT_EQ(calls, 0);
}

TEST_F(MenuElementsHoldDurationTest, DisposedItHearsNoButtonAndCountsNoMore) {
  auto held = Tracked();
  ASSERT_TRUE(Hold(buttons[0]->gameObject(), 1));
  const double counted = held->Value();
  // One second of holding adds about 0.5, all of it from the ramp.
  EXPECT_GT(counted, 0.4);
  // The button may have other listeners, so the test looks for one fewer after Dispose, not for
  // none.
  const size_t listeners = buttons[0]->OnStateChanged.ListenerCount();
  held->Dispose();
  EXPECT_EQ(buttons[0]->OnStateChanged.ListenerCount(), listeners - 1);
  const int callsBefore = calls;
  ASSERT_TRUE(Hold(buttons[0]->gameObject(), 1));
  EXPECT_EQ(held->Value(), counted);
  EXPECT_EQ(calls, callsBefore);
}

TEST_F(MenuElementsHoldDurationTest, WithoutTheMenuNothingIsTracked) {
  engine::Destroy(menu->gameObject());
  // The frame lets the destruction go through before the tracker looks for a menu. The buttons
  // were part of that menu, so their stored pointers must not be followed from here on; only the
  // size of the list is read.
  Frames(1);
  auto held = Tracked();
  EXPECT_EQ(held->MenuBody(), nullptr);
  ASSERT_EQ(buttons.size(), 2u);
  Frames(60);
  EXPECT_EQ(held->Value(), 0);
}

}  // namespace
