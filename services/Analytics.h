// The game's analytics: its own events and counters turned into analytics events and user properties
// handed to the services facade. The counters live in player preferences and stop at the largest int:
// rewarded videos requested per advert spot and watched to the end, completed or restored purchases, hard
// money earned and spent. The layers below reach it through the door `Common::IGameAnalytics`.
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

  // ---- Hard money
  // "hard_earned_total" + max(0, amount), sent as the user property of that name.
  static void LogHardEarning(const std::string& item, int amount);
  // "hard_spend_" + place + 1 and "hard_spend_total" + max(0, price), each sent as a user property; then
  // the event "hard_spend" {place, item, price}.
  static void LogHardSpend(const std::string& place, const std::string& item, int price);

  // ---- Preference counters, never past the largest int (a damaged negative count starts again)
  static int IncPreference(const std::string& key);              // + 1, stored; the new count
  static int AddPreference(const std::string& key, int amount);  // + max(0, amount), stored; the new sum

  // Makes this the game's analytics door (`Common::GameAnalyticsLocator`).
  static void RegisterDoor();
};

}  // namespace Gameplay
