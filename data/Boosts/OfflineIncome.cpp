/*
 * Shows two different times: the title carries the seconds added to the cap, the hint and dialog
 * body how long the boost runs.
 */
#include "data/Boosts/OfflineIncome.h"

#include "foundation/Extensions.h"

namespace Data::Boosts {

using Common::Extensions;

Text OfflineIncome::ButtonTitle() const {
  return FormatLabel(GetLabel(LabelIntent::Major, true), Extensions::ToTime(addDuration));
}

Text OfflineIncome::ButtonHint() const { return Extensions::ToTime(Duration()); }

Text OfflineIncome::ModalBody() const { return Extensions::ToTime(Duration()); }

}  // namespace Data::Boosts
