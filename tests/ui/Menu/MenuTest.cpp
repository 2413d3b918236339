#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TypeInfo.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "tests/support/ScreenTest.h"
#include "ui/Menu/BuyMultiplierButton.h"
#include "ui/Menu/Menu.h"
#include "ui/Menu/MenuBody.h"
#include "ui/Menu/MenuTab.h"
#include "ui/RectResizer.h"

namespace {

using UI::Menu::Menu;
using UI::Menu::MenuBody;
using UI::Menu::MenuTab;
using TabType = Menu::TabType;

// A body that records what the menu asks of it.
class RecordingBody : public MenuBody {
  // The name given here is the one the body template uses as its component type, so the two must
  // match.
  MV_OBJECT(RecordingBody, MenuBody, "Tests.RecordingBody")
 public:
  // The overrides only take notes and ignore the building, which is why the tests can pass a null
  // one.
  void Refill(Gameplay::Building*) override { calls.push_back("refill"); }
  void Sort() override { calls.push_back("sort"); }
  void OnLayoutChanged() override { calls.push_back("layout"); }
  std::vector<std::string> calls;
};

// A 1080-wide menu panel with a 600 x 100 strip, three presets of the panel (300, 900, 1500 high) and its
// toggle; sections are given per test.
std::string MenuTemplate(const std::string& sections) {
  // The numbers in the menu's fields are the ids of the children below: tabsContainer 11 is the
  // object Tabs. The sections are pasted between the brackets of releaseBodies, so they must be
  // JSON objects joined by commas, or an empty string for none. Preset 0, 300 high, is the default
  // and the one the toggle treats as minimized.
  return R"({"gameObject": {"name": "Menu", "rect": true, "anchorMin": [0, 0], "anchorMax": [1, 0],
    "pivot": [0.5, 0], "offsetMin": [0, 0], "offsetMax": [0, 300],
    "components": [
      {"type": "UI.RectResizer", "defaultPresetIndex": 0, "snapDuration": 0.25,
       "minSize": {"anchorMin": [0, 0], "anchorMax": [1, 0], "offsetMin": [0, 0], "offsetMax": [0, 200]},
       "maxSize": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [0, 0], "offsetMax": [0, 0]},
       "presets": [
         {"anchorMin": [0, 0], "anchorMax": [1, 0], "offsetMin": [0, 0], "offsetMax": [0, 300]},
         {"anchorMin": [0, 0], "anchorMax": [1, 0], "offsetMin": [0, 0], "offsetMax": [0, 900]},
         {"anchorMin": [0, 0], "anchorMax": [1, 0], "offsetMin": [0, 0], "offsetMax": [0, 1500]}]},
      {"type": "UI.Menu.Menu", "tabsContainer": 11, "tabTray": 12, "bodiesContainer": 13,
       "tabTemplate": "Tests/Tab", "buildingTabTemplate": "Tests/Tab", "obscureToggle": 14,
       "buildingUpgrades": 15, "releaseBodies": [)" +
         sections + R"(]}],
    "children": [
      {"name": "Tabs", "id": 11, "rect": true, "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [0, 0], "sizeDelta": [600, 100], "components": [{"type": "Engine.UI.ToggleGroup"}]},
      {"name": "Tray", "id": 12, "rect": true, "anchorMin": [0, 0], "anchorMax": [0, 1]},
      {"name": "Bodies", "id": 13, "rect": true, "anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [0, 100]},
      {"name": "Obscure", "id": 14, "rect": true},
      {"name": "BuildingUpgrades", "id": 15, "rect": true},
      {"name": "Toggle", "rect": true, "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
       "sizeDelta": [120, 80], "components": [{"type": "Engine.UI.Image"},
         {"type": "UI.RectResizerToggle", "minimizedPresetIndexes": [0]}]}]}})";
}

// The type is a TabType as a number: 0 Elements, 1 Upgrades, 2 Shop, 3 Collection. The presets are
// a JSON list of indexes into the panel's presets, so Section("1", "[2, 0]", true) gives Upgrades
// the 1500 and 300 high panels and the obscure switch.
std::string Section(const std::string& type, const std::string& presets = "[0]", bool obscure = false) {
  return R"({"type": )" + type + R"(, "BodyTemplate": "Tests/Body", "AllowedResizerPresets": )" + presets +
         R"(, "ObscureVisability": )" + (obscure ? "true" : "false") + "}";
}

class MenuTest : public mvtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Registered before a menu is opened, since loading the body template has to find the type by
    // its name.
    engine::RegisterType<RecordingBody>();
    WriteAsset("Resources/Tests/Tab.json", R"({"gameObject": {"name": "Tab", "rect": true,
      "components": [{"type": "Engine.UI.Image"}, {"type": "Engine.UI.Toggle", "isOn": false},
                     {"type": "UI.Menu.MenuTab", "missNoteImage": 21}],
      "children": [{"name": "Badge", "id": 21, "rect": true, "anchorMin": [1, 1], "anchorMax": [1, 1],
                    "sizeDelta": [10, 10], "components": [{"type": "Engine.UI.Image", "raycastTarget": false}]}]}})");
    // Two plain rows give the visibility test something to hide, and the scroll bar starts fully
    // transparent.
    WriteAsset("Resources/Tests/Body.json", R"({"gameObject": {"name": "Body", "rect": true,
      "anchorMin": [0, 0], "anchorMax": [1, 1],
      "components": [{"type": "Tests.RecordingBody", "itemsPlace": 31, "scrollBarView": 32}],
      "children": [{"name": "Items", "id": 31, "rect": true, "children": [{"name": "Row"}, {"name": "Row"}]},
                   {"name": "Scroll", "id": 32, "rect": true, "color": [1, 1, 1, 0],
                    "components": [{"type": "Engine.UI.Image", "raycastTarget": false}]}]}})");
  }

  // Opens a menu under the canvas and lets it settle. An empty list is allowed and gives a menu
  // without sections.
  Menu* Open(const std::vector<std::string>& sections) {
    std::string list;
    for (const auto& s : sections) list += (list.empty() ? "" : ", ") + s;
    // Templates are cached by path: each menu of a test gets its own.
    const std::string path = "Tests/Menu" + std::to_string(++opened);
    WriteAsset("Resources/" + path + ".json", MenuTemplate(list));
    auto* go = engine::Instantiate(engine::Resources::Load<engine::GameObject>(path), canvas->transform());
    Menu* menu = go->GetComponent<Menu>();
    // Attached before Init, so the choice of the first tab can be heard as well.
    menu->OnTabSelected.AddListener([this](TabType t) { selected.push_back(t); });
    menu->Init(nullptr);
    // Lets the opening animations finish, so that the tests start from a strip at rest.
    Frames(30);
    return menu;
  }
  Menu* OpenFour() { return Open({Section("0"), Section("1"), Section("2"), Section("3")}); }

  // Width as a share of the strip, taken from the anchors: 0.5 stands for 300 of its 600 units.
  static float Width(MenuTab* tab) {
    auto* rt = tab->RectTransform();
    return rt->anchorMax().x - rt->anchorMin().x;
  }
  static float Left(MenuTab* tab) { return tab->RectTransform()->anchorMin().x; }

  // Grows over the whole test, also when a second menu is opened.
  std::vector<TabType> selected;
  int opened = 0;
};

TEST_F(MenuTest, FourTabsShareTheStripWithTheSelectedOneWideAndTheTrayUnderIt) {
  Menu* menu = OpenFour();
  ASSERT_EQ(menu->Tabs().size(), 4u);
  ASSERT_EQ(menu->SelectedTab(), menu->GetTab(TabType::Elements));
  // An unselected tab is as wide as the strip is high, 100 of 600 or 1/6. The selected one takes
  // the rest, 1 - 3/6 = 0.5.
  const float wide = 0.5f, square = 1.f / 6;
  struct Case {
    TabType tap;
    // In strip order: Elements, Upgrades, Shop, Collection.
    std::vector<float> widths;
  } cases[] = {{TabType::Shop, {square, square, wide, square}},
               {TabType::Elements, {wide, square, square, square}},
               {TabType::Collection, {square, square, square, wide}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tap));
    MenuTab* tab = menu->GetTab(c.tap);
    ASSERT_TRUE(Tap(tab->gameObject()));
    // Half way the strip is still moving; after the quarter second it has settled.
    EXPECT_EQ(menu->SelectedTab(), tab);
    // Twenty frames outlast the quarter second of the strip's animation.
    Frames(20);
    // Sums up the widths, so each tab has to start where the one before it ends. With Shop
    // selected the left edges are 0, 1/6, 2/6 and 5/6.
    float left = 0;
    for (size_t i = 0; i < 4; ++i) {
      MenuTab* t = menu->Tabs()[i];
      EXPECT_NEAR(Width(t), c.widths[i], 1e-5);
      EXPECT_NEAR(Left(t), left, 1e-5);
      left += c.widths[i];
    }
    // The tray has to cover exactly the selected tab: from 2/6 to 5/6 for Shop.
    EXPECT_NEAR(menu->tabTray()->anchorMin().x, Left(tab), 1e-5);
    EXPECT_NEAR(menu->tabTray()->anchorMax().x, Left(tab) + wide, 1e-5);
    // Only the selected tab's body shows, and it is the active one.
    for (MenuTab* t : menu->Tabs()) EXPECT_EQ(t->Body()->gameObject()->activeSelf(), t == tab);
    EXPECT_EQ(menu->ActiveMenuBody(), tab->Body());
  }
  EXPECT_EQ(selected.back(), TabType::Collection);
}

TEST_F(MenuTest, TheStripEasesOutOverItsAnimationTime) {
  Menu* menu = OpenFour();
  MenuTab* shop = menu->GetTab(TabType::Shop);
  menu->SelectTab(TabType::Shop);
  // Applied at once with the first frame's share, then decelerating: the first half of the time covers
  // more than half of the way.
  const float start = 1.f / 6, end = 0.5f;
  // Read with no frame in between, so the selection itself has to move the strip a little.
  float first = Width(shop);
  EXPECT_GT(first, start);
  Frames(7);
  float half = Width(shop);
  // The way goes from 1/6 to 1/2, so its middle is a width of 1/3. Seven frames are less than half
  // of the animation, yet the tab has to be wider than that.
  EXPECT_GT(half - start, (end - start) * 0.5f);
  EXPECT_LT(half, end);
  Frames(10);
  EXPECT_NEAR(Width(shop), end, 1e-5);
}

TEST_F(MenuTest, AnInactiveTabTakesNoWidthAndTheOthersCloseTheGap) {
  Menu* menu = OpenFour();
  // Switched off before the selection, so the layout that follows finds three active tabs.
  menu->GetTab(TabType::Upgrades)->gameObject()->SetActive(false);
  menu->SelectTab(TabType::Shop);
  Frames(20);
  // Three tabs left: the selected one 1 - 2/6, the others 1/6.
  EXPECT_NEAR(Width(menu->GetTab(TabType::Elements)), 1.f / 6, 1e-5);
  EXPECT_NEAR(Width(menu->GetTab(TabType::Upgrades)), 0, 1e-5);
  // Elements ends at 1/6 and the hidden tab adds nothing, so Shop starts right there and reaches
  // to 5/6.
  EXPECT_NEAR(Left(menu->GetTab(TabType::Shop)), 1.f / 6, 1e-5);
  EXPECT_NEAR(Width(menu->GetTab(TabType::Shop)), 2.f / 3, 1e-5);
  EXPECT_NEAR(Left(menu->GetTab(TabType::Collection)), 5.f / 6, 1e-5);
}

TEST_F(MenuTest, TheBusyCounterRaisesItsSignalOnEveryRetainAndOnlyTheLastRelease) {
  Menu* menu = OpenFour();
  std::vector<bool> signals;
  menu->OnUIBusy.AddListener([&](bool busy) { signals.push_back(busy); });
  // A release with nothing retained keeps the count at 0 instead of going negative, but still
  // signals false.
  menu->ReleaseUIBusy();
  EXPECT_EQ(menu->UIBusyCausesCount(), 0);
  EXPECT_EQ(signals, (std::vector<bool>{false}));
  signals.clear();
  // Three retains need three releases. The first two releases are silent, and only the one that
  // brings the count to zero signals.
  for (int i = 0; i < 3; ++i) menu->RetainUIBusy();
  EXPECT_TRUE(menu->IsUIBusy());
  menu->ReleaseUIBusy();
  menu->ReleaseUIBusy();
  EXPECT_TRUE(menu->IsUIBusy());
  menu->ReleaseUIBusy();
  EXPECT_FALSE(menu->IsUIBusy());
  EXPECT_EQ(signals, (std::vector<bool>{true, true, true, false}));
}

TEST_F(MenuTest, LookUpsAndSelectionOfTabsThatCannotBeUsed) {
  Menu* menu = OpenFour();
  // None of the four sections is of this type, so both look-ups give null.
  EXPECT_EQ(menu->GetTab(TabType::Cheats), nullptr);
  EXPECT_EQ(menu->GetBody(TabType::Cheats), nullptr);
  EXPECT_NE(menu->GetBody<RecordingBody>(TabType::Shop), nullptr);
  // The templates are named Tab and Body; the menu renames its copies after the tab type.
  EXPECT_EQ(menu->GetTab(TabType::Shop)->gameObject()->name(), "Shop");
  EXPECT_EQ(menu->GetBody(TabType::Shop)->gameObject()->name(), "Shop");
  selected.clear();
  // A type without a tab is ignored: no event is raised and the selection stays.
  menu->SelectTab(TabType::Cheats);
  EXPECT_TRUE(selected.empty());
  EXPECT_EQ(menu->SelectedTab(), menu->GetTab(TabType::Elements));
  // Scaled to zero (the tutorial's way to hide a tab) or not interactable: not selectable.
  menu->GetTab(TabType::Shop)->transform()->SetLocalScale({0, 0, 0});
  // Each of the two tabs is blocked in one way only, so either condition has to be enough by
  // itself.
  menu->GetTab(TabType::Collection)->Toggle()->SetInteractable(false);
  menu->SelectTab(TabType::Shop);
  menu->SelectTab(TabType::Collection);
  EXPECT_TRUE(selected.empty());
  // A usable tab still works afterwards, and its event is the only one raised.
  menu->SelectTab(TabType::Upgrades);
  EXPECT_EQ(selected, (std::vector<TabType>{TabType::Upgrades}));
}

TEST_F(MenuTest, ABuildingChangeRefillsAndSortsEveryBodyAlsoHiddenOnes) {
  Menu* menu = OpenFour();
  // Drops the calls made while the menu was opening.
  for (MenuTab* t : menu->Tabs()) static_cast<RecordingBody*>(t->Body())->calls.clear();
  menu->OnBuildingChanged(nullptr);
  // Only one of the four bodies is active here. The comparison also fixes the order, refill before
  // sort, and that neither runs twice.
  for (MenuTab* t : menu->Tabs())
    EXPECT_EQ(static_cast<RecordingBody*>(t->Body())->calls, (std::vector<std::string>{"refill", "sort"}));
}

TEST_F(MenuTest, EachBodySetsThePanelsPresetsAndSwitchesForItsSection) {
  // The first section allows a single preset. The second allows two and turns the obscure object
  // on.
  Menu* menu = Open({Section("0", "[0]"), Section("1", "[2, 0]", true)});
  UI::RectResizer* resizer = menu->ResizeController();
  ASSERT_NE(resizer, nullptr);
  engine::GameObject* toggle = Find("Toggle");
  EXPECT_FALSE(toggle->activeSelf());
  EXPECT_FALSE(Find("Obscure")->activeSelf());
  menu->SelectTab(TabType::Upgrades);
  Frames(30);
  // The panel goes to preset 2 although preset 0, where it stood, is allowed in this section too.
  EXPECT_EQ(resizer->ActivePresetIndex(), 2);
  EXPECT_FLOAT_EQ(resizer->RectTransform()->offsetMax().y, 1500);
  EXPECT_TRUE(toggle->activeSelf());
  EXPECT_TRUE(Find("Obscure")->activeSelf());
  EXPECT_FALSE(menu->IsMinimized());
  // The toggle cycles between the allowed presets only.
  ASSERT_TRUE(Tap(toggle));
  Frames(30);
  EXPECT_EQ(resizer->ActivePresetIndex(), 0);
  EXPECT_TRUE(menu->IsMinimized());
  menu->SelectTab(TabType::Elements);
  Frames(30);
  // With a single allowed preset there is nothing to switch between, so the toggle is hidden
  // again.
  EXPECT_FALSE(toggle->activeSelf());
  EXPECT_EQ(resizer->allowedPresets(), (std::set<int>{0}));
}

TEST_F(MenuTest, ARowsVisibilityFollowsThePanelsResize) {
  Menu* menu = OpenFour();
  auto* body = static_cast<RecordingBody*>(menu->GetBody(TabType::Elements));
  // Hides the rows first, so that finding them active later can only come from the resize.
  body->SetRowsVisible(false);
  for (int i = 0; i < body->itemsPlace()->childCount(); ++i)
    EXPECT_FALSE(body->itemsPlace()->GetChild(i)->gameObject()->activeSelf());
  body->calls.clear();
  // The rows are checked with no frame in between, so the change of preset has to show them within
  // this call.
  menu->ResizeController()->SetPresetIndex(1, false);
  for (int i = 0; i < body->itemsPlace()->childCount(); ++i)
    EXPECT_TRUE(body->itemsPlace()->GetChild(i)->gameObject()->activeSelf());
  // One resize, one layout call, and no refill or sort.
  EXPECT_EQ(body->calls, (std::vector<std::string>{"layout"}));
}

TEST_F(MenuTest, TheScrollBarFadesInWhileScrollingAndOutASecondAfter) {
  Menu* menu = OpenFour();
  MenuBody* body = menu->GetBody(TabType::Elements);
  auto alpha = [&] { return body->scrollBarView()->color().a; };
  body->ShowScroll();
  // Thirty frames bring the bar half way up, so the whole fade takes about sixty.
  Frames(30);
  EXPECT_NEAR(alpha(), 0.5f, 0.02f);
  body->ShowScroll();  // still scrolling: stays up
  // 75 frames after the first call the bar is full. Without the second call it would already be on
  // its way out.
  Frames(45);
  EXPECT_FLOAT_EQ(alpha(), 1.f);
  // Now 90 frames after the second call: about sixty of them held the bar up and thirty took it
  // half way down.
  Frames(45);  // past a second since the last call: fading out
  EXPECT_NEAR(alpha(), 0.5f, 0.05f);
  Frames(60);
  EXPECT_NEAR(alpha(), 0.f, 1.f / 4096);
  // A hidden body's bar is cleared at once.
  body->ShowScroll();
  // Ten frames leave the bar part of the way up, so the zero below comes from hiding the body and
  // not from a finished fade.
  Frames(10);
  menu->SelectTab(TabType::Shop);
  EXPECT_FLOAT_EQ(alpha(), 0.f);
}

TEST_F(MenuTest, TheBadgeImageHidesHalfASecondAfterItsTabIsSelected) {
  Menu* menu = OpenFour();
  auto* elements = menu->GetTab(TabType::Elements);
  auto* shop = menu->GetTab(TabType::Shop);
  // Elements has been selected since the menu opened, so its badge image is already off.
  EXPECT_FALSE(elements->missNoteImage()->enabled());
  EXPECT_TRUE(shop->missNoteImage()->enabled());
  menu->SelectTab(TabType::Shop);
  // At 20 frames the half second is not over yet; 15 more take it past.
  Frames(20);
  EXPECT_TRUE(shop->missNoteImage()->enabled());
  Frames(15);
  EXPECT_FALSE(shop->missNoteImage()->enabled());
  // The tab that lost the selection gets its badge image back.
  EXPECT_TRUE(elements->missNoteImage()->enabled());
}

// Broken set-ups are logged and leave a usable screen.
TEST_F(MenuTest, NoSectionsNoPresetsOrAVanishedSelectedTabDoNotBreakTheMenu) {
  // With no sections, the calls below have neither a tab nor a body to work on and must pass
  // without effect.
  Menu* empty = Open({});
  EXPECT_TRUE(empty->Tabs().empty());
  EXPECT_EQ(empty->SelectedTab(), nullptr);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "no sections"), 1);
  empty->SelectTab(TabType::Elements);
  empty->OnBuildingChanged(nullptr);
  engine::Destroy(empty->gameObject());
  Step();

  // An empty preset list falls back to preset 0, the panel's default.
  Menu* menu = Open({Section("0", "[]"), Section("2", "[]")});
  ASSERT_EQ(menu->Tabs().size(), 2u);
  EXPECT_EQ(menu->ResizeController()->allowedPresets(), (std::set<int>{0}));
  MenuTab* elements = menu->GetTab(TabType::Elements);
  // Destroys the selected tab behind the menu's back. The menu has to give null for it afterwards,
  // not a dead pointer.
  engine::Destroy(elements->gameObject());
  Step();
  EXPECT_EQ(menu->SelectedTab(), nullptr);
  EXPECT_EQ(menu->GetTab(TabType::Elements), nullptr);
  menu->OnBuildingChanged(nullptr);
  menu->SelectTab(TabType::Shop);
  Frames(20);
  EXPECT_EQ(menu->SelectedTab(), menu->GetTab(TabType::Shop));
  // The only tab left takes the whole strip: 1 - 0/6 = 1.
  EXPECT_NEAR(Width(menu->GetTab(TabType::Shop)), 1.f, 1e-5);
}

TEST_F(MenuTest, TheMultiplierButtonCyclesItsListAndShowsTheValue) {
  WriteAsset("Resources/Tests/Multiplier.json", R"({"gameObject": {"name": "Multiplier", "rect": true,
    "components": [{"type": "Engine.UI.Image"}, {"type": "Engine.UI.Button"},
                   {"type": "UI.Menu.BuyMultiplierButton", "text": 2, "multipliers": [1, 10, 100]}],
    "children": [{"name": "Label", "rect": true, "components": [{"type": "Engine.UI.Text", "id": 2}]}]}})");
  // A button with neither a label nor values, to show that it can do without both.
  WriteAsset("Resources/Tests/NoMultipliers.json", R"({"gameObject": {"name": "Plain", "rect": true,
    "components": [{"type": "UI.Menu.BuyMultiplierButton", "multipliers": []}]}})");
  auto* go = engine::Instantiate(engine::Resources::Load<engine::GameObject>("Tests/Multiplier"),
                                 canvas->transform());
  auto* button = go->GetComponent<UI::Menu::BuyMultiplierButton>();
  auto* label = Find("Label")->GetComponent<engine::Text>();
  EXPECT_EQ(label->text(), "x1");
  std::vector<int> raised;
  button->OnMultiplierChanged.AddListener([&](int m) { raised.push_back(m); });
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap(go));
  // The first value, 1, is set from the start without an event, so three taps raise 10, 100 and
  // then 1 again.
  EXPECT_EQ(raised, (std::vector<int>{10, 100, 1}));
  EXPECT_EQ(label->text(), "x1");
  auto* plain = engine::Instantiate(engine::Resources::Load<engine::GameObject>("Tests/NoMultipliers"),
                                    canvas->transform())
                    ->GetComponent<UI::Menu::BuyMultiplierButton>();
  // An empty list has no next value to move to, and the multiplier stays at 1.
  plain->SwitchMultiplier();
  EXPECT_EQ(plain->Multiplier(), 1);
}

}  // namespace
