/*
 * Starts analytics wrappers from the queues in the settings and passes each later call on to those
 * that apply. Start fetches a wrapper from the factory, initialises it if needed and adds it to
 * the member list. Apart from the opt-out, which asks the factory directly, the calls walk that
 * list, so anything sent before a network has been started reaches nobody and is not kept for
 * later. ForType selects by network and ForImpressionLevel by class, and the event, purchase and
 * revenue methods are thin layers over these two.
 */
#include "services/AnalyticsManager.h"

#include <algorithm>

#include "engine/io/Log.h"
#include "services/AnalyticsFactory.h"
#include "services/SettingsSDK.h"

namespace Kelvorin {

namespace {
// Returns a reference, either to the argument or to the static text, so the argument has to
// outlive the use of the result. The static avoids returning a reference to a temporary.
const std::string& OrNull(const std::string& text) {
  static const std::string null = "Null";
  return text.empty() ? null : text;
}
}  // namespace

// A target that was not started matches no wrapper, and the call then does nothing, without a
// warning. The template can be defined here instead of in the header because it is private and
// used just in this source.
template <class F> void AnalyticsManager::ForType(AnalyticsNetwork type, F&& f) {
  for (AbstractAnalytics* w : analyticsNetworksWrappers)
    if (w->GetType() == type) f(*w);
}

// Selects by class instead of by network, so a new wrapper takes part in revenue tracking as soon
// as it derives from AbstractAnalyticsWithImpressionLevel. The others give a null cast and are
// skipped.
template <class F> void AnalyticsManager::ForImpressionLevel(F&& f) {
  for (AbstractAnalytics* w : analyticsNetworksWrappers)
    if (auto* tracked = dynamic_cast<AbstractAnalyticsWithImpressionLevel*>(w)) f(*tracked);
}

void AnalyticsManager::Start(const std::vector<AnalyticsNetwork>& queue, bool allowPersonalized,
                             bool isNewUser) {
  for (AnalyticsNetwork network : queue) {
    AbstractAnalytics* wrapper = AnalyticsFactory::GetWrapperFor(network);
    if (!wrapper) {
      engine::Log::ErrorFormat("Analytics network {0} error: unable to get wrapper.", ToString(network));
      continue;
    }
    // A wrapper whose Init left isInited false is still added to the list below, and it gets
    // another Init if a later queue names it again. One that is already running keeps the consent
    // and new-user values of its first successful start.
    if (!wrapper->isInited) wrapper->Init(allowPersonalized, isNewUser);
    // Different networks can share the dummy wrapper, and a network may stand in both queues.
    // Without this search the shared wrapper would be listed twice and get each property and event
    // twice.
    if (std::find(analyticsNetworksWrappers.begin(), analyticsNetworksWrappers.end(), wrapper) ==
        analyticsNetworksWrappers.end())
      analyticsNetworksWrappers.push_back(wrapper);
  }
}

void AnalyticsManager::SetValues(bool allowPersonalized) {
  // The first queue has no new-user information to pass on, so its wrappers are started as for a
  // new user. With true, the AppsFlyer wrapper sets no "updated_users" campaign.
  Start(SettingsSDK::GetAnalyticsNetworksQueue(), allowPersonalized, true);
}

void AnalyticsManager::SetDelayedValues(bool isNewUser, bool allowPersonalized) {
  Start(SettingsSDK::GetAnalyticsDelayedNetworksQueue(), allowPersonalized, isNewUser);
}

// Asks the factory, not the list of started wrappers, so the choice also reaches a wrapper that
// has not been started yet. Such a wrapper is created here but neither initialised nor listed,
// which stays the work of Start.
void AnalyticsManager::SetOptOut(bool allowCollectData) {
  for (AnalyticsNetwork network : SettingsSDK::GetAnalyticsNetworksQueue())
    if (AbstractAnalytics* wrapper = AnalyticsFactory::GetWrapperFor(network))
      wrapper->SetCollectDataAvailable(allowCollectData);
}

void AnalyticsManager::SetUserProperties(const AnalyticsParameters& properties) {
  for (AbstractAnalytics* w : analyticsNetworksWrappers) w->SetUserProperties(properties);
}
void AnalyticsManager::SetUserProperty(const std::string& title, const AnalyticsValue& value) {
  for (AbstractAnalytics* w : analyticsNetworksWrappers) w->SetUserProperty(title, value);
}
void AnalyticsManager::IncreaseSessionId() {
  for (AbstractAnalytics* w : analyticsNetworksWrappers) w->IncreaseSessionId();
}
void AnalyticsManager::SetCustomerUserID(const std::string& id, AnalyticsNetwork target) {
  // An id meant for another network is dropped here, even when that network's wrapper is running.
  if (target != AnalyticsNetwork::Amplitude && target != AnalyticsNetwork::AppsFlyer) return;
  ForType(target, [&](AbstractAnalytics& w) { w.SetCustomerUserID(id); });
}

void AnalyticsManager::SendEvent(const std::string& name, const AnalyticsParameters& parameters,
                                 AnalyticsNetwork target) {
  ForType(target, [&](AbstractAnalytics& w) { w.SendEvent(name, parameters); });
}
// The list forms of SendEvent repeat the matching single-target form, so delivery follows the
// order of the targets, not the order in which the wrappers started. An empty list sends nothing.
void AnalyticsManager::SendEvent(const std::string& name, const AnalyticsParameters& parameters,
                                 const Targets& targets) {
  for (AnalyticsNetwork t : targets) SendEvent(name, parameters, t);
}
void AnalyticsManager::SendEvent(const std::string& name, AnalyticsNetwork target) {
  ForType(target, [&](AbstractAnalytics& w) {
    // Logged inside the callback, so the line appears just when a started wrapper matches the
    // target.
    engine::Log::Info("Send " + name + " to " + ToString(target));
    w.SendEvent(name);
  });
}
void AnalyticsManager::SendEvent(const std::string& name, const Targets& targets) {
  for (AnalyticsNetwork t : targets) SendEvent(name, t);
}
void AnalyticsManager::SendEvent(const std::string& name, const std::string& p1, AnalyticsNetwork target) {
  ForType(target, [&](AbstractAnalytics& w) { w.SendEvent(name, p1); });
}
void AnalyticsManager::SendEvent(const std::string& name, const std::string& p1, const Targets& targets) {
  for (AnalyticsNetwork t : targets) SendEvent(name, p1, t);
}
void AnalyticsManager::SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                                 AnalyticsNetwork target) {
  ForType(target, [&](AbstractAnalytics& w) { w.SendEvent(name, p1, p2); });
}
void AnalyticsManager::SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                                 const Targets& targets) {
  for (AnalyticsNetwork t : targets) SendEvent(name, p1, p2, t);
}
void AnalyticsManager::SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                                 const std::string& p3, AnalyticsNetwork target) {
  ForType(target, [&](AbstractAnalytics& w) { w.SendEvent(name, p1, p2, p3); });
}
void AnalyticsManager::SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                                 const std::string& p3, const Targets& targets) {
  for (AnalyticsNetwork t : targets) SendEvent(name, p1, p2, p3, t);
}
void AnalyticsManager::SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                                 const std::string& p3, const std::string& p4, AnalyticsNetwork target) {
  ForType(target, [&](AbstractAnalytics& w) { w.SendEvent(name, p1, p2, p3, p4); });
}
void AnalyticsManager::SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                                 const std::string& p3, const std::string& p4, const Targets& targets) {
  for (AnalyticsNetwork t : targets) SendEvent(name, p1, p2, p3, p4, t);
}

// The two networks get different shapes of the same purchase: Amplitude a named "type" parameter
// with the product id, Kelvorin the receipt and a price text as positional parameters.
void AnalyticsManager::PurchaseReceived(const PurchasedProduct& product) {
  ForType(AnalyticsNetwork::Amplitude, [&](AbstractAnalytics& w) {
    w.SendEvent("Inapp_Bought", AnalyticsParameters{{"type", product.id}});
  });
  // The keys are unquoted, so this is plain text and not valid JSON. For the currency code USD it
  // ends in ", currency: USD}".
  const std::string price =
      "{price: " + ToText(product.localizedPrice) + ", currency: " + product.isoCurrencyCode + "}";
  ForType(AnalyticsNetwork::Kelvorin,
          [&](AbstractAnalytics& w) { w.SendEvent("inapp_purchased", product.receipt, price); });
}
void AnalyticsManager::PurchaseRestored(const PurchasedProduct& product) {
  ForType(AnalyticsNetwork::Kelvorin,
          [&](AbstractAnalytics& w) { w.SendEvent("inapp_restored", product.receipt); });
}
void AnalyticsManager::PurchaseFailed(const PurchasedProduct& product) {
  ForType(AnalyticsNetwork::Kelvorin,
          [&](AbstractAnalytics& w) { w.SendEvent("inapp_purchase_failed", product.receipt); });
}

void AnalyticsManager::ImpressionLevelTrackPurchase(const PurchasedProduct& product) {
  // The product is const, so the empty texts are replaced in a copy. Fields other than these
  // three, such as the price, go through unchanged.
  PurchasedProduct passed = product;
  passed.id = OrNull(product.id);
  passed.isoCurrencyCode = OrNull(product.isoCurrencyCode);
  passed.receipt = OrNull(product.receipt);
  ForImpressionLevel([&](AbstractAnalyticsWithImpressionLevel& w) { w.TrackPurchase(passed); });
}
void AnalyticsManager::ImpressionLevelTrackPurchase(const std::string& productId,
                                                    const std::string& currencyCode, double unitPrice,
                                                    const std::string& receipt,
                                                    const std::string& signature) {
  ForImpressionLevel([&](AbstractAnalyticsWithImpressionLevel& w) {
    // Here the texts are replaced one by one because they arrive as separate arguments. The price
    // is passed on as it is, with no check on its value.
    w.TrackPurchase(OrNull(productId), OrNull(currencyCode), unitPrice, OrNull(receipt), OrNull(signature));
  });
}
void AnalyticsManager::ImpressionLevelTrackRevenue(const std::string& item, double revenue,
                                                   const std::string& currency, const std::string& title,
                                                   const std::string& category) {
  ForImpressionLevel([&](AbstractAnalyticsWithImpressionLevel& w) {
    w.TrackRevenue(OrNull(item), revenue, OrNull(currency), OrNull(title), OrNull(category));
  });
}

void AnalyticsManager::PauseAll() {
  for (AbstractAnalytics* w : analyticsNetworksWrappers) w->OnPause();
}
// Pausing and losing focus both lead to PauseAll. Nothing here merges them, so if both are
// reported for one interruption, OnPause runs twice on each wrapper. Coming back triggers nothing.
void AnalyticsManager::OnApplicationPause(bool paused) {
  if (paused) PauseAll();
}
void AnalyticsManager::OnApplicationFocus(bool focused) {
  if (!focused) PauseAll();
}

}  // namespace Kelvorin
