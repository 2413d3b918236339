/*
 * Maps the player's owned decorations onto the scene's places by list index. Init binds the
 * building, resets the places and subscribes to count changes; both it and the listener end in
 * UpdateVisibility, which asks progress about each place.
 */
#include "gameplay/Decorations.h"

#include "data/Progress.h"
#include "engine/io/Log.h"
#include "gameplay/Building.h"

namespace Gameplay {

void Decorations::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("decorations", decorations);
}

Decoration* Decorations::operator[](int i) const {
  // Only an index out of range is logged; an empty place returns null silently.
  if (i < 0 || i >= Count()) {
    engine::Log::ErrorFormat("Decorations: no place {0} among {1}", i, Count());
    return nullptr;
  }
  return decorations[static_cast<size_t>(i)].get();
}

// Empty places are in neither this count nor the specific one, so the two can add up to less than
// Count().
int Decorations::BasicDecorCount() const {
  int n = 0;
  for (const auto& d : decorations)
    if (d && d->Type() == Decoration::Rarity::Common) ++n;
  return n;
}

int Decorations::SpecificDecorCount() const {
  int n = 0;
  for (const auto& d : decorations)
    if (d && d->Type() != Decoration::Rarity::Common) ++n;
  return n;
}

std::vector<Decoration*> Decorations::All() const {
  std::vector<Decoration*> out;
  // Empty places stay as nulls, so an index into the result is still the place's index.
  for (const auto& d : decorations) out.push_back(d.get());
  return out;
}

void Decorations::Init(Gameplay::Building* owner) {
  building = engine::Ref<Gameplay::Building>(owner);
  for (const auto& d : decorations)
    if (d) d->Init(owner);
  // The flag is set only once progress exists, so a later Init can still subscribe. A repeated
  // Init adds no second listener; the first one reads the building bound last.
  if (!subscribed_) {
    if (Data::Progress* progress = Data::Progress::Instance()) {
      subscribed_ = true;
      progress->OnDecorCountChanged.AddListener(
          this, [this](const std::string& name, int count) { OnBuildingLevelChanged(name, count); });
    }
  }
  UpdateVisibility(false);
}

void Decorations::UpdateVisibility(bool animated) {
  Data::Progress* progress = Data::Progress::Instance();
  if (!building || !progress) return;
  for (size_t i = 0; i < decorations.size(); ++i) {
    Decoration* d = decorations[i].get();
    if (!d) continue;
    // The index is the ownership key, so reordering the list changes which decoration a place
    // shows. Places whose state is unchanged are skipped by SetVisible and do not animate again.
    d->SetVisible(progress->IsDecorOwned(building->Name(), static_cast<int>(i)), animated);
  }
}

void Decorations::OnBuildingLevelChanged(const std::string& buildingName, int /*count*/) {
  if (building && buildingName == building->Name()) UpdateVisibility(true);
}

}  // namespace Gameplay
