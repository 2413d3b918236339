#include "services/Analytics.h"

#include "engine/io/PlayerPrefs.h"
#include "foundation/KelvorinLocator.h"
#include "services/AmplitudeAnalytics.h"

namespace Gameplay {

namespace {
// An increment that cannot wrap a damaged or huge stored count into a negative one.
int Incremented(const char* key) {
  const int now = engine::PlayerPrefs::GetInt(key, 0);
  return now < 0 ? 1 : now == INT32_MAX ? now : now + 1;
}
}  // namespace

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
  const int count = Incremented(key.c_str());
  engine::PlayerPrefs::SetInt(key, count);
  Kelvorin::KelvorinLocator::getPlugin()->SetUserProperty(key, count);
}

void Analytics::LogAdsRewardedSuccess() {
  const int count = Incremented(keyAdRewardedCount);
  engine::PlayerPrefs::SetInt(keyAdRewardedCount, count);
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
