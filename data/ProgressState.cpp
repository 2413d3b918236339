/*
 * Builds one in-memory copy of the player's progress and judges whether it may overwrite another.
 * Fresh slots are made first and saved documents are read over them, so a key absent from a
 * document keeps its starting value. The unique pointers own the slots; the building map and the
 * slot list hold raw pointers to the same objects.
 */
#include "data/ProgressState.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "data/Balance.h"
#include "data/Buildings.h"
#include "engine/io/Log.h"

namespace Data {

// Without Progress the version is 0, without Balance the wallet starts at zero, and without a
// catalogue no first building is owned.
Progress::State::State(StateSource source, double changeTime) : source_(source), changeTime_(changeTime) {
  const Progress* progress = Progress::Instance();
  const Balance* balance = Balance::Instance();
  const Data::Buildings* catalogue = Data::Buildings::Instance();
  const int version = progress ? progress->Version() : 0;
  const Data::Buildings::BuildingInfo* initial = catalogue ? catalogue->Initial() : nullptr;

  global_ = std::make_unique<GlobalSlot>(version, balance ? balance->MoneySoftInitial() : 0,
                                         balance ? balance->MoneyHardInitial() : 0,
                                         initial ? initial->Name() : std::string());
  quests_ = std::make_unique<QuestsSlot>(version);
  allSlots_.emplace_back(GlobalSlot::SlotName, global_.get());
  allSlots_.emplace_back(QuestsSlot::SlotName, quests_.get());
  // Only the global and quests slots exist then, so the document constructor treats a building's
  // document as unknown.
  if (!catalogue) return;
  for (const Data::Buildings::BuildingInfo* info : catalogue->All()) {
    if (buildings_.count(info->Name())) continue;  // a repeated catalogue entry has one slot
    auto slot = std::make_unique<BuildingSlot>(info->Name(), version);
    // The raw pointer is taken before the move below; moving the unique pointer leaves the slot
    // where it is, so both lookups stay valid.
    buildings_.emplace(info->Name(), slot.get());
    allSlots_.emplace_back(info->Name(), slot.get());
    buildingSlots_.push_back(std::move(slot));
  }
}

Progress::State::State(StateSource source, double changeTime,
                       const std::map<std::string, std::string>& namedData)
    : State(source, changeTime) {
  for (const auto& [name, document] : namedData) {
    Slot* slot = TryGetSlot(name);
    if (!slot) {
      engine::Log::ErrorFormat("Unknown slot {0}", name);
      continue;
    }
    // Parse logs its own failures, and one damaged document does not stop the others from being
    // read.
    slot->Parse(document);
  }
}

int Progress::State::MoneyHard() const {
  const double hard = global_->money.size() > 1 ? global_->money[1] : 0;
  // NaN would fail both range tests below, and casting it or an out-of-range double to int is
  // undefined.
  if (std::isnan(hard)) return 0;
  if (hard >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (hard <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(hard);
}

Progress::BuildingSlot* Progress::State::TryGetBuilding(const std::string& name) const {
  auto it = buildings_.find(name);
  return it == buildings_.end() ? nullptr : it->second;
}

Progress::Slot* Progress::State::TryGetSlot(const std::string& name) const {
  for (const auto& [slotName, slot] : allSlots_)
    if (slotName == name) return slot;
  return nullptr;
}

void Progress::State::SetDirtyNonInitial(int bit) {
  for (const auto& [name, slot] : allSlots_)
    if (!slot->IsInitial()) slot->SetDirty(bit);
}

namespace {
// Owned buildings beyond the first plus the newest one's built share, in single precision as the rule
// wants. Sound data always owns one; an empty list counts as no progress rather than reading past its end.
float BuildingProgress(const Progress::State& state) {
  const auto& owned = state.OwnedBuildings();
  if (owned.empty()) return 0.f;
  return static_cast<float>(owned.size() - 1) + Progress::GetBuildingCompleteProgress(owned.back(), state);
}
}  // namespace

// With 50 hard money here, 149 in the other copy passes and 150 fails. This is no strict order:
// two similar copies are each the future of the other.
bool Progress::State::IsFutureOf(const State& other) const {
  // 64-bit, so a balance clamped to the smallest int does not wrap when 100 is taken off.
  if (static_cast<int64_t>(MoneyHard()) <= static_cast<int64_t>(other.MoneyHard()) - 100) return false;
  constexpr float kBuildingsAhead = 1.618034f;
  // At progress 2.5 here the limit is about 4.118, so another copy at 4.0 may be overwritten and
  // one at 4.2 may not.
  return BuildingProgress(other) < BuildingProgress(*this) + kBuildingsAhead;
}

}  // namespace Data
