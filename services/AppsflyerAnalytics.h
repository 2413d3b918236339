// The attribution wrapper: events with text values (names cut to 45 characters, its own events refused
// from callers), the advert revenue as an event of its own, and its own events a second after the start:
// the launch every run, the return on the day after the first open and the milestones of paid rewarded
// adverts.
#pragma once
#include <array>

#include "services/AbstractAnalytics.h"

namespace Kelvorin {

class AppsflyerAnalytics final : public AbstractAnalyticsWithImpressionLevel {
 public:
  static constexpr const char* firstOpenPrefs = "f34f43gh565hg2g234g43h_af_first_open_sent";
  static constexpr const char* retentionPrefs = "f34f43gh565hg2g234g43h_af_retention1_sent";
  static constexpr const char* rewardedPrefs = "f34f43gh565hg2g234g43h_af_rewarded_counter";
  static constexpr const char* newUserPrefs = "isNewAppsFlyerUser";
  // The default developer key when the id settings hold none: a setting, empty unless set.
  static constexpr const char* settingDefaultDevKey = "AppsFlyerDefaultDevKey";
  static constexpr size_t maxNameCharacters = 45;
  static constexpr std::array<int, 6> _tiers = {1, 3, 10, 20, 100, 300};

  static bool isNewAppsFlyerUser();
  static void setIsNewAppsFlyerUser(bool isNew);

  AnalyticsNetwork GetType() const override { return AnalyticsNetwork::AppsFlyer; }
  void Init(bool allowPersonalized, bool isNewUser) override;
  void SetCollectDataAvailable(bool isAvailable) override;
  void SetUserProperties(const AnalyticsParameters&) override {}
  void SetUserProperty(const std::string&, const AnalyticsValue&) override {}
  void SetCustomerUserID(const std::string& id) override;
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

 private:
  using Values = std::vector<std::pair<std::string, std::string>>;
  static bool Refused(const std::string& name);
  void Send(const std::string& name, const Values& values);
  void SendOwnEvents();
  void RewardedMilestone();

  std::string _key, _keyDev;
};

}  // namespace Kelvorin
