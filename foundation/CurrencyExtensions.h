// Conversions from the game's currencies to the pledges that pay with them.
#pragma once
#include "foundation/Currency.h"
#include "foundation/Pledge.h"

namespace Common {

struct CurrencyExtensions {
  // Soft money pays as Soft; every other value, out-of-range ones included, as Hard.
  static constexpr Pledge ToPledge(Currency currency) {
    return currency == Currency::Soft ? Pledge::Soft : Pledge::Hard;
  }
};

}  // namespace Common
