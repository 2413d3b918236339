/*
 * Upgrades a loaded save in place by chaining one-version steps up to the version Progress
 * expects. TryMigrate picks the step by the lowest slot version, and the shared
 * VersionMigrator::Migrate applies it to the slots at exactly that version, then stamps them and
 * marks them dirty. Several steps rescale or fold values and would spoil them if run twice; the
 * stamp is what prevents that.
 */
#include "data/ProgressMigrator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

#include "data/Elements.h"
#include "data/ProgressState.h"
#include "data/SyncTime.h"
#include "engine/io/PlayerPrefs.h"

namespace Data {

namespace {
int Saturate(int64_t value) {
  return static_cast<int>(
      std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool IsTowerBase(const std::string& buildingName) {
  std::string lower = buildingName;
  // The unsigned char parameter matters: tolower is undefined for negative char values other than
  // EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "towerbase";
}

// The tower base's stone record, made when missing; none when the catalogue has no stone.
Progress::BuildingSlot::ElementData* StoneOf(Progress::BuildingSlot& slot) {
  Elements* catalogue = Elements::Instance();
  Element* stone = catalogue ? catalogue->Find("Stone") : nullptr;
  return stone ? &slot.GetOrAddElement(stone) : nullptr;
}
}  // namespace

// --- VersionMigrator ---

void Progress::Migrator::VersionMigrator::Migrate(GlobalSlot&) const {}
// Both defaults do nothing, so a step overrides only the kind of slot it changes, while the
// version bump still covers the other kind.
void Progress::Migrator::VersionMigrator::Migrate(const std::string&, BuildingSlot&) const {}

void Progress::Migrator::VersionMigrator::Migrate(State& state) const {
  GlobalSlot& global = state.Global();
  if (global.version == FromVersion()) {
    Migrate(global);
    global.version = ToVersion();
    global.SetDirty();
  }
  // Slots() walks the buildings in catalogue order.
  for (const auto& [name, slot] : state.Slots()) {
    BuildingSlot* building = state.TryGetBuilding(name);
    if (!building || building->version != FromVersion()) continue;
    Migrate(name, *building);
    building->version = ToVersion();
    building->SetDirty();
  }
}

// --- The steps ---

void Progress::Migrator::Migrator1::Migrate(GlobalSlot& slot) const {
  if (slot.money.empty()) return;
  const size_t owned = slot.ownedBuildings.size();
  if (owned == 4) {
    // Divides by 2^40; the three-building case below divides by 2^10, so 2048 becomes 2.
    slot.money[0] = std::ldexp(slot.money[0], -40);
  } else if (owned == 3) {
    slot.money[0] = std::ldexp(slot.money[0], -10);
  }
}

void Progress::Migrator::Migrator2::Migrate(const std::string&, BuildingSlot& slot) const {
  int64_t levels = 0;
  for (auto& record : slot.Elements()) {
    levels += record.data.level;
    record.data.level = 0;
  }
  // Integer division drops the remainder: 20 levels in total give 3, while 40 give 6, which is
  // capped at 5.
  slot.level = static_cast<int>(std::clamp<int64_t>(levels / 6, 0, 5));
}

// A step of 10 rises to 93 and one of 5000 drops to 3002, so the next step starts from a value
// within the old track.
void Progress::Migrator::Migrator3::Migrate(const std::string& buildingName, BuildingSlot& slot) const {
  if (!IsTowerBase(buildingName)) return;
  if (BuildingSlot::ElementData* stone = StoneOf(slot))
    stone->step = std::clamp(stone->step, prebuiltStoneStep, maxStepStoneNew);
}

// Multiplying before dividing keeps the proportion: 1501 of 3002 becomes 3406 of 6812, and the
// prebuilt 93 becomes 211.
void Progress::Migrator::Migrator4::Migrate(const std::string& buildingName, BuildingSlot& slot) const {
  if (!IsTowerBase(buildingName)) return;
  // In 64 bits: a step past 315,000 times 6812 no longer fits in an int.
  if (BuildingSlot::ElementData* stone = StoneOf(slot))
    stone->step = Saturate(static_cast<int64_t>(stone->step) * maxStepStoneNew / maxStepStoneOld);
}

void Progress::Migrator::Migrator5::Migrate(const std::string&, BuildingSlot& slot) const {
  if (slot.level <= 0) return;
  // Level 3 gives binary 111, decorations 0 to 2, added to the bits already set. Shifting a 32-bit
  // value by 32 or more is undefined, hence the separate case.
  const uint32_t owned = slot.level >= 32 ? ~0u : (1u << slot.level) - 1u;
  slot.decorBits = static_cast<int>(static_cast<uint32_t>(slot.decorBits) | owned);
}

void Progress::Migrator::Migrator6::Migrate(GlobalSlot& slot) const {
  if (slot.ownedBuildings.size() <= 1) return;
  const double now = std::trunc(SyncTime::SyncedTime());
  // The clamp keeps the cast within int64_t and leaves room to subtract 1000; a time that is not
  // finite counts as 0.
  const int64_t start = std::isfinite(now) ? static_cast<int64_t>(std::clamp(now, -9e18, 9e18)) : 0;
  engine::PlayerPrefs::SetInt(keyRemoveAdsPromoStart, Saturate(start - 1000));
}

// --- Migrator ---

void Progress::Migrator::Migrators::AddNestedTypeInstance(VersionMigrator* step) {
  if (step) byVersion[step->FromVersion()] = step;
}

Progress::Migrator::Migrator() {
  // The map holds raw pointers to this object's own step members, so it is valid only as long as
  // the migrator itself.
  Common::CollectNestedTypes<VersionMigrator>(migrators_, migrator1_, migrator2_, migrator3_, migrator4_,
                                              migrator5_, migrator6_);
}

bool Progress::Migrator::TryMigrate(State& state) const {
  const Progress* progress = Progress::Instance();
  if (!progress) return false;
  bool migrated = false;
  for (;;) {
    // With the global slot at 5 and one building at 3, steps 3 and 4 touch only that building, and
    // from step 5 on both advance together.
    int smallest = state.Global().version;
    for (const auto& [name, slot] : state.Buildings()) smallest = std::min(smallest, slot->version);
    if (smallest == progress->Version()) break;
    auto step = migrators_.byVersion.find(smallest);
    // Also ends the loop for a version above the target, which has no step to lower it.
    if (step == migrators_.byVersion.end()) break;
    step->second->Migrate(state);
    migrated = true;
  }
  return migrated;
}

}  // namespace Data
