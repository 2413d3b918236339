// The shop dialog over the real shop and store stand-in: one dialog however often it is asked for, raised
// to the top, closed by a completed purchase; the reward dialogs' hard-money choice opens it when hard
// money is short.
#include "ui/Modals/ShopModal.h"

#include <gtest/gtest.h>

#include "foundation/Modal.h"
#include "tests/ui/ShopScreenWorld.h"
#include "ui/Modals/BonusModal.h"
#include "ui/Modals/SpecialOfferModal.h"

namespace {

using UI::Modals::ShopModal;

class ShopModalTest : public mvtest::ShopScreenWorld {
 protected:
  void SetUp() override {
    ShopScreenWorld::SetUp();
    WriteAsset("Resources/UI/Modals/ShopModal.json", R"({"gameObject": {"name": "Shop", "rect": true,
      "components": [{"type": "Engine.UI.Canvas"}, {"type": "Engine.UI.GraphicRaycaster"},
                     {"type": "Engine.UI.CanvasGroup", "id": 4}, {"type": "UI.Modals.ShopModal", "modalGroup": 4}],
      "children": [{"name": "Gems", "rect": true, "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                    "sizeDelta": [400, 160],
                    "components": [{"type": "Engine.UI.Image", "id": 11}, {"type": "Engine.UI.Button", "id": 12},
                                   {"type": "UI.Menu.ShopButton", "productId": "gems", "price": 13}],
                    "children": [{"name": "Price", "rect": true,
                                  "components": [{"type": "Engine.UI.Text", "id": 13, "raycastTarget": false}]}]}]}})");
    WriteAsset("Resources/UI/Modals/SpecialOfferModal.json", R"({"gameObject": {"name": "Other", "rect": true,
      "components": [{"type": "Engine.UI.Canvas"}, {"type": "UI.Modals.SpecialOfferModal"}]}})");
  }
  static int ShopDialogs() {
    int n = 0;
    for (auto* d : Common::UI::Modal<>::Stack()) n += dynamic_cast<ShopModal*>(d->Self()) != nullptr;
    return n;
  }
};

TEST_F(ShopModalTest, ShownTwiceItIsOneDialogRaisedToTheTopAndAPurchaseClosesIt) {
  Data::Progress& p = StartShop();
  ShopModal* first = ShopModal::Show(ShopModal::Section::MoneyHard);
  ASSERT_NE(first, nullptr);
  Step();
  // Another dialog over it, then the shop asked for again.
  UI::Modals::SpecialOfferModal::Show();
  ASSERT_NE(Common::UI::Modal<>::StackTop()->Self(), first);
  EXPECT_EQ(ShopModal::Show(ShopModal::Section::MoneyHard), first);
  EXPECT_EQ(ShopModal::Show(ShopModal::Section::MoneyHard), first);
  EXPECT_EQ(ShopDialogs(), 1);
  EXPECT_EQ(Common::UI::Modal<>::StackTop()->Self(), first);
  Step();

  const double hard = p.GetMoney(Common::Currency::Hard);
  ASSERT_TRUE(Tap(Find("Gems")));
  Step();
  Step();
  EXPECT_EQ(p.GetMoney(Common::Currency::Hard), hard + 50);
  EXPECT_EQ(ShopDialogs(), 0);
  EXPECT_EQ(ShopModal::Instance(), nullptr);
  EXPECT_EQ(LogCount("ShopController: buying gems"), 1) << "one subscription however often it was shown";

  // A new one after that is a new dialog, closed by its own purchase once.
  ShopModal* second = ShopModal::Show(ShopModal::Section::MoneyHard);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ShopDialogs(), 1);
}

TEST_F(ShopModalTest, TheRewardDialogsHardChoiceOpensItWhenHardMoneyIsShort) {
  StartShop();
  ASSERT_TRUE(UI::Modals::BonusHooks::Get().shop);
  UI::Modals::BonusHooks::Get().shop(Data::BoostType::MoneyHard);
  EXPECT_EQ(ShopDialogs(), 1);
  UI::Modals::BonusHooks::Get().shop(Data::BoostType::MoneyHard);
  EXPECT_EQ(ShopDialogs(), 1);
}

}  // namespace
