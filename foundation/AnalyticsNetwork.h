// The analytics services the kit can report to; values are stored and compared as integers. An empty
// target list means Amplitude.
#pragma once
#include <cstdint>
#include <string>

namespace Kelvorin {

enum class AnalyticsNetwork : int32_t {
  Amplitude = 0,
  AppsFlyer = 1,
  Facebook = 2,
  Kochava = 3,
  EngineAnalytics = 4,
  Kelvorin = 5,  // the publisher's native analytics
  Tenjin = 6,
  Dummy = 7,
  Firebase = 8,
};

// The member name ("Amplitude"); a value outside the list is written as its number.
std::string ToString(AnalyticsNetwork network);

}  // namespace Kelvorin
