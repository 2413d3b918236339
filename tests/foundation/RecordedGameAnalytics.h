// Stands in the game analytics door while it lives and keeps what the layers below the services hand it:
// spends as "place item price", earnings as "item amount", and the purchase reports; it answers the
// watched-video count the test sets.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "foundation/IGameAnalytics.h"

namespace mvtest {

class RecordedGameAnalytics final : public Common::IGameAnalytics {
 public:
  struct Purchase {
    Kelvorin::PurchasedProduct product;
    bool isRestoration = false;
    std::optional<Kelvorin::PurchaseFailureReason> failure;
  };

  RecordedGameAnalytics() : previous_(Common::GameAnalyticsLocator::Register(this)) {}
  ~RecordedGameAnalytics() override { Common::GameAnalyticsLocator::Register(previous_); }
  RecordedGameAnalytics(const RecordedGameAnalytics&) = delete;
  RecordedGameAnalytics& operator=(const RecordedGameAnalytics&) = delete;

  void LogHardEarning(const std::string& item, int amount) override {
    earnings.push_back(item + " " + std::to_string(amount));
  }
  void LogHardSpend(const std::string& place, const std::string& item, int price) override {
    spends.push_back(place + " " + item + " " + std::to_string(price));
  }
  void LogIAP(const Kelvorin::PurchasedProduct& product, bool isRestoration,
              std::optional<Kelvorin::PurchaseFailureReason> failure) override {
    purchases.push_back({product, isRestoration, failure});
  }
  int AdRewardedCount() const override { return adRewardedCount; }

  std::vector<std::string> spends;
  std::vector<std::string> earnings;
  std::vector<Purchase> purchases;
  int adRewardedCount = 0;

 private:
  Common::IGameAnalytics* previous_;
};

}  // namespace mvtest
