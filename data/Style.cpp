/*
 * Hands each icon and colour of the style to a field visitor under its own name; a field missing
 * from this list would not reach the visitor.
 */
#include "data/Style.h"

namespace Data {

void Style::Fields(engine::FieldVisitor& v) {
  v("iconSoft", iconSoft)("iconHard", iconHard)("iconTime", iconTime)("iconAds", iconAds);
  v("iconFree", iconFree)("iconComplete", iconComplete)("iconLock", iconLock);
  v("colorBackground", colorBackground)("colorText", colorText)("colorTextMinor", colorTextMinor);
  v("colorEmphasis", colorEmphasis)("colorAggressive", colorAggressive);
  v("colorFrameEmbossed", colorFrameEmbossed)("colorFrameEmphasized", colorFrameEmphasized);
}

}  // namespace Data
