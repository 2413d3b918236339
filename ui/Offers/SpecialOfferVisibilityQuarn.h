// The visibility of an offer that extends the offline bank: shown (its active preset) only while the
// product is promoted and the bank is full, with the money the longer bank would hold now; owned once
// its promotion is over.
#pragma once
#include "engine/ui/Text.h"
#include "ui/Offers/SpecialOfferVisibility.h"

namespace UI {

class SpecialOfferVisibilityQuarn : public SpecialOfferVisibility {
  MV_OBJECT(SpecialOfferVisibilityQuarn, SpecialOfferVisibility, "UI.SpecialOfferVisibilityQuarn")
 public:
  // Seconds since the offline income last started counting; never below 0 (a start stamped past the
  // synchronised now, after the clock moved, counts as now).
  static double ActualOfflineTime();
  // The money the product's offline-income boosts would add to the bank as it stands.
  double Benefits();

  Preset GetPreset() override;
  void UpdateView() override;

  // "offerBenefits", and those of the base.
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<engine::Text> offerBenefits_;
};

}  // namespace UI
