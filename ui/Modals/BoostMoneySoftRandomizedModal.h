// The dialog of the lucky coins, whose amount steps through a list of durations one offer after another. The
// first offer is free; after it the player takes it for an advert or hard money, or declines it with the
// claim, which then reads as a discard. Declining still starts the advert cooldown, at a shortened share, so
// the next offer comes sooner; every opening, whatever its end, moves on to the next duration. The picture
// shows the scene's offer view live when that view carries a capture camera.
#pragma once
#include <memory>
#include <vector>

#include "data/Boosts/MoneySoft.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"
#include "foundation/Capturable.h"
#include "foundation/LocalizeText.h"
#include "ui/Modals/BoostModal.h"

namespace UI::Modals {

class BoostMoneySoftRandomizedModal
    : public Generic::BoostModal<BoostMoneySoftRandomizedModal, Data::Boosts::MoneySoftRandomized> {
  MV_OBJECT(BoostMoneySoftRandomizedModal, engine::Behaviour, "UI.Modals.BoostMoneySoftRandomizedModal")
  using Base = Generic::BoostModal<BoostMoneySoftRandomizedModal, Data::Boosts::MoneySoftRandomized>;

 public:
  bool IsFreeAvailable() const override;

  float DiscardCulldownRatio() const { return discardCulldownRatio_; }
  const Common::Capturable::Capture* RepresentationCapture() const { return representationCapture_.get(); }
  engine::RawImage* RepresentationImage() const { return boostRepresentationImage_.get(); }

  // "boostRepresentationImage", "discardCulldownRatio", "claimDisabledGraphics", "claimLocalizer",
  // "claimLocalizerDefaultId".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Init() override;
  void OnActivated() override;
  void OnWillHide() override;
  void OnDestroy() override;

 private:
  void Capture();
  void MakeClaimDiscard();

  engine::Ref<engine::RawImage> boostRepresentationImage_;
  float discardCulldownRatio_ = 0.5f;
  std::unique_ptr<Common::Capturable::Capture> representationCapture_;
  std::vector<engine::Ref<engine::Graphic>> claimDisabledGraphics_;
  engine::Ref<Common::LocalizeText> claimLocalizer_;
  std::string claimLocalizerDefaultId_;
};

}  // namespace UI::Modals
