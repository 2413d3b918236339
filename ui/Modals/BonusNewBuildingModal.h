// The start bonus of a newly owned building, with the building's picture. From the third owned building
// on, closing it asks the player to rate the game. A second request for the same building while its
// dialog is open is ignored, so one building pays its bonus once.
#pragma once
#include <string>

#include "engine/ui/Image.h"
#include "ui/Modals/BonusModal.h"

namespace UI::Modals {

class BonusNewBuildingModal : public BonusModal<BonusNewBuildingModal> {
  MV_OBJECT(BonusNewBuildingModal, engine::Behaviour, "UI.Modals.BonusNewBuildingModal")
 public:
  static BonusNewBuildingModal* Show(const std::string& buildingName);
  const std::string& BuildingName() const { return buildingName_; }

  // "buildingIcon".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void AfterPaid(bool hidden) override;

 private:
  double StartBonus() const;

  engine::Ref<engine::Image> buildingIcon_;
  std::string buildingName_;
};

}  // namespace UI::Modals
