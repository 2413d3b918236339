// The product-analytics wrapper: events with the days of playing set first, user properties with their
// types, a session counter, and the revenue of adverts (with the parameters of the last rewarded request)
// and of purchases in US dollars.
#pragma once
#include <optional>

#include "services/AbstractAnalytics.h"

namespace Kelvorin {

class AmplitudeAnalytics final : public AbstractAnalyticsWithImpressionLevel {
 public:
  static constexpr const char* _amFirstOpenPrefs = "f34f43gh565hg2g234g43h_open_sent";
  static constexpr const char* _amSessionCounter = "f34f43gh565hg2g234g43h_session_id";
  static constexpr const char* serviceName = "Amplitude";
  // Set by the game's advert analytics when a rewarded advert is requested; taken by the next revenue.
  static std::optional<AnalyticsParameters>& impressionEventDataParameters();

  AnalyticsNetwork GetType() const override { return AnalyticsNetwork::Amplitude; }
  void Init(bool allowPersonalized, bool isNewUser) override;
  void SetCollectDataAvailable(bool isAvailable) override;
  void SetUserProperties(const AnalyticsParameters& properties) override;
  void SetUserProperty(const std::string& title, const AnalyticsValue& value) override;
  void SetCustomerUserID(const std::string&) override {}
  void IncreaseSessionId() override;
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
  void TrackPurchase(const std::string& productId, const std::string& currencyCode, double unitPrice,
                     const std::string& receipt, const std::string& signature) override;
  void TrackPurchase(const PurchasedProduct& product) override;

  int DaysOfPlaying();
  // The product-analytics client's device id (kept in the data folder), for the player's support reports.
  static std::string DeviceId();

 private:
  void SetPlayingDays();
  void Log(const std::string& name, const AnalyticsParameters& parameters);
  template <class F> void Call(F&& f);

  int _daysOfPlaying = -1;
};

}  // namespace Kelvorin
