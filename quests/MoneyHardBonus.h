// A reward of hard money, paid into the player's progress when claimed.
#pragma once
#include "quests/IBonus.h"

namespace Quests {

class MoneyHardBonus : public IBonus {
 public:
  explicit MoneyHardBonus(int amount) : amount(amount) {}
  engine::NamedAsset* Icon() const override;
  double Amount() const override { return amount; }
  std::string ToStringLocalized() const override { return std::to_string(amount); }
  void Claim() override;

 private:
  int amount = 0;
};

}  // namespace Quests
