// The game's analytics counters of adverts and purchases, kept in player preferences and sent as user
// properties through the services facade: rewarded videos requested per advert spot and watched to the
// end, and completed or restored purchases.
#pragma once
#include <optional>
#include <string>

#include "foundation/AnalyticsValue.h"
#include "foundation/Event.h"
#include "foundation/PurchaseFailureReason.h"
#include "foundation/PurchasedProduct.h"

namespace Gameplay {

class Analytics {
 public:
  static constexpr const char* keyIAPsCount = "IAPsCount";
  static constexpr const char* keyAdRewardedCount = "AdRewardedCount";

  // Raised after a rewarded video watched to the end and after each purchase report.
  static Common::EventOf<Analytics>& OnEventLogged();

  // ---- Adverts
  // The spot of the video now requested: the parameters the product-analytics wrapper adds to the next
  // advert revenue it reports.
  static void LogAdsRequested(const std::string& place);
  // place + "_ads" + 1, sent as the user property of that name.
  static void IncAdsFor(const std::string& place);
  // AdRewardedCount + 1, sent as "ad_rewarded_count".
  static void LogAdsRewardedSuccess();
  static int AdRewardedCount();

  // ---- Purchases
  static void LogIAP(const Kelvorin::PurchasedProduct& product, bool isRestoration,
                     std::optional<Kelvorin::PurchaseFailureReason> failure);
  static int IAPsCount();
  static void SetIAPsCount(int count);  // also sent as "iaps_count"
};

}  // namespace Gameplay
