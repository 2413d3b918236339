/*
 * Formats the multiplier and its running time for the dialog, and the button reuses both texts.
 */
#include "data/Boosts/IncomeRate.h"

#include "foundation/Extensions.h"
#include "foundation/NumberFormat.h"

namespace Data::Boosts {

using Common::Extensions;

Text IncomeRate::ModalTitle() const {
  // The escaped bytes are the UTF-8 multiplication sign.
  return GetLabel(LabelIntent::Major, true) + " \xC3\x97" + Common::NumberFormat::Current().Fixed(rate, 0);
}

Text IncomeRate::ModalBody() const { return Extensions::ToTime(Duration()); }

}  // namespace Data::Boosts
