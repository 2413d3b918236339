/*
 * Shows the duration as the button hint and, with its first letter capitalized, as the dialog
 * body.
 */
#include "data/Boosts/RemoveAds.h"

#include "foundation/Extensions.h"

namespace Data::Boosts {

using Common::Extensions;

Text RemoveAds::ButtonHint() const { return Extensions::ToTime(Duration()); }

Text RemoveAds::ModalBody() const { return Extensions::FirstCapitalized(Extensions::ToTime(Duration())); }

}  // namespace Data::Boosts
