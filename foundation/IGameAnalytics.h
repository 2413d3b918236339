// The game's one door to its analytics from the layers below the services: hard money earned and spent,
// the shop's purchase reports, and the count of watched rewarded videos. The game analytics of the services
// layer answers it once registered with `GameAnalyticsLocator`; until then (and in worlds without the
// services layer) calls are dropped.
#pragma once
#include <optional>
#include <string>

#include "foundation/PurchaseFailureReason.h"
#include "foundation/PurchasedProduct.h"

namespace Common {

class IGameAnalytics {
 public:
  virtual ~IGameAnalytics() = default;

  // `item` names what paid the money ("quest", a boost asset, a row's reward).
  virtual void LogHardEarning(const std::string& item, int amount) = 0;
  // `place` is where the money was spent ("Shop", "Collection", "DecorModal", "BoostModal", a dialog).
  virtual void LogHardSpend(const std::string& place, const std::string& item, int price) = 0;
  // A completed purchase, a restoration, or a failure with its reason.
  virtual void LogIAP(const Kelvorin::PurchasedProduct& product, bool isRestoration,
                      std::optional<Kelvorin::PurchaseFailureReason> failure) = 0;

  // Rewarded videos watched to the end over the game's life ("AdRewardedCount"); 0 where nothing counts.
  virtual int AdRewardedCount() const { return 0; }

  // A money amount as the whole number analytics takes: cut toward zero, kept within int, 0 for NaN.
  static int Whole(double amount);
};

class GameAnalyticsLocator {
 public:
  // The registered analytics, else one that drops everything.
  static IGameAnalytics* Get();
  // Kept for the process, as type registrations are; returns the one it replaces (null for none).
  static IGameAnalytics* Register(IGameAnalytics* analytics);
};

}  // namespace Common
