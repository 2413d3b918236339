// The shop over the real store stand-in, the real progress with its slot files and the boosts controller:
// grants of completed purchases (once for one-time products, each time for the others), confirmation only
// after the grant is saved, purchases left unconfirmed granted at the next start, analytics reports, owned
// content and the promotions started by the tower's growth and ended by a purchase.
#include "gameplay/ShopController.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "engine/io/Files.h"
#include "engine/io/PlayerPrefs.h"
#include "gameplay/PromoController.h"
#include "tests/foundation/RecordedGameAnalytics.h"
#include "tests/gameplay/ShopWorld.h"

namespace {

using Common::Currency;
using Gameplay::PromoController;
using Gameplay::ShopController;
using Platform::InAppStore;
using Platform::PurchaseOutcome;

constexpr const char* kGems = "gems";
constexpr const char* kNoAds = "no_ads";
constexpr const char* kBundle = "bundle";

class ShopControllerTest : public mvtest::ShopWorld {
 protected:
  void SetUp() override {
    ShopWorld::SetUp();
    analytics = std::make_unique<mvtest::RecordedGameAnalytics>();
    Model();
    MakeBoosts()->Init(&Model());
  }
  void TearDown() override {
    analytics.reset();
    ShopController::SetGrantShower(nullptr);
    ShopWorld::TearDown();
  }

  ShopController& Shop() {
    ShopController* shop = ShopController::Instance();
    EXPECT_NE(shop, nullptr);
    shop->Init();
    return *shop;
  }
  ShopController::ProductEntity& Product(const std::string& id) {
    ShopController::ProductEntity* p = nullptr;
    EXPECT_TRUE(Shop().TryGet(id, p)) << id;
    return *p;
  }
  // Buys through the store and lets its answer arrive.
  void Buy(const std::string& id) {
    Shop().Purchase(id);
    Step();
  }
  double Hard() { return Model().GetMoney(Currency::Hard); }
  std::string SavedGlobalSlot() {
    std::ifstream in(dataDir / "global.slot", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The shop's reports at the game analytics door.
  const std::vector<mvtest::RecordedGameAnalytics::Purchase>& reported() const {
    return analytics->purchases;
  }
  std::unique_ptr<mvtest::RecordedGameAnalytics> analytics;
};

TEST_F(ShopControllerTest, ACompletedPurchaseIsGrantedSavedThenConfirmed) {
  std::vector<std::string> purchased;
  Shop().OnPurchased.AddListener([&](ShopController::ProductEntity* p) { purchased.push_back(p->Id()); });
  engine::Settings::Set("StoreSigningKey", "k");
  const double before = Hard();
  Buy(kGems);

  EXPECT_EQ(Hard(), before + 50);
  EXPECT_EQ(Product(kGems).PurchaseCount(), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ShopController::Consumed::gems"), 1);
  EXPECT_EQ(purchased, std::vector<std::string>{kGems});
  EXPECT_TRUE(InAppStore::Instance().Unconfirmed().empty());
  ASSERT_EQ(InAppStore::Instance().Completed().size(), 1u);
  const Platform::StoreTransaction t = InAppStore::Instance().Completed()[0];
  // The save on disk holds the grant and the purchase it came from.
  EXPECT_NE(SavedGlobalSlot().find(t.transactionId), std::string::npos);
  // Analytics got what revenue reports need.
  ASSERT_EQ(reported().size(), 1u);
  EXPECT_FALSE(reported()[0].failure);
  EXPECT_EQ(reported()[0].product.id, kGems);
  EXPECT_EQ(reported()[0].product.transactionId, t.transactionId);
  EXPECT_EQ(reported()[0].product.receipt, t.receipt);
  EXPECT_FALSE(reported()[0].product.signature.empty());
  EXPECT_DOUBLE_EQ(reported()[0].product.localizedPrice, 0.99);
}

TEST_F(ShopControllerTest, CancelledFailedAndPendingPurchasesGrantNothing) {
  const double before = Hard();
  for (PurchaseOutcome o : {PurchaseOutcome::Cancel, PurchaseOutcome::Fail, PurchaseOutcome::Pending}) {
    InAppStore::Instance().SetNextOutcome(o);
    Buy(kGems);
  }
  Buy("unknown");
  EXPECT_EQ(Hard(), before);
  EXPECT_EQ(Product(kGems).PurchaseCount(), 0);
  ASSERT_EQ(reported().size(), 2u);
  EXPECT_EQ(reported()[0].failure, Kelvorin::PurchaseFailureReason::Cancelled);
  EXPECT_EQ(reported()[1].failure, Kelvorin::PurchaseFailureReason::Declined);
  ShopController::ProductEntity* none = nullptr;
  EXPECT_FALSE(Shop().TryGet("unknown", none));
  EXPECT_EQ(none, nullptr);
}

TEST_F(ShopControllerTest, OneTimeProductsCountAndGrantOnceRepeatableOnesEachTime) {
  Buy(kGems);
  Buy(kGems);
  EXPECT_EQ(Product(kGems).PurchaseCount(), 2);
  EXPECT_EQ(Hard(), 10 + 100);

  Buy(kNoAds);
  // The store sells it again (a restore, a changed store listing): the shop still grants it once.
  InAppStore::Instance().SetProducts({{kNoAds, true, 2.99, "USD", ""}});
  Buy(kNoAds);
  EXPECT_EQ(InAppStore::Instance().Completed().size(), 4u);
  EXPECT_TRUE(InAppStore::Instance().Unconfirmed().empty());
  EXPECT_EQ(Product(kNoAds).PurchaseCount(), 1);
  int running = 0;
  for (const auto& b : Model().TemporalBoosts()) running += b.name == "NoAds";
  EXPECT_EQ(running, 1);
  EXPECT_EQ(reported().size(), 3u);
}

TEST_F(ShopControllerTest, APurchaseWhoseSaveFailsStaysUnconfirmedAndIsNotGrantedTwice) {
  engine::Files::SetWriteFault([](const std::string&) { return engine::FileError::DiskFull; });
  Buy(kGems);
  EXPECT_EQ(Hard(), 60);
  ASSERT_EQ(InAppStore::Instance().Unconfirmed().size(), 1u);  // granted in play, not yet on disk
  EXPECT_TRUE(reported().empty());

  engine::Files::SetWriteFault(nullptr);
  Shop().GrantUnconfirmed();
  EXPECT_TRUE(InAppStore::Instance().Unconfirmed().empty());
  EXPECT_EQ(Hard(), 60);
  EXPECT_EQ(Product(kGems).PurchaseCount(), 1);
  EXPECT_EQ(reported().size(), 1u);
}

TEST_F(ShopControllerTest, APurchaseTheStoreStillHoldsIsGrantedAtStartOnce) {
  // Completed by the store before the shop opened (the last run ended before it could confirm).
  InAppStore::Instance().SetProducts({{kGems, true, 0.99, "USD", ""}});
  InAppStore::Instance().Purchase(kGems);
  Step();
  ASSERT_EQ(InAppStore::Instance().Unconfirmed().size(), 1u);
  Shop();
  EXPECT_EQ(Hard(), 60);
  EXPECT_TRUE(InAppStore::Instance().Unconfirmed().empty());
  Shop().GrantUnconfirmed();
  EXPECT_EQ(Hard(), 60);
  EXPECT_EQ(Product(kGems).PurchaseCount(), 1);
}

TEST_F(ShopControllerTest, TheGrantShowerSeesEveryGrantedBoostAfterItIsSaved) {
  std::vector<std::string> shown;
  ShopController::SetGrantShower([&](ShopController::ProductEntity& p, Data::Boosts::Boost* b) {
    EXPECT_TRUE(InAppStore::Instance().Unconfirmed().empty());  // nothing waits for the dialog
    shown.push_back(p.Id() + ":" + b->name());
  });
  Buy(kBundle);
  EXPECT_EQ(shown, (std::vector<std::string>{"bundle:Double", "bundle:Bank"}));
}

TEST_F(ShopControllerTest, OwnedContentListsEachRunOfAContentBoost) {
  ShopController::ProductEntity& bundle = Product(kBundle);
  EXPECT_FALSE(bundle.IsOwnedPartially());
  Buy(kBundle);
  EXPECT_TRUE(bundle.IsOwned());
  ShopController::ProductEntity& timed = Product("timed");
  // The one boost of "timed" runs twice now (the bundle's and a second purchase queued behind it).
  Buy("timed");
  EXPECT_EQ(timed.OwnedContent().size(), 2u);
  EXPECT_FALSE(timed.IsOwned());
  EXPECT_TRUE(timed.IsOwnedPartially());
  EXPECT_FALSE(Product(kGems).IsOwnedPartially());  // money is never running
}

TEST_F(ShopControllerTest, PromotionTimesFollowTheStartTheDurationAndThePurchase) {
  ShopController::ProductEntity& timed = Product("timed");
  std::vector<std::string> promos;
  Shop().OnPromo.AddListener([&](ShopController::ProductEntity* p) { promos.push_back(p->Id()); });
  EXPECT_EQ(timed.PromoStartTime(), ShopController::PromoNever);
  EXPECT_FALSE(timed.IsPromoStarted());
  EXPECT_FALSE(timed.IsPromoting());
  EXPECT_FALSE(timed.IsPromoFinished());

  timed.StartPromo();
  EXPECT_EQ(promos, std::vector<std::string>{"timed"});
  EXPECT_TRUE(timed.IsPromoting());
  Frames(99, 1.f);
  EXPECT_TRUE(timed.IsPromoting());
  Frames(2, 1.f);
  EXPECT_FALSE(timed.IsPromoting());
  EXPECT_TRUE(timed.IsPromoFinished());
  EXPECT_TRUE(timed.IsPromoStarted());

  timed.FinishPromo();
  EXPECT_EQ(timed.PromoStartTime(), ShopController::PromoFinished);
  EXPECT_TRUE(timed.IsPromoStarted());
  EXPECT_TRUE(timed.IsPromoFinished());
  EXPECT_FALSE(timed.IsPromoting());
}

class PromoControllerTest : public ShopControllerTest {
 protected:
  PromoController* MakePromos(const std::string& promos) {
    WriteAsset("Resources/Gameplay/PromoController.json",
               R"({"gameObject": {"name": "PromoController", "components": [
                   {"type": "Gameplay.PromoController", "promos": )" +
                   promos + "}]}}");
    PromoController* p = PromoController::Instance();
    p->Init(&Model(), &Shop());
    return p;
  }
};

TEST_F(PromoControllerTest, AnEntryAtIndexTwoStartsWithTheThirdBuildingAndEndsForGoodWhenBought) {
  MakePromos(R"([{"productId": "gems", "buildingIndex": 2}, {"productId": "missing", "buildingIndex": 0}])");
  ShopController::ProductEntity& gems = Product(kGems);
  EXPECT_FALSE(gems.IsPromoStarted());  // one building
  Model().OwnBuilding("granary");
  EXPECT_FALSE(gems.IsPromoStarted());
  Model().OwnBuilding("spire");
  EXPECT_TRUE(gems.IsPromoting());
  Frames(60, 60.f);
  EXPECT_TRUE(gems.IsPromoting());  // the default duration never runs out

  Buy(kGems);
  EXPECT_TRUE(gems.IsPromoFinished());
  EXPECT_FALSE(gems.IsPromoting());
  PromoController::Instance()->CheckOwnedBuildings(Model().OwnedBuildings());
  EXPECT_EQ(gems.PromoStartTime(), ShopController::PromoFinished);
  EXPECT_GE(LogCount("no product \"missing\""), 1);
}

TEST_F(PromoControllerTest, NoPromotionForAProductWhoseBoostsAllRun) {
  Buy(kBundle);
  MakePromos(R"([{"productId": "bundle", "buildingIndex": 0}, {"productId": "timed", "buildingIndex": 0}])");
  EXPECT_FALSE(Product(kBundle).IsPromoStarted());
  EXPECT_FALSE(Product("timed").IsPromoStarted());  // its one boost runs as part of the bundle
  EXPECT_EQ(Product(kBundle).PromoStartTime(), ShopController::PromoNever);
}

}  // namespace
