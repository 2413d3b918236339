// A completed store purchase as the store reports it, for the analytics of purchases and restorations.
#pragma once
#include <string>

namespace Kelvorin {

struct PurchasedProduct {
  std::string id;  // the store's product id
  double localizedPrice = 0;
  std::string isoCurrencyCode;
  std::string receipt;
  std::string signature;  // the store's signature of the receipt, for revenue checks
  std::string transactionId;
};

}  // namespace Kelvorin
