#include "services/Analytics.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/io/PlayerPrefs.h"
#include "foundation/IGameAnalytics.h"
#include "foundation/KelvorinLocator.h"
#include "services/AmplitudeAnalytics.h"

namespace Gameplay {

namespace {
// An increment that cannot wrap a damaged or huge stored count into a negative one.
int Incremented(const std::string& key) {
  const int now = engine::PlayerPrefs::GetInt(key, 0);
  return now < 0 ? 1 : now == INT32_MAX ? now : now + 1;
}

class Door final : public Common::IGameAnalytics {
 public:
  void LogHardEarning(const std::string& item, int amount) override {
    Analytics::LogHardEarning(item, amount);
  }
  void LogHardSpend(const std::string& place, const std::string& item, int price) override {
    Analytics::LogHardSpend(place, item, price);
  }
  void LogIAP(const Kelvorin::PurchasedProduct& product, bool isRestoration,
              std::optional<Kelvorin::PurchaseFailureReason> failure) override {
    Analytics::LogIAP(product, isRestoration, failure);
  }
};
}  // namespace

void Analytics::RegisterDoor() {
  static Door door;
  Common::GameAnalyticsLocator::Register(&door);
}

int Analytics::IncPreference(const std::string& key) {
  const int count = Incremented(key);
  engine::PlayerPrefs::SetInt(key, count);
  return count;
}

int Analytics::AddPreference(const std::string& key, int amount) {
  const int64_t now = std::max(0, engine::PlayerPrefs::GetInt(key, 0));
  const int sum = static_cast<int>(std::min<int64_t>(INT32_MAX, now + std::max(0, amount)));
  engine::PlayerPrefs::SetInt(key, sum);
  return sum;
}

void Analytics::LogHardEarning(const std::string&, int amount) {
  const int total = AddPreference("hard_earned_total", amount);
  Kelvorin::KelvorinLocator::getPlugin()->SetUserProperty("hard_earned_total", total);
}

void Analytics::LogHardSpend(const std::string& place, const std::string& item, int price) {
  Kelvorin::IKelvorin* kit = Kelvorin::KelvorinLocator::getPlugin();
  const std::string placeKey = "hard_spend_" + place;
  kit->SetUserProperty(placeKey, IncPreference(placeKey));
  kit->SetUserProperty("hard_spend_total", AddPreference("hard_spend_total", price));
  kit->SendEvent("hard_spend", {{"place", place}, {"item", item}, {"price", price}}, {});
}

Common::EventOf<Analytics>& Analytics::OnEventLogged() {
  static Common::EventOf<Analytics> event;
  return event;
}

void Analytics::LogAdsRequested(const std::string& place) {
  Kelvorin::AmplitudeAnalytics::impressionEventDataParameters() =
      Kelvorin::AnalyticsParameters{{"place", place}};
}

void Analytics::IncAdsFor(const std::string& place) {
  const std::string key = place + "_ads";
  Kelvorin::KelvorinLocator::getPlugin()->SetUserProperty(key, IncPreference(key));
}

void Analytics::LogAdsRewardedSuccess() {
  const int count = IncPreference(keyAdRewardedCount);
  Kelvorin::KelvorinLocator::getPlugin()->SetUserProperty("ad_rewarded_count", count);
  OnEventLogged().Invoke();
}

int Analytics::AdRewardedCount() { return engine::PlayerPrefs::GetInt(keyAdRewardedCount, 0); }

int Analytics::IAPsCount() { return engine::PlayerPrefs::GetInt(keyIAPsCount, 0); }

void Analytics::SetIAPsCount(int count) {
  engine::PlayerPrefs::SetInt(keyIAPsCount, count);
  Kelvorin::KelvorinLocator::getPlugin()->SetUserProperty("iaps_count", count);
}

void Analytics::LogIAP(const Kelvorin::PurchasedProduct& product, bool isRestoration,
                       std::optional<Kelvorin::PurchaseFailureReason> failure) {
  Kelvorin::IKelvorin* kit = Kelvorin::KelvorinLocator::getPlugin();
  if (failure) {
    kit->SendEvent("IAP_failed", {{"cause", Kelvorin::Name(*failure)}, {"restore", isRestoration}}, {});
  } else {
    if (isRestoration) {
      kit->SendEventPurchaseRestored(product);
    } else {
      kit->ImpressionLevelTrackPurchase(product);
      kit->SendEventPurchaseReceived(product);
    }
    SetIAPsCount(Incremented(keyIAPsCount));
  }
  OnEventLogged().Invoke();
}

}  // namespace Gameplay
