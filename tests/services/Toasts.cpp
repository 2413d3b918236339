/*
 * Reads the message modal's own list, whose last entry counts as the newest toast; a missing title
 * or target gives an empty string.
 */
#include "tests/services/Toasts.h"

#include "foundation/MessageModal.h"

namespace mvtest {

size_t ToastCount() { return UI::Modals::MessageModal::messages().size(); }

std::string NewestToastTitle() {
  auto toasts = UI::Modals::MessageModal::messages();
  if (toasts.empty()) return "";
  auto* title = toasts.back()->messageTitle();
  return title && title->Target() ? title->Target()->text() : "";
}

}  // namespace mvtest
