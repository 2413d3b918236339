/*
 * Picks a slot and an owned building as a pair and turns them into a title and a hint. The pair
 * sits in mutable members, and the getters and texts call ShuffleIfNeed before reading it, so a
 * const call can replace a choice that no longer holds.
 */
#include "data/Boosts/Decoration.h"

#include "data/Buildings.h"
#include "data/Progress.h"
#include "engine/util/Random.h"
#include "foundation/Extensions.h"
#include "foundation/Localizator.h"

namespace Data::Boosts {

using Common::Extensions;
using Common::Localizator;

int Decoration::ChosenDecorIndex() const {
  ShuffleIfNeed();
  return chosenDecorIndex;
}

const std::string& Decoration::ChosenBuilding() const {
  ShuffleIfNeed();
  return chosenBuilding;
}

void Decoration::ShuffleIfNeed() const {
  const Progress* progress = Progress::Instance();
  // A choice is kept only while it is complete and the player still lacks that decoration; without
  // progress data ownership cannot be checked, so Shuffle runs.
  if (chosenDecorIndex >= 0 && !chosenBuilding.empty() && progress &&
      !progress->IsDecorOwned(chosenBuilding, chosenDecorIndex))
    return;
  Shuffle();
}

void Decoration::Shuffle() const {
  // The slot is drawn before the early return below, so it can be set while the building stays
  // empty; ShuffleIfNeed treats such a pair as no choice.
  chosenDecorIndex = possibleIndexes.GetRandom();
  chosenBuilding.clear();
  const Progress* progress = Progress::Instance();
  const Buildings* catalogue = Buildings::Instance();
  if (!progress || !catalogue) return;
  const std::vector<std::string>& owned = progress->OwnedBuildings();

  // The drawn slot in the newest building that has it and lacks it.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    const Buildings::BuildingInfo* info = catalogue->Find(*it);
    if (!info || progress->IsDecorOwned(*it, chosenDecorIndex)) continue;
    // Slots count from 0: a building with 3 decorations has slots 0 to 2, so a drawn 3 moves the
    // search on to an older building.
    if (info->DecorationsCount() > chosenDecorIndex) {
      chosenBuilding = *it;
      return;
    }
  }
  // Any decoration the player lacks, newest building first, highest slot first.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    const Buildings::BuildingInfo* info = catalogue->Find(*it);
    if (!info) continue;
    for (int i = info->DecorationsCount() - 1; i >= 0; --i)
      if (!progress->IsDecorOwned(*it, i)) {
        chosenBuilding = *it;
        chosenDecorIndex = i;
        return;
      }
  }
  // Everything is owned: slot 0 of any owned building.
  if (!owned.empty()) {
    chosenBuilding = owned[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(owned.size())))];
    chosenDecorIndex = 0;
  }
}

Text Decoration::ButtonTitle() const {
  ShuffleIfNeed();
  const Buildings* catalogue = Buildings::Instance();
  const Buildings::BuildingInfo* info = catalogue ? catalogue->Find(chosenBuilding) : nullptr;
  if (!info || !info->DecorationsTemplate() || chosenDecorIndex >= info->DecorationsCount())
    return std::string();
  // A title written for one building wins over the shared one: for a building named "Cafe",
  // "Decor_LevelOwner_Cafe" is used if the translations contain it.
  const std::string perBuilding = "Decor_LevelOwner_" + chosenBuilding;
  const std::string key = Localizator::ContainsKey(perBuilding) ? perBuilding : "Decor_LevelOwner";
  return Extensions::FirstCapitalized(Localizator::s(key));
}

Text Decoration::ButtonHint() const {
  ShuffleIfNeed();
  // The building's name is itself a translation key, and its translation fills the placeholder of
  // the minor label.
  return FormatLabel(GetLabel(LabelIntent::Minor, true),
                     Extensions::FirstCapitalized(Localizator::s(chosenBuilding)));
}

}  // namespace Data::Boosts
