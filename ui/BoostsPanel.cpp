/*
 * Finds a button by scanning the list in order, passing over empty entries and buttons without a
 * boost.
 */
#include "ui/BoostsPanel.h"

namespace UI {

bool BoostsPanel::TryGet(Data::BoostType type, BoostButtonBase*& button) const {
  button = nullptr;
  for (const auto& b : buttons_)
    if (b && b->Boost() && b->Boost()->Type() == type) {
      button = b.get();
      return true;
    }
  return false;
}

}  // namespace UI
