// Where a quest stands. Saved per quest id in the quests slot, so the values never change; there is
// no 3.
#pragma once
#include <cstdint>

namespace Data {

enum class QuestStatus : int32_t {
  Inactive = 0,  // never started; also the answer for an id nobody recorded
  InProgress = 1,
  Complete = 2,  // target reached, reward not yet claimed
  Finished = 4,  // reward claimed; the quest never runs again
};

}  // namespace Data
