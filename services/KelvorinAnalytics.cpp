/*
 * Forwards analytics events to the KelvorinAds component in the scene, which hands them to the
 * native library. Each call goes through Bridge, which finds the component when first needed, so
 * this object can be created before the scene holds one. Without a component events are dropped
 * silently, while Init logs an error.
 */
#include "services/KelvorinAnalytics.h"

#include "engine/core/Behaviour.h"
#include "engine/io/Log.h"
#include "services/KelvorinAds.h"

namespace Kelvorin {

KelvorinAds* KelvorinAnalytics::Bridge() {
  // The search is repeated on each call for as long as the reference is empty.
  if (!_kelvorinAdsObject) _kelvorinAdsObject = engine::FindObjectOfType<KelvorinAds>();
  return _kelvorinAdsObject.get();
}

void KelvorinAnalytics::Init(bool allowPersonalized, bool) {
  if (KelvorinAds* ads = Bridge()) {
    ads->Init(allowPersonalized);
    // Set even when the native start returns false; isInited tells that a bridge was found, not
    // that the library runs.
    isInited = true;
  } else {
    engine::Log::Error(
        "KelvorinAnalytics: no KelvorinAds component in the scene; native analytics not started");
  }
}

void KelvorinAnalytics::SendEvent(const std::string& name) {
  if (auto* ads = Bridge()) ads->SendEvent(name);
}
void KelvorinAnalytics::SendEvent(const std::string& name, const AnalyticsParameters& parameters) {
  // The whole map travels as a single parameter. An empty map still sends one, an empty text,
  // unlike the name-only overload.
  if (auto* ads = Bridge()) ads->SendEvent(name, Flatten(parameters));
}
void KelvorinAnalytics::SendEvent(const std::string& name, const std::string& p1) {
  if (auto* ads = Bridge()) ads->SendEvent(name, p1);
}
void KelvorinAnalytics::SendEvent(const std::string& name, const std::string& p1, const std::string& p2) {
  if (auto* ads = Bridge()) ads->SendEvent(name, p1, p2);
}
void KelvorinAnalytics::SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                                  const std::string& p3) {
  if (auto* ads = Bridge()) ads->SendEvent(name, p1, p2, p3);
}
void KelvorinAnalytics::SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                                  const std::string& p3, const std::string& p4) {
  if (auto* ads = Bridge()) ads->SendEvent(name, p1, p2, p3, p4);
}

std::string KelvorinAnalytics::Flatten(const AnalyticsParameters& parameters) {
  std::string text;
  for (const auto& [key, value] : parameters) text += key + ": " + ToText(value) + "; ";
  return text;
}

}  // namespace Kelvorin
