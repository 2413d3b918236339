// The save slots: the unit of saving, each written as one JSON document. One global slot, one slot of
// started quests and one per catalogue building. A slot carries a dirty bit per store (bit 0 the local
// files, bit 1 the back-end) that the store clears once it wrote the slot; the bits are never saved.
//
// Documents hold the saved fields in a fixed order, `version` first; non-finite numbers are the bare
// tokens Infinity, -Infinity and NaN. Reading assigns only the keys present and ignores the rest, and a
// loaded document is repaired where the model could not answer otherwise.
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/Progress.h"

namespace Data {

// What every slot shares: its data version, its dirty bits and its document.
class Progress::Slot {
 public:
  static constexpr uint8_t AllBits = 0xFF;

  Slot(std::string name, int version) : version(version), name_(std::move(name)) {}
  virtual ~Slot() = default;
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

  int version = 0;        // saved
  uint8_t dirtyBits = 0;  // not saved: after a restart every slot is clean

  const std::string& Name() const { return name_; }

  void SetDirty() {
    dirtyBits = AllBits;
    ++changes_;
  }
  void SetDirty(int bit);
  void UnsetDirty(int bit);
  bool IsDirty(int bit) const;
  // Grows with every change (every SetDirty()): a store compares it before and after a write, so a slot
  // changed while its document was on the way stays dirty for that store.
  uint64_t Changes() const { return changes_; }

  // True while nobody has played this slot: such a copy is never pushed over another store's copy.
  virtual bool IsInitial() const = 0;

  // The document: compact when Progress obfuscates, pretty-printed otherwise.
  std::string ToString() const;
  std::string ToString(bool compact) const;
  // Reads a document over the slot. False, with an error logged, when the text is not a JSON object (the
  // slot untouched) or when some of its fields did not parse (those keep their values: the document is
  // damaged).
  bool Parse(std::string_view json);

 protected:
  // The saved fields, both ways; a derived slot lists the base's first.
  virtual void Fields(engine::FieldVisitor& v) { v("version", version); }
  // Repairs after a read.
  virtual void AfterRead() {}

 private:
  std::string name_;
  uint64_t changes_ = 0;
};

// Money, buildings owned and won, timed boosts, tokens, level counters, upgrade levels and stamps.
class Progress::GlobalSlot : public Progress::Slot {
 public:
  static constexpr const char* SlotName = "global";

  // The starting wallet and the building every new player owns; the repairs and the initial test use them.
  GlobalSlot(int version, double moneySoftInitial, double moneyHardInitial, std::string initialBuilding);

  double offlineIncomeStartTime = 2147483647.0;
  float levelUpProgress = 0;
  double levelComboFinishTime = 0;
  int levelUpCountAfterRestart = 0;
  int levelUpRewardVideosAfterRestart = 0;
  std::vector<double> money;  // indexed by Currency; always one entry per currency
  int bankLevel = 0;
  int moneySoftIncrementLevel = 0;
  double dailyBoostNextTime = 0;
  std::vector<std::string> vacantBuildings;
  std::vector<std::string> ownedBuildings;  // never empty
  std::vector<TemporalBoostInfo> temporalBoosts;
  std::vector<int> boostTokens;  // indexed by BoostType
  int level = 0;
  int tapsForLevel = 0;
  // Store purchases whose grant this slot holds, so a purchase the store hands over again is not granted
  // twice.
  std::vector<std::string> grantedPurchases;

  // The starting wallet untouched, no bank level, no daily token stamp, nothing won, one building owned,
  // no boosts and no tokens. Level counters and stamps do not count.
  bool IsInitial() const override;

 protected:
  void Fields(engine::FieldVisitor& v) override;
  void AfterRead() override;

 private:
  double moneySoftInitial_;
  double moneyHardInitial_;
  std::string initialBuilding_;
};

// The started quests by id, saved as a list in the order they were recorded.
class Progress::QuestsSlot : public Progress::Slot {
 public:
  static constexpr const char* SlotName = "quests";

  // One started quest: its thread, the tracked value when it began, and where it stands.
  struct Quest {
    std::string id;
    int thread = 0;
    double initialValue = std::numeric_limits<double>::quiet_NaN();
    QuestStatus status = QuestStatus::InProgress;
    void Fields(engine::FieldVisitor& v);
  };

  explicit QuestsSlot(int version) : Slot(SlotName, version) {}

  const std::vector<Quest>& Started() const { return started_; }  // in recording order
  const Quest* Find(const std::string& id) const;
  Quest* Find(const std::string& id);
  // Records the quest; a record of the same id is replaced in its place.
  void Put(Quest quest);

  bool IsInitial() const override { return started_.empty(); }

 protected:
  void Fields(engine::FieldVisitor& v) override;

 private:
  std::vector<Quest> started_;
  std::unordered_map<std::string, size_t> index_;
};

// One building's decorations and the steps built of each of its elements.
class Progress::BuildingSlot : public Progress::Slot {
 public:
  // What is saved of one element of the building.
  struct ElementData {
    int step = 0;
    int level = 0;  // obsolete, kept for old data
    bool isRewarded = false;
    void Fields(engine::FieldVisitor& v) { v("step", step)("level", level)("isRewarded", isRewarded); }
  };
  // The element kind a saved record belongs to.
  struct ElementRecord {
    engine::Ref<Element> element;
    ElementData data;
    // Written only, as the element's asset name and its data; a document's records are read by name
    // through the catalogue (BuildingSlot::Fields).
    void Fields(engine::FieldVisitor& v);
  };

  // `sceneName` is the catalogue's name of the building; it names the slot.
  BuildingSlot(std::string sceneName, int version) : Slot(std::move(sceneName), version) {}

  int level = 0;  // obsolete, kept for old data
  int decorBits = 0;

  // Records in the order they were first made.
  const std::vector<ElementRecord>& Elements() const { return elements_; }
  std::vector<ElementRecord>& Elements() { return elements_; }
  const ElementData* FindElement(const Element* element) const;
  ElementData* FindElement(const Element* element);
  ElementData& GetOrAddElement(Element* element);
  int DecorCount() const;

  bool IsInitial() const override { return decorBits == 0 && elements_.empty(); }

 protected:
  void Fields(engine::FieldVisitor& v) override;

 private:
  std::vector<ElementRecord> elements_;
};

}  // namespace Data
