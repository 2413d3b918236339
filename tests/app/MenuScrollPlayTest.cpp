// The menu's lists at rest and while a player scrolls them, in the whole game: a list stands still when
// nobody touches it, from the end of loading on, and its scroll bar shows while it moves and fades out a
// second after. While the menu was still scaled to nothing, the lists once measured their content as if it
// lay far below their views and pushed it away every frame, to spring back as the menu came up: the bar
// showed on a list nobody had scrolled.
#include <gtest/gtest.h>

#include "app/ScriptedPlayer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "tests/app/GamePlayWorld.h"
#include "ui/Menu/Menu.h"
#include "ui/Menu/MenuBody.h"

namespace {

using TabType = UI::Menu::Menu::TabType;

class MenuScrollPlayTest : public mvtest::GamePlayWorld {
 protected:
  MenuScrollPlayTest() : GamePlayWorld(false) {}
  // The small phone of the screenshots, where the element list is as tall as its view.
  void SetUp() override {
    GamePlayWorld::SetUp();
    engine::Screen::SetResolution(270, 480);
  }
  struct List {
    UI::Menu::MenuBody* body;
    engine::RectTransform* content;
    float bar() const { return body->scrollBarView()->color().a; }
  };
  static List ListOf(TabType tab) {
    UI::Menu::MenuBody* body = GameMenu()->GetBody(tab);
    auto* scroll = body ? body->GetComponentInChildren<engine::ScrollRect>() : nullptr;
    return {body, scroll ? scroll->content() : nullptr};
  }
  // The list over `seconds` untouched: its content never moves and its bar is out of sight throughout.
  void ExpectAtRest(App::ScriptedPlayer& player, const List& list, int seconds) {
    const engine::Vector2 at = list.content->anchoredPosition();
    const uint64_t version = list.content->worldVersion();
    for (int s = 0; s < seconds; ++s) {
      ASSERT_TRUE(Play(player, "wait 1s"));
      EXPECT_EQ(list.content->anchoredPosition(), at) << "after " << s + 1 << " s";
      EXPECT_NEAR(list.bar(), 0.f, 1.f / 4096) << "after " << s + 1 << " s";
    }
    EXPECT_EQ(list.content->worldVersion(), version);
  }
};

TEST_F(MenuScrollPlayTest, AListStandsStillUntilScrolledAndItsBarFadesASecondAfter) {
  App::ScriptedPlayer player;
  ASSERT_TRUE(Start(player));
  ASSERT_TRUE(CloseDialogs(player));
  const List elements = ListOf(TabType::Elements);
  ASSERT_TRUE(elements.body && elements.content && elements.body->scrollBarView());
  {
    SCOPED_TRACE("the element list, shorter than its view, from the end of loading");
    ExpectAtRest(player, elements, 3);
  }

  ASSERT_TRUE(Play(player, "tap Tabs/Shop\nwait 2s"));
  const List shop = ListOf(TabType::Shop);
  ASSERT_TRUE(shop.body && shop.content && shop.body->scrollBarView());
  {
    SCOPED_TRACE("the shop, longer than its view, before a finger touched it");
    ExpectAtRest(player, shop, 2);
  }
  // A finger pulls the list up through the middle of the view: it scrolls and its bar comes up.
  engine::Vector3 corners[4];
  dynamic_cast<engine::RectTransform*>(shop.content->parent())->GetWorldCorners(corners);
  const int x = static_cast<int>((corners[0].x + corners[2].x) / 2);
  const int low = static_cast<int>(corners[0].y * 0.7f + corners[2].y * 0.3f);
  const int high = static_cast<int>(corners[0].y * 0.3f + corners[2].y * 0.7f);
  const float before = shop.content->anchoredPosition().y;
  ASSERT_TRUE(Play(player, "drag " + std::to_string(x) + "," + std::to_string(low) + " " + std::to_string(x) +
                               "," + std::to_string(high) + " 0.3s\nwait 300ms"));
  EXPECT_GT(shop.content->anchoredPosition().y, before);
  EXPECT_GT(shop.bar(), 0.f);
  {
    SCOPED_TRACE("the shop, once it coasted to a stop and its bar faded");
    ASSERT_TRUE(Play(player, "wait 6s"));
    ExpectAtRest(player, shop, 2);
  }
}

}  // namespace
