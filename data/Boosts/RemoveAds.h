// Time without interstitial adverts; a permanent one removes them for good.
#pragma once
#include "data/Boosts/Boost.h"

namespace Data::Boosts {

class RemoveAds : public TemporalBoost {
  MV_OBJECT(RemoveAds, TemporalBoost, "Data.Boosts.RemoveAds")
 public:
  BoostType Type() const override { return BoostType::RemoveAds; }
  Text ButtonHint() const override;
  Text ModalHint() const override { return std::nullopt; }
  Text ModalBody() const override;
};

}  // namespace Data::Boosts
