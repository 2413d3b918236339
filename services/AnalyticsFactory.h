// One wrapper per analytics network, made on first use and kept for the run (reset with the world):
// Amplitude, AppsFlyer, Facebook, Firebase and the native analytics have their own; every other network
// gets the shared logging dummy.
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
