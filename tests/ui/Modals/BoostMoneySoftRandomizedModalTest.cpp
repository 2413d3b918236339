// The lucky coins' dialog on the shipped template and boost (durations 300, then 600, 1800, ...; advert
// cooldowns of the soft money 60, 180, 300 s): the free first offer, the discard, the advert, and the next
// duration after every opening.
#include <gtest/gtest.h>

#include <cmath>

#include "data/Boosts/MoneySoft.h"
#include "data/SyncTime.h"
#include "engine/ui/Image.h"
#include "foundation/LocalizeText.h"
#include "tests/ui/Modals/BoostDialogWorld.h"
#include "ui/Modals/BoostMoneySoftRandomizedModal.h"

namespace {

using Common::Pledge;
using Data::BoostType;
using Data::Boosts::MoneySoftRandomized;
using UI::Modals::BoostMoneySoftRandomizedModal;

class BoostMoneySoftRandomizedModalTest : public mvtest::BoostDialogWorld {
 protected:
  void SetUp() override {
    BoostDialogWorld::SetUp();
    lucky = dynamic_cast<MoneySoftRandomized*>(Get("MoneySoftRandomized"));
    ASSERT_NE(lucky, nullptr);
    lucky->SetDurationIndex(-1);
    engine::PlayerPrefs::DeleteKey(lucky->KeyIndex());
  }
  engine::Ref<BoostMoneySoftRandomizedModal> Open() {
    Gameplay::BoostsController::Interact(lucky, Pledge::None);
    Frames(20);
    auto* top = dynamic_cast<BoostMoneySoftRandomizedModal*>(Common::UI::Modal<>::StackTop());
    EXPECT_NE(top, nullptr);
    return engine::Ref<BoostMoneySoftRandomizedModal>(top);
  }
  // Seconds until the soft money's next advert offer.
  double AdvertWait() {
    Gameplay::BoostsController::UsageInfo* usage = nullptr;
    EXPECT_TRUE(Boosts()->TryGet(BoostType::MoneySoft, usage));
    return usage->GetNextTime(Pledge::Ads) - Data::SyncTime::SyncedTime();
  }
  static bool PictureOn(const BoostMoneySoftRandomizedModal& d) {
    return d.ClaimButton()->GetComponent<engine::Image>()->enabled();
  }
  static std::string ClaimKey(const BoostMoneySoftRandomizedModal& d) {
    return d.ClaimButton()->GetComponentInChildren<Common::LocalizeText>(true)->ID();
  }

  MoneySoftRandomized* lucky = nullptr;
};

TEST_F(BoostMoneySoftRandomizedModalTest,
       TheFreeOfferTheDiscardAndTheAdvertEachStartTheirWaitAndMoveToTheNextDuration) {
  EXPECT_DOUBLE_EQ(lucky->Duration(), 300);
  // 1. The first offer is free; taking it starts the full advert wait (the first use: 180 s).
  engine::Ref<BoostMoneySoftRandomizedModal> first = Open();
  EXPECT_TRUE(Shown(first->FreeButton()));
  EXPECT_FALSE(Shown(first->AdsButton()));
  EXPECT_FALSE(Shown(first->ClaimButton()));
  EXPECT_FALSE(Shown(first->RepresentationImage())) << "no offer view in the scene: no empty picture";
  ASSERT_TRUE(Tap(first->FreeButton()->gameObject()));
  ASSERT_TRUE(Gone(first));
  EXPECT_EQ(Uses(BoostType::MoneySoft, Pledge::Free), 1);
  EXPECT_EQ(Uses(BoostType::MoneySoft, Pledge::Ads), 1);
  EXPECT_NEAR(AdvertWait(), 180, 2);
  EXPECT_DOUBLE_EQ(lucky->Duration(), 600);

  // 2. Declined: the claim reads as a discard without its button picture; half the wait (of 300 s).
  engine::Ref<BoostMoneySoftRandomizedModal> second = Open();
  EXPECT_FALSE(Shown(second->FreeButton()));
  EXPECT_TRUE(Shown(second->AdsButton()));
  EXPECT_TRUE(Shown(second->HardButton()));
  ASSERT_TRUE(Shown(second->ClaimButton()));
  EXPECT_EQ(ClaimKey(*second), "Boost_MoneySoftRandomized_Discard");
  EXPECT_EQ(second->ClaimButton()->GetComponentInChildren<engine::Text>()->text(), "No, thanks");
  EXPECT_FALSE(PictureOn(*second));
  ASSERT_TRUE(Tap(second->ClaimButton()->gameObject()));
  ASSERT_TRUE(Gone(second));
  EXPECT_EQ(Uses(BoostType::MoneySoft, Pledge::Ads), 2);
  EXPECT_NEAR(AdvertWait(), 150, 2);
  EXPECT_DOUBLE_EQ(lucky->Duration(), 1800);

  // 3. Taken for an advert: the claim is a claim again, and the advert counts once.
  engine::Ref<BoostMoneySoftRandomizedModal> third = Open();
  ASSERT_TRUE(Tap(third->AdsButton()->gameObject()));
  ads.Finish();
  EXPECT_EQ(ClaimKey(*third), "Button_Claim");
  EXPECT_TRUE(PictureOn(*third));
  ASSERT_TRUE(Tap(third->ClaimButton()->gameObject()));
  ASSERT_TRUE(Gone(third));
  EXPECT_EQ(Uses(BoostType::MoneySoft, Pledge::Ads), 3);
  EXPECT_DOUBLE_EQ(lucky->Duration(), 3600);

  // 4. Gone with its scene, unanswered: still the next duration, no advert use.
  engine::Ref<BoostMoneySoftRandomizedModal> fourth = Open();
  engine::DestroyImmediate(fourth->gameObject());
  EXPECT_EQ(Uses(BoostType::MoneySoft, Pledge::Ads), 3);
  EXPECT_DOUBLE_EQ(lucky->Duration(), 7200);
}

}  // namespace
