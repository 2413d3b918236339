// The documents the crash test writes: pass n stamps every field it touches in every slot with n, so a
// slot read back names the pass it came from and shows at once whether it is whole.
#pragma once
#include <string>
#include <vector>

#include "data/Elements.h"
#include "data/ProgressState.h"

namespace mvtest {

class SlotStamp {
 public:
  static constexpr int kQuests = 3;

  // Every slot of `state` holds pass n and is dirty.
  static void Stamp(Data::Progress::State& state, long n) {
    const double v = static_cast<double>(n);
    Data::Progress::GlobalSlot& g = state.Global();
    g.level = static_cast<int>(n);
    g.tapsForLevel = static_cast<int>(n);
    g.money = {v, 2 * v};
    g.offlineIncomeStartTime = v + 0.5;
    g.boostTokens.assign(static_cast<size_t>(n % 7 + 1), static_cast<int>(n));  // documents of varying length
    g.SetDirty();
    Data::Progress::QuestsSlot& q = state.Quests();
    for (int i = 0; i < kQuests; ++i)
      q.Put({"q" + std::to_string(i), static_cast<int>(n % 5), v, Data::QuestStatus::InProgress});
    q.SetDirty();
    Data::Elements* elements = Data::Elements::Instance();
    for (const auto& [name, slot] : state.Buildings()) {
      slot->decorBits = static_cast<int>(n & 0x3F) | 0x40;
      for (const char* e : {"Stone", "Wood", "Glass"})
        slot->GetOrAddElement(elements->Find(e)).step = static_cast<int>(n);
      slot->SetDirty();
    }
  }

  // The pass a slot holds (0: never written), or -1 when its fields disagree.
  static long PassOf(const Data::Progress::Slot& slot, const Data::Progress::State& state) {
    if (slot.IsInitial()) return 0;
    if (&slot == &state.Global()) {
      const auto& g = state.Global();
      const long n = g.level;
      const double v = static_cast<double>(n);
      const bool whole =
          g.tapsForLevel == n && g.money == std::vector<double>{v, 2 * v} &&
          g.offlineIncomeStartTime == v + 0.5 &&
          g.boostTokens == std::vector<int>(static_cast<size_t>(n % 7 + 1), static_cast<int>(n));
      return whole ? n : -1;
    }
    if (&slot == &state.Quests()) {
      const auto& started = state.Quests().Started();
      if (started.size() != static_cast<size_t>(kQuests)) return -1;
      const long n = static_cast<long>(started[0].initialValue);
      for (const auto& quest : started)
        if (quest.initialValue != static_cast<double>(n) || quest.thread != n % 5) return -1;
      return n;
    }
    const auto& building = static_cast<const Data::Progress::BuildingSlot&>(slot);
    if (building.Elements().size() != 3) return -1;
    const long n = building.Elements()[0].data.step;
    for (const auto& record : building.Elements())
      if (record.data.step != n) return -1;
    return building.decorBits == (static_cast<int>(n & 0x3F) | 0x40) ? n : -1;
  }
};

}  // namespace mvtest
