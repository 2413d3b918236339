/*
 * Offers soft money whose first round is free and whose later rounds can be declined. Until a way
 * is chosen in a later round, the claim button serves as a discard button; OnActivated turns it
 * back. Closing decides whether the advert wait starts and how long it is, and destruction rolls
 * the next duration.
 */
#include "ui/Modals/BoostMoneySoftRandomizedModal.h"

#include "data/Style.h"
#include "engine/ui/Text.h"

namespace UI::Modals {

// A negative duration index marks the free offer; this replaces the base check of tokens and free
// usage.
bool BoostMoneySoftRandomizedModal::IsFreeAvailable() const {
  return Boost() && Boost()->DurationIndex() < 0;
}

void BoostMoneySoftRandomizedModal::Fields(engine::FieldVisitor& v) {
  Base::Fields(v);
  v("boostRepresentationImage", boostRepresentationImage_)("discardCulldownRatio", discardCulldownRatio_)(
      "claimDisabledGraphics", claimDisabledGraphics_)("claimLocalizer", claimLocalizer_)(
      "claimLocalizerDefaultId", claimLocalizerDefaultId_);
}

void BoostMoneySoftRandomizedModal::Init() {
  Base::Init();
  Capture();
  // Must follow Base::Init, which hides the claim button while nothing is chosen; MakeClaimDiscard
  // shows it again.
  if (Claim() && !IsFreeAvailable()) MakeClaimDiscard();
}

void BoostMoneySoftRandomizedModal::Capture() {
  if (!boostRepresentationImage_) return;
  // The scene's offer views join here with the decorations of the boosts; without one the picture stays
  // hidden rather than showing an empty frame.
  Common::Capturable* capturable = nullptr;
  if (capturable)
    if (auto* rect = dynamic_cast<engine::RectTransform*>(boostRepresentationImage_->transform()))
      representationCapture_ = capturable->GetCapture(rect, 1);
  engine::RenderTexture* texture = representationCapture_ ? representationCapture_->Texture() : nullptr;
  boostRepresentationImage_->SetTexture(texture);
  boostRepresentationImage_->gameObject()->SetActive(texture != nullptr);
}

void BoostMoneySoftRandomizedModal::MakeClaimDiscard() {
  engine::GameObject* claim = Claim()->gameObject();
  claimLocalizer_ = claim->GetComponentInChildren<Common::LocalizeText>(true);
  const Data::Style* style = Data::Style::Instance();
  if (Common::LocalizeText* localizer = claimLocalizer_.get()) {
    // The original text ID is saved before it is overwritten, so OnActivated can restore it.
    claimLocalizerDefaultId_ = localizer->ID();
    localizer->SetID("Boost_" + Boost()->TypeName() + "_Discard");
    if (auto* text = localizer->GetComponent<engine::Text>(); text && style)
      text->SetColor(style->ColorEmphasis());
  }
  claimDisabledGraphics_.clear();
  for (engine::Graphic* g : claim->GetComponentsInChildren<engine::Graphic>(true)) {
    // Only the non-text graphics are switched off, leaving a bare label, and they are listed so
    // OnActivated can switch them on again.
    if (dynamic_cast<engine::Text*>(g)) continue;
    g->SetEnabled(false);
    claimDisabledGraphics_.push_back(g);
  }
  claim->SetActive(true);
}

void BoostMoneySoftRandomizedModal::OnActivated() {
  Base::OnActivated();
  if (Common::LocalizeText* localizer = claimLocalizer_.get()) {
    localizer->SetID(claimLocalizerDefaultId_);
    const Data::Style* style = Data::Style::Instance();
    if (auto* text = localizer->GetComponent<engine::Text>(); text && style)
      text->SetColor(style->ColorBackground());
  }
  for (const auto& g : claimDisabledGraphics_)
    if (g) g->SetEnabled(true);
  claimDisabledGraphics_.clear();
}

void BoostMoneySoftRandomizedModal::OnWillHide() {
  // Read before the base hands the boost over, so the choice below rests on the offer as it stood
  // at closing.
  const bool freeAvailable = IsFreeAvailable();
  Base::OnWillHide();
  // The first, free offer and a declined one both start the advert wait; one taken otherwise counted itself.
  if (IsActivated() && !freeAvailable) return;
  if (!Gameplay::BoostsController::IsInstanced()) return;
  Gameplay::BoostsController* boosts = Gameplay::BoostsController::Instance();
  Gameplay::BoostsController::UsageInfo* usage = nullptr;
  // A free offer that was taken uses the full ratio of 1, a declined one discardCulldownRatio_.
  if (boosts->TryGet(Data::BoostType::MoneySoft, usage))
    usage->Use(Common::Pledge::Ads, IsActivated() ? 1.f : discardCulldownRatio_);
  boosts->CheckActivatables();
}

void BoostMoneySoftRandomizedModal::OnDestroy() {
  if (representationCapture_) representationCapture_->Dispose();
  representationCapture_.reset();
  Base::OnDestroy();
  // Comes after the base call, which may still hand over a chosen boost; rolling earlier would
  // change its duration first.
  if (Data::Boosts::MoneySoftRandomized* boost = Boost()) boost->RandomizeDuration();
}

}  // namespace UI::Modals
