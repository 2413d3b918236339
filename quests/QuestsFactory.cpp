/*
 * Turns a quest definition into a Quest object. Create looks up the entity's creator by name,
 * builds the entity, works out start and target with its help, and hands it to the new quest
 * together with the reward. Each failed step returns null, so callers must test the result.
 */
#include "quests/QuestsFactory.h"

#include <cmath>
#include <exception>

#include "engine/io/Log.h"
#include "quests/BonusUtility.h"
#include "quests/Entities/ActiveIncomeUpgradesCount.h"
#include "quests/Entities/BankTimeUpgradesCount.h"
#include "quests/Entities/Boost.h"
#include "quests/Entities/Building.h"
#include "quests/Entities/DecorCount.h"
#include "quests/Entities/MenuTab.h"
#include "quests/Entities/OfflineIncomeUseCount.h"
#include "quests/Entities/PlayerLevel.h"
#include "quests/Entities/QuestsCount.h"

namespace Quests {
namespace {

constexpr double kBelowTarget = 0.000244140625;  // 2^-12

bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

}  // namespace

const std::map<std::string, QuestsFactory::Creator>& QuestsFactory::EntityCreators() {
  using namespace Entities;
  // The keys are matched exactly, letter case included, against the entity name in the definition,
  // so renaming one cuts off the definitions that use it.
  static const std::map<std::string, Creator> creators = {
      {"ActiveIncomeUpgradesCount", &ActiveIncomeUpgradesCount::CreateInstance},
      {"BankTimeUpgradesCount", &BankTimeUpgradesCount::CreateInstance},
      {"BoostUseCount", &BoostUseCount::CreateInstance},
      {"BuildingCompleteProgress", &BuildingCompleteProgress::CreateInstance},
      {"BuildingDecorCount", &BuildingDecorCount::CreateInstance},
      {"BuildingStepsCount", &BuildingStepsCount::CreateInstance},
      {"DecorCount", &DecorCount::CreateInstance},
      {"MenuElementsHoldDuration", &MenuElementsHoldDuration::CreateInstance},
      {"OfflineIncomeUseCount", &OfflineIncomeUseCount::CreateInstance},
      {"PlayerLevel", &PlayerLevel::CreateInstance},
      {"QuestsCount", &QuestsCount::CreateInstance},
  };
  return creators;
}

std::shared_ptr<Quest> QuestsFactory::Create(const QuestDescriptor& descriptor, double initialValue) {
  if (IsBlank(descriptor.Id())) return nullptr;
  const auto& creators = EntityCreators();
  auto it = creators.find(descriptor.entity);
  if (it == creators.end()) return nullptr;
  std::unique_ptr<Entity> entity;
  // A creator that throws costs only this one quest: the error is logged and the caller gets null.
  try {
    entity = it->second(descriptor);
  } catch (const std::exception& e) {
    engine::Log::Error(descriptor.entity + " cannot be created: " + e.what());
    return nullptr;
  }
  if (!entity) return nullptr;

  // A saved start that is not finite (a damaged slot) measures from now instead.
  double initial = std::isfinite(initialValue) ? initialValue : entity->Value();
  // With a start of 5 and a target value of 3, an absolute target is 3 and a relative one is 8.
  // The entity then bounds either result.
  const double raw =
      descriptor.isTargetValueAbsolute ? descriptor.targetValue : initial + descriptor.targetValue;
  const double target = entity->ClampValue(raw);
  if (!std::isfinite(target)) {
    engine::Log::Error("Quest " + descriptor.Id() + " has no finite target: " + descriptor.ToString());
    return nullptr;
  }
  // A start of 5 against a target of 3 becomes 2.999755859375, which leaves a small positive
  // distance to the target.
  if (initial >= target) initial = target - kBelowTarget;
  // The entity is moved into the quest, so its Value and ClampValue have to be read before this
  // point.
  return std::make_shared<Quest>(descriptor.Id(), std::move(entity), initial, target,
                                 BonusUtility::GetReward(descriptor));
}

}  // namespace Quests
