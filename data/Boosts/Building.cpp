/*
 * Resolves which building the boost stands for and shows its icon and name. Both go through
 * CurrentBuildingInfo, which may draw a name at random and store it in the player preferences, so
 * even a const display call can write. Later calls read that name back and keep the building while
 * it stays free.
 */
#include "data/Boosts/Building.h"

#include <vector>

#include "data/Progress.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/util/Random.h"
#include "foundation/Extensions.h"
#include "foundation/Localizator.h"

namespace Data::Boosts {
namespace {

// An empty string counts as blank too, since the search finds nothing in it.
bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

// The list must not be empty, as there would be no element to return.
const std::string& Pick(const std::vector<std::string>& names) {
  return names[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(names.size())))];
}

}  // namespace

std::string Building::CurrentBuildingName() const {
  return engine::PlayerPrefs::GetString(KeyBuildingName(), buildingName);
}

void Building::SetCurrentBuildingName(const std::string& value) {
  engine::PlayerPrefs::SetString(KeyBuildingName(), value);
}

bool Building::IsShuffleEnabled() const { return IsBlank(buildingName); }

const Buildings::BuildingInfo* Building::CurrentBuildingInfo() const {
  const Buildings* catalogue = Buildings::Instance();
  if (!catalogue) return nullptr;
  const Progress* progress = Progress::Instance();
  const auto isFree = [progress](const std::string& n) {
    // Without progress data every building counts as free.
    return !progress || (!progress->IsBuildingOwned(n) && !progress->IsBuildingVacant(n));
  };
  const std::string current = CurrentBuildingName();
  const Buildings::BuildingInfo* known = catalogue->Find(current);
  if (known && isFree(current)) return known;
  // Only a blank asset name allows a draw; otherwise the entry is returned even when the player
  // already has the building.
  if (!IsShuffleEnabled()) return known;

  std::vector<std::string> candidates;
  for (const Buildings::BuildingInfo* info : catalogue->All())
    if (isFree(info->Name())) candidates.push_back(info->Name());
  // With nothing free, the draw falls back to vacant buildings and then to owned ones.
  if (candidates.empty() && progress) candidates = progress->VacantBuildings();
  if (candidates.empty() && progress) candidates = progress->OwnedBuildings();
  if (candidates.empty()) return nullptr;
  const std::string pick = Pick(candidates);
  engine::PlayerPrefs::SetString(KeyBuildingName(), pick);
  return catalogue->Find(pick);
}

engine::NamedAsset* Building::Icon() const {
  const Buildings::BuildingInfo* info = CurrentBuildingInfo();
  return info ? info->Icon() : nullptr;
}

Text Building::ButtonHint() const {
  const Buildings::BuildingInfo* info = CurrentBuildingInfo();
  // Without a catalogue entry the stored or authored name itself serves as the translation key.
  const std::string shown = info ? info->Name() : CurrentBuildingName();
  return Common::Extensions::FirstCapitalized(Common::Localizator::s(shown));
}

}  // namespace Data::Boosts
