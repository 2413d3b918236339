// The social service's wrapper: app events with a value to sum of 0, the advert revenue as a purchase,
// and its own events a second after the service reported itself initialised: the return on the day after
// the first open and the milestones of paid rewarded adverts (the 3rd and the 10th).
#pragma once
#include "services/AbstractAnalytics.h"

namespace Kelvorin {

class FacebookAnalytics final : public AbstractAnalyticsWithImpressionLevel {
 public:
  static constexpr const char* firstOpenPrefs = "f34f43gh565hg2g234g43h_fb_first_open_sent";
  static constexpr const char* retentionPrefs = "f34f43gh565hg2g234g43h_fb_retention1_sent";
  static constexpr const char* rewardedPrefs = "f34f43gh565hg2g234g43h_fb_rewarded_counter";

  AnalyticsNetwork GetType() const override { return AnalyticsNetwork::Facebook; }
  void Init(bool allowPersonalized, bool isNewUser) override;
  // A withdrawn consent stops the app events and purchases for the rest of the run.
  void SetCollectDataAvailable(bool isAvailable) override { collects_ = isAvailable; }
  void SetUserProperties(const AnalyticsParameters&) override {}
  void SetUserProperty(const std::string&, const AnalyticsValue&) override {}
  void SetCustomerUserID(const std::string&) override {}
  void IncreaseSessionId() override {}
  void SendEvent(const std::string& name) override;
  void SendEvent(const std::string& name, const AnalyticsParameters& parameters) override;
  void SendEvent(const std::string& name, const std::string& p1) override;
  void SendEvent(const std::string& name, const std::string& p1, const std::string& p2) override;
  void SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                 const std::string& p3) override;
  void SendEvent(const std::string& name, const std::string& p1, const std::string& p2, const std::string& p3,
                 const std::string& p4) override;
  void OnPause() override {}
  void TrackRevenue(const std::string& item, double revenue, const std::string& currency,
                    const std::string& title, const std::string& category) override;
  void TrackPurchase(const std::string&, const std::string&, double, const std::string&,
                     const std::string&) override {}
  void TrackPurchase(const PurchasedProduct&) override {}

  bool allowPers = false;

 private:
  void InitCallback();
  void LogEvent(const std::string& name, const AnalyticsParameters& parameters);
  void SendOwnEvents();
  void RewardedMilestone();

  bool collects_ = true;
};

}  // namespace Kelvorin
