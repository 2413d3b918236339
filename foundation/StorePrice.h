// How the shop writes the prices a store gives: the rouble's spellings become "₽", a zero fraction at the
// end of the number goes ("$1,000.00" shows "$1,000"), and the price before a discount is read and written
// with the separators and the decimals the price itself uses ("1,99 €" at -50 % was "3,98 €").
#pragma once
#include <optional>
#include <string>

namespace Common {

class StorePrice {
 public:
  // The store's text as the shop shows it.
  static std::string Localize(const std::string& storeText);
  // A discount the shop can show: more than nothing, less than everything.
  static bool IsDiscount(double discount);
  // The price before the discount, in the same form as the price; none when the discount is not one or
  // the price holds no number with a decimal part to read.
  static std::optional<std::string> Undiscounted(const std::string& price, double discount);
  // The price of a catalogue tier without the store: tier 3 is "$2.99"; a tier below 1 has none.
  static std::optional<std::string> TierPrice(int tier);
};

}  // namespace Common
