// One wrapper per analytics network, made on first use and kept for the run (reset with the world).
// The native analytics has its own wrapper; the services whose wrappers are not built yet (Amplitude,
// AppsFlyer, Facebook, Firebase) get a logging stand-in each, and every other network the shared
// logging dummy.
#pragma once
#include "services/AbstractAnalytics.h"

namespace Kelvorin {

class AnalyticsFactory {
 public:
  static AbstractAnalytics* GetWrapperFor(AnalyticsNetwork network);
  // The Amplitude or AppsFlyer wrapper when it tracks revenue; none for any other network.
  static AbstractAnalyticsWithImpressionLevel* GetWrapperForImpressionLevel(AnalyticsNetwork network);
};

}  // namespace Kelvorin
