// A building the player wins (it becomes vacant, ready to be built). A fixed name always gives that
// building; a blank one picks a building the player neither owns nor has won, kept in a preference until
// the boost is taken, so the offer does not change each time it is shown.
#pragma once
#include <string>

#include "data/Boosts/Boost.h"
#include "data/Buildings.h"

namespace Data::Boosts {

class Building : public Boost {
  MV_OBJECT(Building, Boost, "Data.Boosts.Building")
 public:
  BoostType Type() const override { return BoostType::Building; }
  const std::string& BuildingName() const { return buildingName; }
  // "Building::" + asset name + "::Name".
  std::string KeyBuildingName() const { return "Building::" + name() + "::Name"; }
  // The stored choice; the asset's name while none is stored.
  std::string CurrentBuildingName() const;
  void SetCurrentBuildingName(const std::string& value);
  // The catalogue entry of the building to give, choosing (and storing) one when needed; null when the
  // catalogue does not know the fixed name or has nothing to choose from.
  const Buildings::BuildingInfo* CurrentBuildingInfo() const;
  bool IsShuffleEnabled() const;
  // Writes the asset's name into the preference: a blank name makes the next showing choose anew.
  void Shuffle() { SetCurrentBuildingName(buildingName); }
  // The icon of the building to give.
  engine::NamedAsset* Icon() const override;

  Text ButtonHint() const override;
  Text ModalTitle() const override { return ButtonHint(); }
  Text ModalHint() const override { return std::nullopt; }
  Text ModalBody() const override { return ButtonTitle(); }

  void Fields(engine::FieldVisitor& v) override {
    Boost::Fields(v);
    v("buildingName", buildingName);
  }

 private:
  std::string buildingName;
};

}  // namespace Data::Boosts
