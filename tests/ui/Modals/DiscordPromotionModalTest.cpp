// The chat-channel promotion: one at a time, slipped under the dialog the player is busy with, its button
// opening the channel's address from the links table and closing it; the shell counts a showing only when the
// dialog really opened.
#include "ui/Modals/DiscordPromotionModal.h"

#include <gtest/gtest.h>

#include "foundation/Modal.h"
#include "gameplay/AudioController.h"
#include "tests/support/DialogScreen.h"
#include "tests/ui/GameScreenWorld.h"
#include "ui/Modals/ProgressConflictModal.h"
#include "ui/UIController.h"

namespace {

using UI::Modals::DiscordPromotionModal;

class DiscordPromotionModalTest : public mvtest::DialogScreen {};

TEST_F(DiscordPromotionModalTest, ItGoesUnderTheOpenDialogAndItsButtonOpensTheChannelOnce) {
  auto* busy = UI::Modals::ProgressConflictModal::Instantiate();
  ASSERT_NE(busy, nullptr);
  DiscordPromotionModal* promotion = DiscordPromotionModal::Show();
  ASSERT_NE(promotion, nullptr);
  EXPECT_EQ(DiscordPromotionModal::Show(), nullptr);  // one at a time
  auto stack = Common::UI::Modal<>::Stack();
  ASSERT_EQ(stack.size(), 2u);
  EXPECT_EQ(stack.front()->Self(), promotion);
  EXPECT_EQ(Common::UI::Modal<>::StackTop()->Self(), busy);
  busy->Hide();
  Settle();

  const size_t before = LinksOpened();
  ASSERT_TRUE(Tap(promotion->DiscordButton()->gameObject()));
  Settle();
  ASSERT_EQ(LinksOpened(), before + 1);
  EXPECT_EQ(engine::Application::openedUrls().back(), "https://chat.mirthvale.example/invite");
  // The tap clicked.
  ASSERT_TRUE(Gameplay::AudioController::IsInstanced());
  auto played = Gameplay::AudioController::Instance()->PooledSources();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0]->clip()->name(), "UiClick");
  EXPECT_EQ(DiscordPromotionModal::Current(), nullptr);
  // Closed, another may open.
  EXPECT_NE(DiscordPromotionModal::Show(), nullptr);
}

// The game screen: the third building owned brings the promotion under its bonus dialog, counted once.
class DiscordPromotionOnScreenTest : public mvtest::GameScreenWorld {};

TEST_F(DiscordPromotionOnScreenTest, TheThirdBuildingBringsItOnceUnderTheBonusDialogAndCountsIt) {
  UI::UIController::hooks().discordPromotion = [] { return DiscordPromotionModal::Show() != nullptr; };
  const std::vector<std::string> names = CatalogueNames(4);
  ASSERT_EQ(names.size(), 4u);
  Own({names[0], names[1]});
  ASSERT_NE(StartGame(), nullptr);
  EXPECT_EQ(DiscordPromotionModal::Current(), nullptr);
  GameProgress().OwnBuilding(names[2]);
  Step();
  DiscordPromotionModal* promotion = DiscordPromotionModal::Current();
  ASSERT_NE(promotion, nullptr);
  EXPECT_EQ(UI::UIController::TotalDiscordPromotionsCount(), 1);
  auto stack = Common::UI::Modal<>::Stack();
  ASSERT_GE(stack.size(), 2u);
  EXPECT_EQ(stack.front()->Self(), promotion);  // under the new building's bonus
  // Allowed once: the fourth building brings none.
  promotion->Hide();
  Frames(60);
  GameProgress().OwnBuilding(names[3]);
  Step();
  EXPECT_EQ(DiscordPromotionModal::Current(), nullptr);
  EXPECT_EQ(UI::UIController::TotalDiscordPromotionsCount(), 1);
}

}  // namespace
