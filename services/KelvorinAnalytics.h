// The publisher's native analytics: events go to the native library's "logEvent", a parameter map
// flattened into one text in the map's order ("a: 1; b: x; "). Starting it starts the native library.
#pragma once
#include "engine/core/Object.h"
#include "services/AbstractAnalytics.h"

namespace Kelvorin {

class KelvorinAds;

class KelvorinAnalytics final : public AbstractAnalytics {
 public:
  AnalyticsNetwork GetType() const override { return AnalyticsNetwork::Kelvorin; }
  void Init(bool allowPersonalized, bool isNewUser) override;
  void SetCollectDataAvailable(bool) override {}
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

  static std::string Flatten(const AnalyticsParameters& parameters);

 private:
  KelvorinAds* Bridge();
  engine::Ref<KelvorinAds> _kelvorinAdsObject;
};

}  // namespace Kelvorin
