/*
 * Turns a boost's availability and token count into the look of its button. OnBoostsController
 * subscribes to both sources and feeds in their current state; after that, OnUsageChanged and the
 * token listener drive the setters. SetIsActivatable passes the state on to the button, the slide
 * animation and its own listeners. Both paths share missedTriesCount_: positive for held tokens, 0
 * for nothing to note, -1 for a fresh offer, which Interact clears.
 */
#include "ui/GameplayBoostButton.h"

#include <algorithm>

#include "data/Progress.h"
#include "engine/time/Tween.h"

namespace UI {

using Common::Pledge;

void GameplayBoostButton::Fields(engine::FieldVisitor& v) {
  BoostButtonBase::Fields(v);
  v("designAnimationDuration", designAnimationDuration_)("animatablePlace", animatablePlace_)(
      "designHide", designHide_)("designShow", designShow_)("visiblePledges", visiblePledges_)("missNote",
                                                                                               missNote_);
}

void GameplayBoostButton::OnBoostsController() {
  if (missNote_) missNote_->Init(this);
  Gameplay::BoostsController::UsageInfo* usage = nullptr;
  if (Boost() && Gameplay::BoostsController::Instance()->TryGet(Boost(), usage)) {
    usage->OnActivatable.AddListener(this, [this](Pledge p, bool a) { OnUsageChanged(p, a); });
    // The event tells of later changes, so the starting state is worked out here. A pledge from
    // the list gets past the filter in OnUsageChanged, and false keeps this call from raising the
    // -1 mark.
    OnUsageChanged(visiblePledges_.empty() ? Pledge::Ads : visiblePledges_.front(), false);
  }
  if (Data::Progress* progress = Data::Progress::Instance()) {
    auto onTokens = [this](Data::BoostType type, int count) {
      if (Boost() && type == Boost()->Type()) SetMissedTriesCount(count);
    };
    progress->OnBoostTokensChanged.AddListener(this, onTokens);
    if (Boost()) onTokens(Boost()->Type(), progress->GetBoostTokens(Boost()->Type()));
  }
  UpdateUI();
}

void GameplayBoostButton::OnUsageChanged(Pledge pledge, bool activatable) {
  if (std::find(visiblePledges_.begin(), visiblePledges_.end(), pledge) == visiblePledges_.end()) return;
  // Exactly 0 becomes -1; with 2 tokens held the count stays 2.
  if (activatable && missedTriesCount_ == 0) SetMissedTriesCount(-1);
  Gameplay::BoostsController::UsageInfo* usage = nullptr;
  // Asked anew over the whole list, since one pledge running out must not hide the button while
  // another is still available.
  const bool any = Gameplay::BoostsController::IsInstanced() &&
                   Gameplay::BoostsController::Instance()->TryGet(Boost(), usage) &&
                   usage->IsAnyActivatable(visiblePledges_);
  SetIsActivatable(any);
}

void GameplayBoostButton::SetIsActivatable(bool activatable) {
  isActivatable_ = activatable;
  if (Button()) Button()->SetInteractable(activatable);
  Show(activatable);
  OnActivatable.Invoke(activatable);
}

void GameplayBoostButton::SetMissedTriesCount(int count) {
  missedTriesCount_ = count;
  onMissedActionsCountChanged_.Invoke(count);
}

void GameplayBoostButton::Interact() {
  FinishInteract(Pledge::None);
  if (missedTriesCount_ < 0) SetMissedTriesCount(0);
}

void GameplayBoostButton::Show(bool show) {
  // Set before the early return, so IsShown answers even without a moving part.
  shown_ = show;
  engine::RectTransform* place = animatablePlace_.get();
  if (!place) return;
  const VisualState& design = show ? designShow_ : designHide_;
  engine::Ref<engine::RectTransform> t(place);
  engine::Ref<GameplayBoostButton> self(this);
  const engine::Ease ease = show ? engine::Ease::OutBack : engine::Ease::InBack;
  engine::Sequence seq = engine::Tweens::Sequence();
  seq.Append(engine::Tweens::To([t] { return t ? t->anchoredPosition() : engine::Vector2(); },
                                [t](engine::Vector2 p) {
                                  if (t) t->SetAnchoredPosition(p);
                                },
                                design.position, designAnimationDuration_)
                 .SetEase(ease));
  // The turn is driven from angle_ and not from the transform's own angles, which could read 360
  // back as 0 and lose a full turn.
  seq.Join(engine::Tweens::To([self] { return self ? self->angle_ : 0.f; },
                              [self, t](float a) {
                                if (!self) return;
                                self->angle_ = a;
                                if (t) t->SetLocalEulerAngles({0, 0, a});
                              },
                              design.rotation, designAnimationDuration_)
               .SetEase(ease));
  seq.SetLink([t] { return static_cast<bool>(t); });
  showTween_.Replace(seq);
}

}  // namespace UI
