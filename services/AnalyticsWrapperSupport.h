// What the service wrappers share: names and texts cut to a number of characters (between UTF-8
// characters, never inside one), parameter maps turned into client values without the non-finite numbers
// that would make a batch unreadable, the first-open stamps (whole seconds since 2010-01-01 UTC, written as
// decimal text) with the next-day return event, and the counter of paid rewarded adverts.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/AnalyticsValue.h"
#include "platform/AnalyticsClient.h"

namespace Kelvorin {

class AnalyticsWrapperSupport {
 public:
  static std::string CutToCharacters(const std::string& text, size_t maxCharacters);
  // A float or double that is not finite: warned about (naming `service` and `name`) and true.
  static bool DropsNonFinite(const AnalyticsValue& value, const std::string& service,
                             const std::string& name);
  static bool DropsNonFinite(double value, const std::string& service, const std::string& name);
  // Typed client values: ints as 64-bit integers, floats as doubles, none as "", non-finite numbers left
  // out (with a warning).
  static Platform::ClientProperties ToClient(const AnalyticsParameters& parameters,
                                             const std::string& service);

  // Seconds from 2010-01-01 00:00 UTC to the device clock's now, as a whole number.
  static int64_t StampNow();
  // The stamp kept under `key`, when it is a positive integer.
  static std::optional<int64_t> ReadStamp(const std::string& key);
  // Steps 2 and 3 of a wrapper's own events: stores the first-open stamp when none is kept, and sends
  // `returnEvent` once, on a run on the day after the first open.
  static void FirstOpenAndReturn(const std::string& stampKey, const std::string& flagKey,
                                 const std::string& returnEvent,
                                 const std::function<void(const std::string&)>& send);
  // The counter under `key` plus one, stored; the new count.
  static int CountRewarded(const std::string& key);
};

}  // namespace Kelvorin
