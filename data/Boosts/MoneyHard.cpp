/*
 * Formats the amount as a whole number for button and dialog.
 */
#include "data/Boosts/MoneyHard.h"

#include "foundation/NumberFormat.h"

namespace Data::Boosts {

Text MoneyHard::ButtonTitle() const { return Common::NumberFormat::Current().Fixed(amount, 0); }

}  // namespace Data::Boosts
