// The prize wheel: weighted prizes, each another boost. The wheel shows its prizes in an order shuffled
// once per run; a roll draws by weight, and the dialog shows the drawn prize with the ones after it.
#pragma once
#include <vector>

#include "data/Boosts/Boost.h"

namespace Data::Boosts {

class Roulette : public Boost {
  MV_OBJECT(Roulette, Boost, "Data.Boosts.Roulette")
 public:
  struct Prize {
    int outcomesCount = 1;  // the prize's weight; below 1 it is never drawn
    engine::Ref<Data::Boosts::Boost> boost;

    int OutcomesCount() const { return outcomesCount; }
    Data::Boosts::Boost* Boost() const { return boost.get(); }
    void Fields(engine::FieldVisitor& v) { v("outcomesCount", outcomesCount)("boost", boost); }
  };

  BoostType Type() const override { return BoostType::Roulette; }
  const std::vector<Prize>& Prizes() const { return prizes; }
  const std::vector<engine::Ref<engine::NamedAsset>>& RollingClips() const { return onRollingClips; }
  const std::vector<engine::Ref<engine::NamedAsset>>& OnPrizeShakingClips() const {
    return onPrizeShakingClips;
  }
  // The display order of this run: a permutation of the prize positions.
  const std::vector<int>& Permutation() const { return permutation; }

  // The prize at display position i (wrapping both ways); null for a wheel without prizes.
  const Prize* GetPrizeShuffled(int index) const;
  // A prize drawn by weight and its position in Prizes. A wheel with no prize of positive weight logs the
  // error and draws nothing: null and -1.
  const Prize* Roll(int& index) const;
  // The drawn prize followed by the next count - 1 prizes of the display order; empty when nothing
  // could be drawn. The drawn prize also goes to rollResult.
  std::vector<const Prize*> RollInSubset(int count, const Prize*& rollResult) const;

  void Fields(engine::FieldVisitor& v) override {
    Boost::Fields(v);
    v("prizes", prizes)("onRollingClips", onRollingClips)("onPrizeShakingClips", onPrizeShakingClips);
  }
  void OnEnable() override;

 private:
  std::vector<Prize> prizes;
  std::vector<engine::Ref<engine::NamedAsset>> onRollingClips;
  std::vector<engine::Ref<engine::NamedAsset>> onPrizeShakingClips;
  std::vector<int> permutation;  // run time
};

}  // namespace Data::Boosts
