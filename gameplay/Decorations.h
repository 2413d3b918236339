// The ordered decoration places of a building scene: place i is the building's decoration i, shown while
// the player owns it. The catalogue's decoration count is the number of places of a building's template.
#pragma once
#include <string>
#include <vector>

#include "data/IDecorationSlots.h"
#include "engine/core/Behaviour.h"
#include "gameplay/Decoration.h"

namespace Gameplay {

class Building;

class Decorations : public engine::Behaviour, public Data::IDecorationSlots {
  MV_OBJECT(Decorations, engine::Behaviour, "Gameplay.Decorations")
 public:
  int Count() const override { return static_cast<int>(decorations.size()); }
  // The place at i; null past the places or for an empty one.
  Decoration* operator[](int i) const;
  int BasicDecorCount() const;
  int SpecificDecorCount() const;
  std::vector<Decoration*> All() const;
  Gameplay::Building* Building() const { return building.get(); }

  // Binds the places to the building, hides them at once, then shows the owned ones without animation;
  // later changes of the building's decorations show animated.
  void Init(Gameplay::Building* building);
  void UpdateVisibility(bool animated);
  void OnBuildingLevelChanged(const std::string& buildingName, int count);

  // "decorations".
  void Fields(engine::FieldVisitor& v) override;

 private:
  std::vector<engine::Ref<Decoration>> decorations;
  engine::Ref<Gameplay::Building> building;
  bool subscribed_ = false;
};

}  // namespace Gameplay
