/*
 * Supplies the default value text, which kinds such as BuildingCompleteProgress override.
 */
#include "quests/Entities/Entity.h"

#include "foundation/NumberFormat.h"

namespace Quests {

std::string Entity::FormatValue(double value) const {
  return Common::NumberFormat::Current().Fixed(value, 0);
}

}  // namespace Quests
