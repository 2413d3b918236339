/*
 * Builds the button texts of the boost from its signed level count.
 */
#include "data/Boosts/Upgrade.h"

#include <cstdint>

#include "foundation/Extensions.h"
#include "foundation/Localizator.h"
#include "foundation/NumberFormat.h"

namespace Data::Boosts {

Text Upgrade::ButtonTitle() const {
  const int64_t count = upgradesCount;
  // Only the magnitude is formatted, since the sign is prefixed separately: -3 gives "-3 Level", 0
  // gives "+0 Level".
  const std::string digits = Common::NumberFormat::Current().Integer(count < 0 ? -count : count);
  return (count < 0 ? "-" : "+") + digits + " " + Common::Localizator::s("Level");
}

Text Upgrade::ButtonHint() const {
  return Common::Extensions::FirstCapitalized(
      Common::Localizator::s(Common::UpgradeTypes::Name(upgradeType)));
}

}  // namespace Data::Boosts
