/*
 * Holds the process-wide analytics pointer and hands out a silent stand-by while it is null, so
 * callers need no null check.
 */
#include "foundation/IGameAnalytics.h"

#include <climits>
#include <cmath>

namespace Common {

namespace {
class NoGameAnalytics final : public IGameAnalytics {
 public:
  void LogHardEarning(const std::string&, int) override {}
  void LogHardSpend(const std::string&, const std::string&, int) override {}
  void LogIAP(const Kelvorin::PurchasedProduct&, bool,
              std::optional<Kelvorin::PurchaseFailureReason>) override {}
};

IGameAnalytics*& registered() {
  static IGameAnalytics* analytics = nullptr;
  return analytics;
}
}  // namespace

int IGameAnalytics::Whole(double amount) {
  // The limits are tested before the cast, which is undefined outside int: 3e9 gives 2147483647,
  // -3.9 gives -3.
  if (std::isnan(amount)) return 0;
  if (amount >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (amount <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(amount);
}

IGameAnalytics* GameAnalyticsLocator::Get() {
  static NoGameAnalytics none;
  return registered() ? registered() : &none;
}

// Passing null brings the silent one back; the returned pointer lets a caller restore the previous
// analytics.
IGameAnalytics* GameAnalyticsLocator::Register(IGameAnalytics* analytics) {
  IGameAnalytics* previous = registered();
  registered() = analytics;
  return previous;
}

}  // namespace Common
