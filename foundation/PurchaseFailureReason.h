// Why the store did not complete a purchase, as the shop reports it to analytics.
#pragma once
#include <cstdint>
#include <string>

namespace Kelvorin {

enum class PurchaseFailureReason : int32_t {
  StoreUnavailable = 0,
  Pending = 1,
  ProductUnavailable = 2,
  InvalidReceipt = 3,
  Cancelled = 4,
  Declined = 5,
  Duplicate = 6,
  Unknown = 7,
};

// The member name ("Cancelled"); a value outside the list is written as its number.
inline std::string Name(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::StoreUnavailable:
      return "StoreUnavailable";
    case PurchaseFailureReason::Pending:
      return "Pending";
    case PurchaseFailureReason::ProductUnavailable:
      return "ProductUnavailable";
    case PurchaseFailureReason::InvalidReceipt:
      return "InvalidReceipt";
    case PurchaseFailureReason::Cancelled:
      return "Cancelled";
    case PurchaseFailureReason::Declined:
      return "Declined";
    case PurchaseFailureReason::Duplicate:
      return "Duplicate";
    case PurchaseFailureReason::Unknown:
      return "Unknown";
  }
  return std::to_string(static_cast<int>(reason));
}

}  // namespace Kelvorin
