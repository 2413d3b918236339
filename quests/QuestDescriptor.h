// One quest's definition: a row of the quest table, or an event quest of a calendar event. Copied by value;
// the saved progress keys quests by `id`.
#pragma once
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace Quests {

struct QuestDescriptor {
  // The largest hard-money reward a fetched row may name; more is taken for a typing slip.
  static constexpr int RewardAmountMax = 100000;

  std::string id;
  int buildingIndex = 0;   // position among the owned buildings the row belongs to
  std::string entity;      // class name of the tracked quantity
  std::string subEntity;   // the quantity's parameter (a boost type name for boost uses)
  double targetValue = 0;  // the target, or what to add to the value at start
  bool isTargetValueAbsolute = false;
  int rewardAmount = 0;  // hard money, used when no boost reward is named
  std::string rewardId;  // name of the boost asset given as the reward

  // The id; an empty one logs that ids are never generated and is answered as it stands.
  const std::string& Id() const;
  void SetId(std::string value) { id = std::move(value); }

  // "#{buildingIndex}/{entity}/{subEntity}>{targetValue}~{reward}".
  std::string ToString() const;

  // Fills a descriptor from the cells of one table row: id, buildingIndex, entity, subEntity,
  // targetValue, isTargetValueAbsolute, reward. Missing cells keep their defaults; false when the
  // index, the target (also a non-finite one) or the absolute flag does not parse, or when the reward is
  // a number but not an amount from 0 to RewardAmountMax.
  static bool TryParse(const std::vector<std::string>& cells, QuestDescriptor& descriptor);

  void Fields(engine::FieldVisitor& v) {
    v("id", id)("buildingIndex", buildingIndex)("entity", entity)("subEntity", subEntity);
    v("targetValue", targetValue)("isTargetValueAbsolute", isTargetValueAbsolute);
    v("rewardAmount", rewardAmount)("rewardId", rewardId);
  }
};

}  // namespace Quests
