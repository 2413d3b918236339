// A reward of one free use of a boost: claiming opens that boost's dialog as a free use.
#pragma once
#include "data/Boosts/Boost.h"
#include "quests/IBonus.h"

namespace Quests {

class BoostBonus : public IBonus {
 public:
  explicit BoostBonus(Data::Boosts::Boost* boost) : boost(boost) {}
  engine::NamedAsset* Icon() const override { return boost ? boost->Icon() : nullptr; }
  double Amount() const override { return 1; }
  std::string ToStringLocalized() const override;
  void Claim() override;
  Data::Boosts::Boost* GetBoost() const { return boost.get(); }

 private:
  engine::Ref<Data::Boosts::Boost> boost;
};

}  // namespace Quests
