// The timed income multiplier: while it runs, online and tap income are multiplied by its rate and the
// music plays a little faster.
#pragma once
#include "data/Boosts/Boost.h"

namespace Data::Boosts {

class IncomeRate : public TemporalBoost {
  MV_OBJECT(IncomeRate, TemporalBoost, "Data.Boosts.IncomeRate")
 public:
  BoostType Type() const override { return BoostType::IncomeRate; }
  float Rate() const { return rate; }
  float ActivationMusicSpeed() const { return musicSpeed; }

  Text ButtonTitle() const override { return ModalTitle(); }
  Text ButtonHint() const override { return ModalBody(); }
  // The major label, " ×" and the rate without decimals.
  Text ModalTitle() const override;
  Text ModalBody() const override;

  void Fields(engine::FieldVisitor& v) override {
    TemporalBoost::Fields(v);
    v("rate", rate)("musicSpeed", musicSpeed);
  }

 private:
  float rate = 2;
  float musicSpeed = 1.1f;
};

}  // namespace Data::Boosts
