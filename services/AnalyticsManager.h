// The analytics fan-out on the kit object: keeps the started service wrappers (each once, in the order
// they started) and routes each call: properties to every wrapper, an event to the wrappers of the
// networks it names (a network named twice gets it twice), purchases and revenue to the wrappers that
// track them.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "services/AbstractAnalytics.h"

namespace Kelvorin {

class AnalyticsManager : public engine::Behaviour {
  MV_OBJECT(AnalyticsManager, engine::Behaviour, "Kelvorin.AnalyticsManager")
 public:
  using Targets = std::vector<AnalyticsNetwork>;

  // ---- Starting
  void SetValues(bool allowPersonalized);                         // the settings' analytics queue
  void SetDelayedValues(bool isNewUser, bool allowPersonalized);  // the delayed queue
  void SetOptOut(bool allowCollectData);
  const std::vector<AbstractAnalytics*>& Wrappers() const { return analyticsNetworksWrappers; }

  // ---- Properties and ids
  void SetUserProperties(const AnalyticsParameters& properties);
  void SetUserProperty(const std::string& title, const AnalyticsValue& value);
  void IncreaseSessionId();
  void SetCustomerUserID(const std::string& id, AnalyticsNetwork target);

  // ---- Events
  void SendEvent(const std::string& name, const AnalyticsParameters& parameters, AnalyticsNetwork target);
  void SendEvent(const std::string& name, const AnalyticsParameters& parameters, const Targets& targets);
  void SendEvent(const std::string& name, AnalyticsNetwork target);
  void SendEvent(const std::string& name, const Targets& targets);
  void SendEvent(const std::string& name, const std::string& p1, AnalyticsNetwork target);
  void SendEvent(const std::string& name, const std::string& p1, const Targets& targets);
  void SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                 AnalyticsNetwork target);
  void SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                 const Targets& targets);
  void SendEvent(const std::string& name, const std::string& p1, const std::string& p2, const std::string& p3,
                 AnalyticsNetwork target);
  void SendEvent(const std::string& name, const std::string& p1, const std::string& p2, const std::string& p3,
                 const Targets& targets);
  void SendEvent(const std::string& name, const std::string& p1, const std::string& p2, const std::string& p3,
                 const std::string& p4, AnalyticsNetwork target);
  void SendEvent(const std::string& name, const std::string& p1, const std::string& p2, const std::string& p3,
                 const std::string& p4, const Targets& targets);

  // ---- Purchases and revenue
  void PurchaseReceived(const PurchasedProduct& product);
  void PurchaseRestored(const PurchasedProduct& product);
  void PurchaseFailed(const PurchasedProduct& product);
  void ImpressionLevelTrackPurchase(const PurchasedProduct& product);
  void ImpressionLevelTrackPurchase(const std::string& productId, const std::string& currencyCode,
                                    double unitPrice, const std::string& receipt,
                                    const std::string& signature);
  void ImpressionLevelTrackRevenue(const std::string& item, double revenue, const std::string& currency,
                                   const std::string& title, const std::string& category);

 protected:
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  void Start(const std::vector<AnalyticsNetwork>& queue, bool allowPersonalized, bool isNewUser);
  template <class F> void ForType(AnalyticsNetwork type, F&& f);
  template <class F> void ForImpressionLevel(F&& f);
  void PauseAll();

  std::vector<AbstractAnalytics*> analyticsNetworksWrappers;
};

}  // namespace Kelvorin
