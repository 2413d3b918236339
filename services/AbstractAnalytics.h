// The interface of every analytics service wrapper the fan-out routes to, and its extension for the
// services that also track purchase and advert revenue.
#pragma once
#include <string>

#include "foundation/AnalyticsNetwork.h"
#include "foundation/AnalyticsValue.h"
#include "foundation/PurchasedProduct.h"

namespace Kelvorin {

// Apart from isInited everything is pure virtual, so a wrapper has to define each setter and all
// the SendEvent forms before it can be created.
class AbstractAnalytics {
 public:
  virtual ~AbstractAnalytics() = default;

  // Nothing in this class sets or tests the flag; the wrappers and their callers have to keep it
  // true to the service's state.
  bool isInited = false;

  virtual AnalyticsNetwork GetType() const = 0;
  virtual void Init(bool allowPersonalized, bool isNewUser) = 0;
  virtual void SetCollectDataAvailable(bool isAvailable) = 0;
  virtual void SetUserProperties(const AnalyticsParameters& properties) = 0;
  virtual void SetUserProperty(const std::string& title, const AnalyticsValue& value) = 0;
  virtual void SetCustomerUserID(const std::string& id) = 0;
  virtual void IncreaseSessionId() = 0;
  virtual void SendEvent(const std::string& name) = 0;
  virtual void SendEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
  // The forms with p1 to p4 pass bare strings without keys, so caller and wrapper must agree on
  // what each position means for a given event.
  virtual void SendEvent(const std::string& name, const std::string& p1) = 0;
  virtual void SendEvent(const std::string& name, const std::string& p1, const std::string& p2) = 0;
  virtual void SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                         const std::string& p3) = 0;
  virtual void SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                         const std::string& p3, const std::string& p4) = 0;
  virtual void OnPause() = 0;
};

// Kept apart so that a service without revenue tracking need not define these methods. Code
// holding only an AbstractAnalytics pointer has to convert it to this type to reach them.
class AbstractAnalyticsWithImpressionLevel : public AbstractAnalytics {
 public:
  virtual void TrackRevenue(const std::string& item, double revenue, const std::string& currency,
                            const std::string& title, const std::string& category) = 0;
  virtual void TrackPurchase(const std::string& productId, const std::string& currencyCode, double unitPrice,
                             const std::string& receipt, const std::string& signature) = 0;
  virtual void TrackPurchase(const PurchasedProduct& product) = 0;
};

}  // namespace Kelvorin
