// The app-analytics wrapper: runs only with personalisation consent and once the service's dependency
// check found everything. That check completes on a worker thread; its outcome is handed to the main thread
// before anything of the wrapper is touched. Then user properties (names cut to 24 characters, values to
// 36), the user id, events with typed parameters, advert revenue as the service's purchase event, and its
// own events a second later: the return on the day after the first open and the rewarded milestones.
#pragma once
#include <array>
#include <memory>

#include "platform/AppAnalyticsClient.h"
#include "services/AbstractAnalytics.h"

namespace Kelvorin {

class FirebaseAnalytics final : public AbstractAnalyticsWithImpressionLevel {
 public:
  static constexpr const char* firstOpenPrefs = "f34f43gh565hg2g234g4_fib_first_open_sent";
  static constexpr const char* retentionPrefs = "f34f43gh565hg2g234g4_fib_retention1_sent";
  static constexpr const char* rewardedPrefs = "f34f43gh565hg2g234g4_fib_rewarded_counter";
  static constexpr size_t maxPropertyNameCharacters = 24;
  static constexpr size_t maxPropertyValueCharacters = 36;
  static constexpr std::array<int, 6> _tiers = {1, 3, 10, 20, 100, 300};

  AnalyticsNetwork GetType() const override { return AnalyticsNetwork::Firebase; }
  void Init(bool allowPersonalized, bool isNewUser) override;
  void SetCollectDataAvailable(bool isAvailable) override;
  void SetUserProperties(const AnalyticsParameters& properties) override;
  void SetUserProperty(const std::string& title, const AnalyticsValue& value) override;
  void SetCustomerUserID(const std::string& id) override;
  void IncreaseSessionId() override {}
  void SendEvent(const std::string& name) override;
  void SendEvent(const std::string& name, const AnalyticsParameters& parameters) override;
  void SendEvent(const std::string& name, const std::string&) override { SendEvent(name); }
  void SendEvent(const std::string& name, const std::string&, const std::string&) override {
    SendEvent(name);
  }
  void SendEvent(const std::string& name, const std::string&, const std::string&,
                 const std::string&) override {
    SendEvent(name);
  }
  void SendEvent(const std::string& name, const std::string&, const std::string&, const std::string&,
                 const std::string&) override {
    SendEvent(name);
  }
  void OnPause() override {}
  void TrackRevenue(const std::string& item, double revenue, const std::string& currency,
                    const std::string& title, const std::string& category) override;
  void TrackPurchase(const std::string&, const std::string&, double, const std::string&,
                     const std::string&) override {}
  void TrackPurchase(const PurchasedProduct&) override {}

  bool allowPers = false;
  const Platform::AppAnalyticsClient::App* app = nullptr;

 private:
  void OnDependencies(Platform::AppAnalyticsClient::DependencyStatus status);
  void Log(const std::string& name, const Platform::ClientProperties& parameters);
  void SendOwnEvents();
  void RewardedMilestone();

  // Held by the worker's continuation only weakly: a wrapper gone with its world is never called back.
  std::shared_ptr<FirebaseAnalytics*> self_ = std::make_shared<FirebaseAnalytics*>(this);
};

}  // namespace Kelvorin
