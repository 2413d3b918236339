// A quest's reward: what the card and the reward dialog show of it, and the claim that pays it.
#pragma once
#include <string>

#include "engine/core/Resources.h"

namespace Quests {

class IBonus {
 public:
  virtual ~IBonus() = default;
  virtual engine::NamedAsset* Icon() const = 0;
  virtual double Amount() const = 0;
  virtual std::string ToStringLocalized() const = 0;
  virtual void Claim() = 0;
};

}  // namespace Quests
