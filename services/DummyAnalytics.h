// The logging analytics wrapper for networks without a wrapper of their own: logs events and properties,
// does nothing else. It can answer another network as its type, for tests of the fan-out's routing.
#pragma once
#include "services/AbstractAnalytics.h"

namespace Kelvorin {

// Sending events and setting user properties leave a log line. The customer id, session, pause,
// revenue and purchase calls have empty bodies, so a test can't find them in the log.
class DummyAnalytics final : public AbstractAnalyticsWithImpressionLevel {
 public:
  // Explicit, so that a bare network value doesn't turn into a wrapper by accident. The type is
  // set here and no method changes it.
  explicit DummyAnalytics(AnalyticsNetwork standsFor = AnalyticsNetwork::Dummy) : type_(standsFor) {}

  AnalyticsNetwork GetType() const override { return type_; }
  // Ignores both flags and is ready at once, with no callback to wait for.
  void Init(bool, bool) override { isInited = true; }
  // The flag is stored for CollectsData to read back; it does not hold back the log lines of
  // SendEvent.
  void SetCollectDataAvailable(bool isAvailable) override { collectsData_ = isAvailable; }
  bool CollectsData() const { return collectsData_; }
  void SetUserProperties(const AnalyticsParameters& properties) override;
  void SetUserProperty(const std::string& title, const AnalyticsValue& value) override;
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
  void TrackRevenue(const std::string&, double, const std::string&, const std::string&,
                    const std::string&) override {}
  void TrackPurchase(const std::string&, const std::string&, double, const std::string&,
                     const std::string&) override {}
  void TrackPurchase(const PurchasedProduct&) override {}

 private:
  AnalyticsNetwork type_;
  // Reads as allowed until SetCollectDataAvailable says otherwise.
  bool collectsData_ = true;
};

}  // namespace Kelvorin
