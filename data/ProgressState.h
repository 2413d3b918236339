// One full copy of the progress: a global slot, a quests slot and a slot per catalogue building, with
// where the copy came from and when it last changed. Slots are known only by the catalogue's names, so
// nothing read from a document can name a slot (and with it a file or a back-end object).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/ProgressSlots.h"

namespace Data {

class Progress::State : public Progress::IState {
 public:
  // A new copy: every slot new and clean, stamped with Progress's version; the wallet from Balance and
  // the building slots (and the first owned building) from the catalogue.
  State(StateSource source, double changeTime);
  // As above, then each document is read into the slot of its name ("global", "quests" or a building's
  // scene name); an unknown name is logged and skipped. The slots stay clean.
  State(StateSource source, double changeTime, const std::map<std::string, std::string>& namedData);
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  StateSource Source() const override { return source_; }
  const std::vector<std::string>& OwnedBuildings() const override { return global_->ownedBuildings; }
  int MoneyHard() const override;
  double ChangeTime() const override { return changeTime_; }

  GlobalSlot& Global() const { return *global_; }
  QuestsSlot& Quests() const { return *quests_; }
  const std::map<std::string, BuildingSlot*>& Buildings() const { return buildings_; }
  BuildingSlot* TryGetBuilding(const std::string& name) const;
  Slot* TryGetSlot(const std::string& name) const;
  // The order the stores walk: global, quests, then the buildings in catalogue order.
  const std::vector<std::pair<std::string, Slot*>>& Slots() const { return allSlots_; }

  // Marks one store's bit on every slot somebody has played, so that store receives them.
  void SetDirtyNonInitial(int bit);

  // True when `other` may be overwritten by this copy: it is neither 100 hard money richer nor 1.618034
  // buildings further (owned buildings beyond the first plus the newest one's built share).
  bool IsFutureOf(const State& other) const;

 private:
  StateSource source_;
  double changeTime_;
  std::unique_ptr<GlobalSlot> global_;
  std::unique_ptr<QuestsSlot> quests_;
  std::vector<std::unique_ptr<BuildingSlot>> buildingSlots_;
  std::map<std::string, BuildingSlot*> buildings_;
  std::vector<std::pair<std::string, Slot*>> allSlots_;
};

}  // namespace Data
