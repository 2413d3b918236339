/*
 * Presents a token through the boost it refers to: the kind and the hint are read from that boost,
 * and so is a missing icon, while the title comes from the token's own count.
 */
#include "data/Boosts/BoostToken.h"

#include <cstdint>

#include "foundation/NumberFormat.h"

namespace Data::Boosts {

engine::NamedAsset* BoostToken::Icon() const {
  if (engine::NamedAsset* own = Boost::Icon()) return own;
  const Boost* reference = referenceBoost.get();
  return reference ? reference->Icon() : nullptr;
}

std::optional<BoostType> BoostToken::TokenType() const {
  const Boost* reference = referenceBoost.get();
  if (!reference) return std::nullopt;
  return reference->Type();
}

Text BoostToken::ButtonTitle() const {
  // Widening to 64 bits before negating keeps the lowest int from overflowing; -2 yields the
  // digits "2", and the sign goes in front.
  const std::string digits =
      Common::NumberFormat::Current().Integer(tokensCount < 0 ? -int64_t{tokensCount} : int64_t{tokensCount});
  return (tokensCount < 0 ? "-" : "+") + digits;
}

Text BoostToken::ButtonHint() const {
  const Boost* reference = referenceBoost.get();
  // A token of a token would show its own hint for ever.
  if (!reference || reference == this) return std::nullopt;
  return reference->ButtonHint();
}

}  // namespace Data::Boosts
