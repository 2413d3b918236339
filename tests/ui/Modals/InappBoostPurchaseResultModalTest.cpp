// The purchase result dialogs over the shipped shop catalogue and the store stand-in: one dialog for each
// boost of a completed purchase, each showing what it brought, and the purchase granted exactly once
// however the dialogs end.
#include <gtest/gtest.h>

#include "data/Style.h"
#include "foundation/Extensions.h"
#include "foundation/Localizator.h"
#include "gameplay/ShopController.h"
#include "platform/InAppStore.h"
#include "tests/ui/Modals/BoostDialogWorld.h"
#include "ui/Modals/InappBoostPurchaseResultModal.h"

namespace {

using UI::Modals::InappBoostPurchaseResultModal;

constexpr const char* kStarter = "com.kelvorin.mirthvale.starter_pack";

class InappBoostPurchaseResultModalTest : public mvtest::BoostDialogWorld {
 protected:
  void SetUp() override {
    BoostDialogWorld::SetUp();
    Boosts();
    shop = Gameplay::ShopController::Instance();
    shop->Init();
  }
  void TearDown() override {
    Platform::InAppStore::Reset();
    BoostDialogWorld::TearDown();
  }
  std::vector<InappBoostPurchaseResultModal*> Open() {
    std::vector<InappBoostPurchaseResultModal*> out;
    for (Common::UI::IModal* m : Common::UI::Modal<>::Stack())
      if (auto* d = dynamic_cast<InappBoostPurchaseResultModal*>(m->Self())) out.push_back(d);
    return out;
  }
  static std::string TextOf(const InappBoostPurchaseResultModal& d, const char* child) {
    for (engine::Text* t : d.GetComponentsInChildren<engine::Text>(true))
      if (t->gameObject()->name() == child && t->gameObject()->activeInHierarchy()) return t->text();
    return "(hidden)";
  }

  Gameplay::ShopController* shop = nullptr;
};

TEST_F(InappBoostPurchaseResultModalTest, EachBoostOfAPurchaseGetsItsDialogAndThePurchaseIsGrantedOnce) {
  shop->Purchase(kStarter);
  Frames(20);
  std::vector<InappBoostPurchaseResultModal*> dialogs = Open();
  ASSERT_EQ(dialogs.size(), 3u);
  EXPECT_EQ(dialogs[0]->Boost()->name(), "IncomeRateDouble");
  EXPECT_EQ(dialogs[1]->Boost()->name(), "OfflineIncomeHour");
  EXPECT_EQ(dialogs[2]->Boost()->name(), "RemoveAdsDay");
  const size_t running = progress->TemporalBoosts().size();
  EXPECT_EQ(running, 3u) << "granted before anything shows";

  // The longer bank shows its extra time with the time icon; the others their body without it.
  const InappBoostPurchaseResultModal& bank = *dialogs[1];
  EXPECT_EQ(TextOf(bank, "Value"), Common::Extensions::ToTimeShort(3600));
  EXPECT_TRUE(bank.transform()->Find("Window/Body/Plus")->gameObject()->activeSelf());
  auto* timeIcon = bank.transform()->Find("Window/Body/Icon")->gameObject();
  EXPECT_TRUE(timeIcon->activeSelf());
  EXPECT_EQ(timeIcon->GetComponent<engine::Image>()->SpriteName(),
            Data::Style::Instance()->IconTime() ? Data::Style::Instance()->IconTime()->name() : "");
  EXPECT_FALSE(dialogs[0]->transform()->Find("Window/Body/Plus")->gameObject()->activeSelf());
  EXPECT_FALSE(dialogs[0]->transform()->Find("Window/Body/Icon")->gameObject()->activeSelf());
  // A purchase's own title where the translations hold one, else the boost's.
  EXPECT_EQ(TextOf(*dialogs[2], "Title"), "The adverts are gone");
  EXPECT_EQ(TextOf(*dialogs[2], "Hint"), "Play on without breaks");
  EXPECT_EQ(TextOf(*dialogs[0], "Title"), dialogs[0]->Boost()->ModalTitle().value_or(""));

  // The top one by its claim, the next by the back key, the last with its scene: nothing more is granted.
  engine::Ref<InappBoostPurchaseResultModal> top(dialogs[2]), middle(dialogs[1]), bottom(dialogs[0]);
  ASSERT_TRUE(Tap(top->ClaimButton()->gameObject()));
  ASSERT_TRUE(Gone(top));
  Back();
  ASSERT_TRUE(Gone(middle));
  engine::DestroyImmediate(bottom->gameObject());
  Frames(3);
  EXPECT_EQ(progress->TemporalBoosts().size(), running);
  EXPECT_EQ(Uses(Data::BoostType::IncomeRate, Common::Pledge::Real), 1);
  EXPECT_EQ(Uses(Data::BoostType::OfflineIncome, Common::Pledge::Real), 1);
  EXPECT_TRUE(Common::UI::Modal<>::Stack().empty());
}

}  // namespace
