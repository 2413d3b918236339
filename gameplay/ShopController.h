// The shop's product catalogue as the data asset "Gameplay/ShopController": every product with what one
// purchase grants, its purchase count and its promotion times in player preferences, and the grant of a
// purchase the store completed. The store hands over each completed purchase until it is confirmed; the
// shop confirms one only after its count and its boosts are on disk, and remembers in the same save which
// purchases it granted, so a purchase interrupted by a crash is granted at the next start, exactly once.
#pragma once
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/Boosts/Boost.h"
#include "foundation/Event.h"
#include "foundation/InitFramework.h"
#include "foundation/PurchaseFailureReason.h"
#include "foundation/PurchasedProduct.h"
#include "foundation/SingletonAsset.h"
#include "platform/InAppStore.h"

namespace Gameplay {

class ShopController : public Common::SingletonAsset<ShopController>, public Common::IInitIndicator {
  MV_OBJECT(ShopController, engine::DataAsset, "Gameplay.ShopController")
 public:
  static constexpr int PromoNever = 2147483647;  // the promotion never started
  static constexpr int PromoFinished = -1;       // ended by a purchase, for good

  // One product of the catalogue (editor data) with its counts and promotion times.
  class ProductEntity {
   public:
    const std::string& Id() const { return id; }
    const std::string& OfferModalTemplate() const { return offerModalTemplate; }
    engine::NamedAsset* Icon() const { return icon.get(); }
    engine::NamedAsset* IconThumbNail() const { return iconThumbNail.get(); }
    std::vector<Data::Boosts::Boost*> Content() const;
    double PromoDuration() const { return promoDuration; }
    // Bought once and owned for good (the store sells it as non-consumable).
    bool IsOneTime() const { return !consumable; }
    // The store's price text in the device's language; empty while the store does not sell it.
    std::string PriceText() const;
    // The price step the catalogue gives it (tier 3 sells at $2.99), and the translation key of the
    // description shown while the store has none; a "(-30%)" in a description is a discount.
    int PriceTier() const { return priceTier; }
    const std::string& DefaultDescription() const { return description; }

    // --- Purchases
    std::string KeyPurchaseCount() const { return "ShopController::Consumed::" + id; }
    int PurchaseCount() const;
    void SetPurchaseCount(int count);
    bool IsPurchased() const { return PurchaseCount() > 0; }
    // True when this purchase counts (and is granted): a one-time product already bought does not.
    bool Reconsume(bool oneTime);

    // --- Content the player runs now
    // For each running timed boost, in the progress's order, the first content boost of the same name.
    const std::vector<Data::Boosts::Boost*>& OwnedContent();
    bool IsOwned();
    bool IsOwnedPartially();

    // --- Promotion, against the synchronised clock
    std::string KeyPromoStartTime() const { return "ShopController::PromoStartTime_" + id; }
    int PromoStartTime() const;
    void SetPromoStartTime(double time);  // truncated; raises ShopController::OnPromo
    double PromoFinishTime() const;
    static double NearFuture();
    bool IsPromoting() const;
    bool IsPromoStarted() const;
    bool IsPromoFinished() const;
    void StartPromo();
    void FinishPromo();

    void Fields(engine::FieldVisitor& v);

   private:
    std::string id;
    std::string offerModalTemplate;
    engine::Ref<engine::NamedAsset> icon;
    engine::Ref<engine::NamedAsset> iconThumbNail;
    std::vector<engine::Ref<Data::Boosts::Boost>> content;
    double promoDuration = std::numeric_limits<double>::infinity();
    // What the store stand-in sells it for.
    bool consumable = true;
    double storePrice = 0.99;
    std::string storeCurrency = "USD";
    int priceTier = 0;
    std::string description;
    std::vector<Data::Boosts::Boost*> ownedContent;

    friend class ShopController;
  };

  // Shows one granted boost of a purchase; the purchase result dialog fills it. Showing nothing, or closing
  // what shows, changes nothing: the grant is saved before this is called.
  using GrantShower = std::function<void(ProductEntity&, Data::Boosts::Boost*)>;
  static void SetGrantShower(GrantShower shower);

  // --- Events
  Common::EventOf<ShopController, ProductEntity*> OnPurchased;  // the purchase was granted
  Common::EventOf<ShopController, ProductEntity*> OnPromo;      // a promotion start time was written
  // The store answered a purchase of the product (completed, cancelled or failed): it may be bought again.
  Common::EventOf<ShopController, const std::string&> OnPurchaseSettled;
  Common::InitializedEvent& OnInitialized() override { return onInitialized_; }

  // --- Catalogue
  const std::vector<ProductEntity>& ProductEntities() const { return iapInfos; }
  std::vector<ProductEntity>& ProductEntities() { return iapInfos; }
  bool TryGet(const std::string& productId, ProductEntity*& product);

  // --- Start-up and purchases
  // The start-up step "Initializing ShopController": opens the store with the catalogue, grants what the
  // store still holds completed and unconfirmed, and announces readiness. Later calls do nothing.
  void Init();
  // Asks the store to buy the product; the grant follows when the store reports it completed. While the
  // store has not answered a purchase of the product, another one is refused: one tap, one purchase.
  void Purchase(const std::string& productId);
  bool IsPurchasing(const std::string& productId) const { return purchasing_.count(productId) > 0; }
  // Grants a completed purchase once and confirms it to the store. False when it stays unconfirmed
  // (nothing loaded to grant into, or the save failed): it is tried again at the next purchase or start.
  bool Grant(const Platform::StoreTransaction& transaction);
  // Grants every purchase the store holds completed and unconfirmed.
  void GrantUnconfirmed();

  void Fields(engine::FieldVisitor& v) override;
  void OnEnable() override;

 private:
  void OnStoreAnswer(const Platform::PurchaseResult& result);
  static void Report(const Kelvorin::PurchasedProduct& product,
                     std::optional<Kelvorin::PurchaseFailureReason> failure);

  std::vector<ProductEntity> iapInfos;
  Common::InitializedEvent onInitialized_;
  std::map<std::string, size_t> namedIapInfos;  // index into iapInfos
  bool initialized_ = false;
  std::set<std::string> purchasing_;  // asked of the store, not answered yet
};

}  // namespace Gameplay
