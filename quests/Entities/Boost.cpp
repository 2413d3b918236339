/*
 * Counts the uses of one boost type through BoostsController. The type is fixed at construction
 * from the descriptor, and both the count and the change filter depend on it.
 */
#include "quests/Entities/Boost.h"

#include <algorithm>
#include <cctype>

#include "data/Boosts/Boost.h"
#include "gameplay/BoostsController.h"
#include "quests/QuestDescriptor.h"

namespace Quests::Entities {
namespace {

std::string Lower(std::string s) {
  // The cast matters because std::tolower is undefined for negative char values other than EOF.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Both sides are lowered before comparing. When nothing matches, boostType keeps its header
// default, Roulette.
Boost::Boost(std::string id, const QuestDescriptor& descriptor) : Entity(std::move(id)) {
  const std::string wanted = Lower(descriptor.subEntity);
  for (Data::BoostType type : Data::BoostTypes::All)
    if (Lower(Data::ToString(type)) == wanted) boostType = type;
}

std::string Boost::SubId() const { return Data::ToString(boostType); }

std::unique_ptr<Entity> BoostUseCount::CreateInstance(const QuestDescriptor& descriptor) {
  return std::make_unique<BoostUseCount>(descriptor);
}

// No controller, or no usage entry for the type, reads as 0 uses.
double BoostUseCount::Value() const {
  const Gameplay::BoostsController* boosts =
      Gameplay::BoostsController::IsInstanced() ? Gameplay::BoostsController::Instance() : nullptr;
  Gameplay::BoostsController::UsageInfo* usage = nullptr;
  return boosts && boosts->TryGet(boostType, usage) && usage ? usage->GetCount() : 0;
}

// Use counts have no ceiling, so only negative targets are changed.
double BoostUseCount::ClampValue(double value) const { return std::max(value, 0.0); }

void BoostUseCount::SubscribeOnChange(Callback callback) {
  Gameplay::BoostsController* boosts = Gameplay::BoostsController::Instance();
  if (!boosts) return;
  // OnBoosted reports boosts of other types too, so those are filtered out here.
  Listen(boosts, boosts->OnBoosted, [this, callback](Data::Boosts::Boost* boost) {
    if (boost && boost->Type() == boostType) callback();
  });
}

}  // namespace Quests::Entities
