/*
 * Measures one owned building for quests: steps, complete share or decorations. The shared
 * constructor turns the descriptor's index into a building name, and the values, limits and
 * listeners then work from that name. Progress supplies the current values and change events,
 * while the Buildings catalogue supplies the limits for steps and decorations.
 */
#include "quests/Entities/Building.h"

#include <algorithm>

#include "data/Buildings.h"
#include "data/Progress.h"
#include "foundation/NumberFormat.h"
#include "quests/Quest.h"
#include "quests/QuestDescriptor.h"

namespace Quests::Entities {

// The index is resolved once, so later changes to the owned list do not move the quest to another
// building. With three owned, index 2 picks the third, while 3 and -1 leave the name empty.
Building::Building(std::string id, const QuestDescriptor& descriptor) : Entity(std::move(id)) {
  const Data::Progress* progress = Data::Progress::Instance();
  if (!progress) return;
  const auto& owned = progress->OwnedBuildings();
  if (descriptor.buildingIndex >= 0 && descriptor.buildingIndex < static_cast<int>(owned.size()))
    buildingName = owned[static_cast<size_t>(descriptor.buildingIndex)];
}

// The event carries the name of the building that changed, so steps in other buildings are
// ignored. The lambda captures this, which is sound only because the entity drops its listeners
// when destroyed.
void Building::ListenSteps(Callback callback) {
  Data::Progress* progress = Data::Progress::Instance();
  if (!progress || buildingName.empty()) return;
  Listen(progress, progress->OnElementStepChanged,
         [this, callback](const std::string& name, Data::Element*, int) {
           if (name == buildingName) callback();
         });
}

// --- Steps

std::unique_ptr<Entity> BuildingStepsCount::CreateInstance(const QuestDescriptor& descriptor) {
  return std::make_unique<BuildingStepsCount>(descriptor);
}

double BuildingStepsCount::Value() const {
  const Data::Progress* progress = Data::Progress::Instance();
  return progress && !buildingName.empty() ? progress->GetBuildingStep(buildingName) : 0;
}

// The ceiling is the catalogue's step count: with 40 steps, a target of 50 becomes 40. A building
// the catalogue does not know has a ceiling of 0, so every target becomes 0.
double BuildingStepsCount::ClampValue(double value) const {
  const Data::Buildings* catalogue = Data::Buildings::Instance();
  const Data::Buildings::BuildingInfo* info = catalogue ? catalogue->Find(buildingName) : nullptr;
  return std::clamp(value, 0.0, info ? static_cast<double>(info->StepsCount()) : 0.0);
}

// --- Complete share

BuildingCompleteProgress::BuildingCompleteProgress(const QuestDescriptor& descriptor)
    : Building("BuildingCompleteProgress", descriptor),
      isFullFill(descriptor.targetValue >= Quest::completeThreshold) {}

std::unique_ptr<Entity> BuildingCompleteProgress::CreateInstance(const QuestDescriptor& descriptor) {
  return std::make_unique<BuildingCompleteProgress>(descriptor);
}

// A share on the scale ClampValue uses, where 1 is complete, not a percentage.
double BuildingCompleteProgress::Value() const {
  const Data::Progress* progress = Data::Progress::Instance();
  return progress && !buildingName.empty() ? progress->GetBuildingCompleteProgress(buildingName) : 0;
}

double BuildingCompleteProgress::ClampValue(double value) const { return std::clamp(value, 0.0, 1.0); }

// Scales by 100 for display only: 0.25 reads "25%".
std::string BuildingCompleteProgress::FormatValue(double value) const {
  return Common::NumberFormat::Current().Fixed(value * 100, 0) + "%";
}

// --- Decorations

std::unique_ptr<Entity> BuildingDecorCount::CreateInstance(const QuestDescriptor& descriptor) {
  return std::make_unique<BuildingDecorCount>(descriptor);
}

double BuildingDecorCount::Value() const {
  const Data::Progress* progress = Data::Progress::Instance();
  return progress && !buildingName.empty() ? progress->GetDecorCount(buildingName) : 0;
}

// With 10 decoration places, a target of 12 becomes 9. Without catalogue info there is no ceiling
// and only negative targets are raised to 0, unlike the step count, which falls to 0.
double BuildingDecorCount::ClampValue(double value) const {
  value = std::max(value, 0.0);
  const Data::Buildings* catalogue = Data::Buildings::Instance();
  if (const Data::Buildings::BuildingInfo* info = catalogue ? catalogue->Find(buildingName) : nullptr)
    value = std::min(value, static_cast<double>(info->DecorationsCount() - 1));
  return value;
}

// The event is shared by all buildings, so the name is compared before calling back. The count it
// carries is ignored, as Value() asks Progress for the current one.
void BuildingDecorCount::SubscribeOnChange(Callback callback) {
  Data::Progress* progress = Data::Progress::Instance();
  if (!progress || buildingName.empty()) return;
  Listen(progress, progress->OnDecorCountChanged, [this, callback](const std::string& name, int) {
    if (name == buildingName) callback();
  });
}

}  // namespace Quests::Entities
