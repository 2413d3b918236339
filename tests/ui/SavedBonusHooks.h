// The bonus dialogs' hooks belong to the process (set once with the types): a test that replaces some
// holds one of these, so the tests after it meet the program's own hooks again.
#pragma once
#include "ui/Modals/BonusModal.h"

namespace mvtest {

class SavedBonusHooks {
 public:
  SavedBonusHooks() : saved_(UI::Modals::BonusHooks::Get()) {}
  ~SavedBonusHooks() { UI::Modals::BonusHooks::Get() = saved_; }
  SavedBonusHooks(const SavedBonusHooks&) = delete;
  SavedBonusHooks& operator=(const SavedBonusHooks&) = delete;

 private:
  UI::Modals::BonusHooks saved_;
};

}  // namespace mvtest
