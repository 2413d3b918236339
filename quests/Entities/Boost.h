// The uses of one boost kind, over every way of paying for it. The kind is the quest row's parameter, a
// boost type name in any letter case; one that names no kind means the wheel.
#pragma once
#include <memory>
#include <string>

#include "data/BoostType.h"
#include "quests/Entities/Entity.h"

namespace Quests::Entities {

class Boost : public Entity {
 public:
  Data::BoostType GetBoostType() const { return boostType; }
  std::string SubId() const override;

 protected:
  Boost(std::string id, const QuestDescriptor& descriptor);
  Data::BoostType boostType = Data::BoostType::Roulette;
};

class BoostUseCount : public Boost {
 public:
  explicit BoostUseCount(const QuestDescriptor& descriptor) : Boost("BoostUseCount", descriptor) {}
  static std::unique_ptr<Entity> CreateInstance(const QuestDescriptor& descriptor);

  double Value() const override;
  double ClampValue(double value) const override;
  void SubscribeOnChange(Callback callback) override;
};

}  // namespace Quests::Entities
