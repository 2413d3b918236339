/*
 * Holds one shared set of hooks, created on first use, and logs unavailable features.
 */
#include "engine/io/Log.h"
#include "ui/Modals/BonusModal.h"

namespace UI::Modals {

BonusHooks& BonusHooks::Get() {
  static BonusHooks hooks;
  return hooks;
}

void BonusHooks::NotBuilt(const char* what) {
  engine::Log::Info(std::string(what) + " is not available in this build");
}

}  // namespace UI::Modals
