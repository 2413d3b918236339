/*
 * Hands out one shared analytics wrapper per network key, building it on the first request and
 * returning the same pointer afterwards. A request is reduced to a key, the key picks a slot in a
 * static map, and an empty slot is filled. The map owns the wrappers, so callers hold borrowed
 * pointers that last until the engine's reset hook clears it.
 */
#include "services/AnalyticsFactory.h"

#include <map>
#include <memory>

#include "engine/core/Engine.h"
#include "services/AmplitudeAnalytics.h"
#include "services/AppsflyerAnalytics.h"
#include "services/DummyAnalytics.h"
#include "services/FacebookAnalytics.h"
#include "services/FirebaseAnalytics.h"
#include "services/KelvorinAnalytics.h"

namespace Kelvorin {

namespace {
std::map<AnalyticsNetwork, std::unique_ptr<AbstractAnalytics>>& Wrappers() {
  static std::map<AnalyticsNetwork, std::unique_ptr<AbstractAnalytics>> wrappers;
  // The static's initialiser runs once, so the hook is added a single time however often the map
  // is fetched.
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { Wrappers().clear(); });
    return true;
  }();
  (void)registered;
  return wrappers;
}

// Networks without a class of their own fold into Dummy and so share one slot: two such networks
// get the same pointer.
AnalyticsNetwork WrapperKey(AnalyticsNetwork network) {
  switch (network) {
    case AnalyticsNetwork::Amplitude:
    case AnalyticsNetwork::AppsFlyer:
    case AnalyticsNetwork::Facebook:
    case AnalyticsNetwork::Firebase:
    case AnalyticsNetwork::Kelvorin:
      return network;
    default:
      return AnalyticsNetwork::Dummy;
  }
}
}  // namespace

AbstractAnalytics* AnalyticsFactory::GetWrapperFor(AnalyticsNetwork network) {
  const AnalyticsNetwork key = WrapperKey(network);
  auto& slot = Wrappers()[key];
  if (!slot) {
    switch (key) {
      case AnalyticsNetwork::Amplitude:
        slot = std::make_unique<AmplitudeAnalytics>();
        break;
      case AnalyticsNetwork::AppsFlyer:
        slot = std::make_unique<AppsflyerAnalytics>();
        break;
      case AnalyticsNetwork::Facebook:
        slot = std::make_unique<FacebookAnalytics>();
        break;
      case AnalyticsNetwork::Firebase:
        slot = std::make_unique<FirebaseAnalytics>();
        break;
      case AnalyticsNetwork::Kelvorin:
        slot = std::make_unique<KelvorinAnalytics>();
        break;
      default:
        slot = std::make_unique<DummyAnalytics>();
        break;
    }
  }
  return slot.get();
}

AbstractAnalyticsWithImpressionLevel* AnalyticsFactory::GetWrapperForImpressionLevel(
    AnalyticsNetwork network) {
  // Tested before the lookup, so asking about Firebase, say, builds no wrapper.
  if (network != AnalyticsNetwork::Amplitude && network != AnalyticsNetwork::AppsFlyer) return nullptr;
  return dynamic_cast<AbstractAnalyticsWithImpressionLevel*>(GetWrapperFor(network));
}

}  // namespace Kelvorin
