// One decoration of one owned building. Which one is chosen in memory (again after each start and each
// activation): a slot drawn from the asset's range in the newest building that lacks it, else any
// decoration the player lacks, else slot 0 of a random owned building.
#pragma once
#include <string>

#include "data/Boosts/Boost.h"
#include "foundation/IntRange.h"

namespace Data::Boosts {

class Decoration : public Boost {
  MV_OBJECT(Decoration, Boost, "Data.Boosts.Decoration")
 public:
  BoostType Type() const override { return BoostType::Decoration; }
  const Common::IntRange& PossibleIndexes() const { return possibleIndexes; }
  // The current choice, made first when there is none or the player owns it by now. The building is
  // empty when the player owns no building.
  int ChosenDecorIndex() const;
  const std::string& ChosenBuilding() const;
  void ShuffleIfNeed() const;
  void Shuffle() const;

  // The decoration's title; empty when the chosen building has no such decoration.
  Text ButtonTitle() const override;
  // The minor label with the chosen building's translated name.
  Text ButtonHint() const override;
  Text ModalTitle() const override { return ButtonHint(); }
  Text ModalHint() const override { return std::nullopt; }
  Text ModalBody() const override { return ButtonTitle(); }

  void Fields(engine::FieldVisitor& v) override {
    Boost::Fields(v);
    v("possibleIndexes", possibleIndexes);
  }

 private:
  Common::IntRange possibleIndexes;
  // The texts may make the choice; it is no part of what the asset shows.
  mutable int chosenDecorIndex = -1;
  mutable std::string chosenBuilding;
};

}  // namespace Data::Boosts
