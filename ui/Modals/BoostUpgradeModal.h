// The dialog of upgrade levels given as a boost: free or for an advert, never for hard money.
#pragma once
#include "data/Boosts/Upgrade.h"
#include "ui/Modals/BoostModal.h"

namespace UI::Modals {

class BoostUpgradeModal : public Generic::BoostModal<BoostUpgradeModal, Data::Boosts::Upgrade> {
  MV_OBJECT(BoostUpgradeModal, engine::Behaviour, "UI.Modals.BoostUpgradeModal")
 public:
  bool IsHardAvailable() const override { return false; }
};

}  // namespace UI::Modals
