// The completion of the building the camera looks at, as a percentage with one decimal. It follows the
// camera's focus and redraws when that building's steps or decorations change.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"
#include "foundation/InitFramework.h"
#include "gameplay/Building.h"
#include "gameplay/GameplayController.h"

namespace UI {

class BuildingIndicator : public engine::Behaviour,
                          public Common::IDependOnInit<Gameplay::GameplayController> {
  MV_OBJECT(BuildingIndicator, engine::Behaviour, "UI.BuildingIndicator")
 public:
  void UpdateUI();
  Gameplay::Building* Building() const { return building_.get(); }
  engine::Text* buildingProgressText() const { return buildingProgressText_.get(); }

  // "buildingProgressText".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;

 private:
  void Follow();
  void SetBuilding(Gameplay::Building* building);

  engine::Ref<engine::Text> buildingProgressText_;
  engine::Ref<Gameplay::Building> building_;
  bool following_ = false;
};

}  // namespace UI
