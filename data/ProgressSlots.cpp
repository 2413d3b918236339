#include "data/ProgressSlots.h"

#include <algorithm>
#include <bit>

#include "data/Elements.h"
#include "engine/io/Json.h"
#include "engine/io/Log.h"

namespace Data {

// --- Slot ---

void Progress::Slot::SetDirty(int bit) {
  if (bit >= 0 && bit < 8) dirtyBits = static_cast<uint8_t>(dirtyBits | (1u << bit));
}

void Progress::Slot::UnsetDirty(int bit) {
  if (bit >= 0 && bit < 8) dirtyBits = static_cast<uint8_t>(dirtyBits & ~(1u << bit));
}

bool Progress::Slot::IsDirty(int bit) const { return bit >= 0 && bit < 8 && (dirtyBits >> bit) & 1u; }

std::string Progress::Slot::ToString() const {
  Progress* progress = Progress::Instance();
  return ToString(!progress || progress->Obfuscate());
}

std::string Progress::Slot::ToString(bool compact) const {
  // Straight from the field declaration to text: a save pass turns every dirty slot into text on the main
  // thread, and building a document first cost more than writing it.
  std::string text;
  engine::JsonWriter w(text, !compact);
  w.StartObject();
  engine::FieldVisitor v(w, nullptr);
  const_cast<Slot*>(this)->Fields(v);  // writing only reads the fields
  w.EndObject();
  return text;
}

bool Progress::Slot::Parse(std::string_view json) {
  // A slot's document is short-lived and mostly small: its values start in room on the stack, and only a
  // large one takes memory from the heap.
  alignas(8) char room[16 * 1024];
  engine::JsonAllocator pool(room, sizeof room);
  engine::JsonDocument doc(&pool);
  std::string error;
  if (!engine::Json::Parse(json, doc, &error) || !doc.IsObject()) {
    engine::Log::ErrorFormat("Slot {0} cannot be read: {1}", name_,
                             error.empty() ? "not a JSON object" : error);
    return false;
  }
  engine::FieldVisitor v(engine::FieldVisitor::Mode::Read, doc, doc.GetAllocator(), nullptr);
  Fields(v);
  AfterRead();
  if (v.rejected() > 0) {
    engine::Log::ErrorFormat("Slot {0} is damaged: {1} of its fields did not parse and kept their defaults",
                             name_, v.rejected());
    return false;
  }
  return true;
}

// --- GlobalSlot ---

Progress::GlobalSlot::GlobalSlot(int version, double moneySoftInitial, double moneyHardInitial,
                                 std::string initialBuilding)
    : Slot(SlotName, version),
      money{moneySoftInitial, moneyHardInitial},
      moneySoftInitial_(moneySoftInitial),
      moneyHardInitial_(moneyHardInitial),
      initialBuilding_(std::move(initialBuilding)) {
  if (!initialBuilding_.empty()) ownedBuildings.push_back(initialBuilding_);
}

void Progress::GlobalSlot::Fields(engine::FieldVisitor& v) {
  Slot::Fields(v);
  v("offlineIncomeStartTime", offlineIncomeStartTime)("levelUpProgress", levelUpProgress);
  v("levelComboFinishTime", levelComboFinishTime)("levelUpCountAfterRestart", levelUpCountAfterRestart);
  v("levelUpRewardVideosAfterRestart", levelUpRewardVideosAfterRestart)("money", money);
  v("bankLevel", bankLevel)("moneySoftIncrementLevel", moneySoftIncrementLevel);
  v("dailyBoostNextTime", dailyBoostNextTime)("vacantBuildings", vacantBuildings);
  v("ownedBuildings", ownedBuildings)("temporalBoosts", temporalBoosts)("boostTokens", boostTokens);
  v("level", level)("tapsForLevel", tapsForLevel)("grantedPurchases", grantedPurchases);
}

// Every accessor indexes the wallet by currency and reads the newest owned building, so a document that
// lost them is mended here rather than trusted.
void Progress::GlobalSlot::AfterRead() {
  constexpr size_t kCurrencies = 2;
  if (money.size() < kCurrencies) {
    engine::Log::WarningFormat("Slot global: money has {0} of {1} balances; the missing ones are 0",
                               money.size(), kCurrencies);
    money.resize(kCurrencies, 0.0);
  }
  if (ownedBuildings.empty() && !initialBuilding_.empty()) {
    engine::Log::WarningFormat("Slot global: no building is owned; '{0}' is given back", initialBuilding_);
    ownedBuildings.push_back(initialBuilding_);
  }
}

bool Progress::GlobalSlot::IsInitial() const {
  return money.size() >= 2 && money[0] == moneySoftInitial_ && money[1] == moneyHardInitial_ &&
         bankLevel <= 0 && dailyBoostNextTime <= 0 && vacantBuildings.empty() && ownedBuildings.size() <= 1 &&
         temporalBoosts.empty() && boostTokens.empty();
}

// --- QuestsSlot ---

void Progress::QuestsSlot::Quest::Fields(engine::FieldVisitor& v) {
  v("id", id)("thread", thread)("initialValue", initialValue)("status", status);
}

const Progress::QuestsSlot::Quest* Progress::QuestsSlot::Find(const std::string& id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : &started_[it->second];
}

Progress::QuestsSlot::Quest* Progress::QuestsSlot::Find(const std::string& id) {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : &started_[it->second];
}

void Progress::QuestsSlot::Put(Quest quest) {
  // One look-up that finds the record or makes its place.
  const auto [it, added] = index_.try_emplace(quest.id, started_.size());
  if (added)
    started_.push_back(std::move(quest));
  else
    started_[it->second] = std::move(quest);
}

void Progress::QuestsSlot::Fields(engine::FieldVisitor& v) {
  Slot::Fields(v);
  if (v.IsWriting()) {
    v("_started", started_);
    return;
  }
  std::vector<Quest> records;
  const bool present = engine::Json::Member(v.node(), "_started");
  const int rejectedBefore = v.rejected();
  v("_started", records);
  // A list that did not parse is not an empty list: the records started so far stay.
  if (present && v.rejected() == rejectedBefore) {
    started_.clear();
    index_.clear();
    index_.reserve(records.size());
    started_.reserve(records.size());
    for (Quest& q : records) Put(std::move(q));
  }
}

// --- BuildingSlot ---

namespace {
// One saved element record: the element's asset name and its data.
struct ElementEntry {
  std::string e;
  Progress::BuildingSlot::ElementData d;
  void Fields(engine::FieldVisitor& v) { v("e", e)("d", d); }
};
}  // namespace

const Progress::BuildingSlot::ElementData* Progress::BuildingSlot::FindElement(const Element* element) const {
  if (!element) return nullptr;
  for (const auto& r : elements_)
    if (r.element.get() == element) return &r.data;
  return nullptr;
}

Progress::BuildingSlot::ElementData* Progress::BuildingSlot::FindElement(const Element* element) {
  return const_cast<ElementData*>(static_cast<const BuildingSlot*>(this)->FindElement(element));
}

Progress::BuildingSlot::ElementData& Progress::BuildingSlot::GetOrAddElement(Element* element) {
  if (ElementData* d = FindElement(element)) return *d;
  elements_.push_back({engine::Ref<Element>(element), {}});
  return elements_.back().data;
}

int Progress::BuildingSlot::DecorCount() const { return std::popcount(static_cast<uint32_t>(decorBits)); }

void Progress::BuildingSlot::ElementRecord::Fields(engine::FieldVisitor& v) {
  if (!v.IsWriting() || !element) return;
  v("e", const_cast<std::string&>(element->name()))("d", data);  // writing only reads the name
}

void Progress::BuildingSlot::Fields(engine::FieldVisitor& v) {
  Slot::Fields(v);
  v("level", level)("decorBits", decorBits);
  std::vector<ElementEntry> entries;
  if (v.IsWriting()) {
    // The records are written in place; only when one lost its element is a list of the rest made.
    if (std::all_of(elements_.begin(), elements_.end(),
                    [](const ElementRecord& r) { return bool(r.element); })) {
      v("_elements", elements_);
      return;
    }
    for (const auto& r : elements_)
      if (r.element) entries.push_back({r.element->name(), r.data});
  }
  v("_elements", entries);
  if (!v.IsReading()) return;
  Data::Elements* catalogue = Data::Elements::Instance();
  for (ElementEntry& entry : entries) {
    Element* element = catalogue ? catalogue->Find(entry.e) : nullptr;
    if (!element) {
      // The catalogue no longer knows it, so no screen or income could use the record.
      engine::Log::WarningFormat("Slot {0}: the element '{1}' is not in the catalogue; its record is dropped",
                                 Name(), entry.e);
      continue;
    }
    GetOrAddElement(element) = entry.d;
  }
}

}  // namespace Data
