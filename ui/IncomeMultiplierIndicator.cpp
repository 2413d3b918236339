/*
 * Shows and hides the income multiplier as the list of temporal boosts changes. Start puts the
 * widget at rest and subscribes once Progress is ready; a change of the list then ends in either
 * Show or Finish. Those two mirror each other: each kills the other's tween before building its
 * own, and shown_ keeps a repeated Show from replaying the entrance. The entrance's closing
 * callback starts the sway; Finish stops it and restores the colours that Colorize has stored.
 */
#include "ui/IncomeMultiplierIndicator.h"

#include <algorithm>
#include <cstdio>

#include "engine/time/Tween.h"
#include "foundation/EaseSpline.h"
#include "gameplay/BoostsController.h"

namespace UI {

using Data::Progress;

void IncomeMultiplierIndicator::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("showDuration", showDuration_)("hideDuration", hideDuration_)("baseUI", baseUI_)(
      "titlePlace", titlePlace_)("title", title_)("fill", fill_)("fx", fx_)("activeUI", activeUI_)(
      "timer", timer_)("colorScale", colorScale_)("colorScaleRange", colorScaleRange_)(
      "colorizables", colorizables_)("externalFxPlace", externalFxPlace_)("externalFxTemplate",
                                                                          externalFxTemplate_);
}

void IncomeMultiplierIndicator::Start() {
  // The scene may hold the widget in its full look, so it is brought to the hidden one before any
  // boost data arrives.
  Finish(true);
  Common::InitFramework::AfterInit<Progress>(this, [this] {
    Progress* progress = Progress::Instance();
    // Keeps a repeated run of this callback from adding a second listener.
    if (!subscribed_) {
      subscribed_ = true;
      progress->OnTemporalBoostsChanged.AddListener(
          this, [this](const std::vector<Progress::TemporalBoostInfo>& boosts) {
            OnTemporalBoostsChanged(boosts);
          });
    }
    // A boost that already runs (a restart, a reloaded scene) shows at once.
    OnTemporalBoostsChanged(progress->TemporalBoosts());
  });
}

void IncomeMultiplierIndicator::OnTemporalBoostsChanged(
    const std::vector<Progress::TemporalBoostInfo>& boosts) {
  const auto active = Progress::TemporalBoostInfo::GetActive(Data::BoostType::IncomeRate, boosts);
  Data::Boosts::IncomeRate* boost = nullptr;
  // The first active boost supplies the rate. If the controller is not there or does not know the
  // name, the indicator hides as if nothing ran.
  if (!active.empty() && Gameplay::BoostsController::IsInstanced() &&
      Gameplay::BoostsController::Instance()->TryGet(active.front().name, boost)) {
    Show(boost);
    // The countdown covers queued boosts too: income-rate entries expiring at 100 and 160 run the
    // timer to 160, while other boost types are ignored.
    double latest = -1;
    for (const auto& b : boosts)
      if (b.type == Data::BoostType::IncomeRate) latest = std::max(latest, b.expireTime);
    if (timer_) timer_->Run(latest);
    return;
  }
  Finish();
  if (timer_) timer_->Stop();
}

void IncomeMultiplierIndicator::Colorize(float rate) {
  // Places the rate within the range as a share: with the default range of 1 to 5, a rate of 3
  // gives (3 - 1) / (5 - 1) = 0.5, the middle of the gradient.
  const float t = colorScaleRange_.InverseLerp(rate);
  for (const auto& g : colorizables_) {
    if (!g) continue;
    // try_emplace keeps the first entry, so a second rate cannot overwrite the original colour
    // with an already tinted one. The Ref stored beside the raw key tells later whether the
    // graphic still exists.
    initialColors_.try_emplace(g.get(), g, g->color());
    g->SetColor(colorScale_.Evaluate(t));
  }
}

void IncomeMultiplierIndicator::SetBaseAngle(float a) {
  // The angle is kept as a plain value because the tweens start from it; angles read from the
  // transform may come back wrapped, such as 359 for -1.
  baseAngle_ = a;
  if (baseUI_) baseUI_->SetLocalEulerAngles({0, 0, a});
}

// Both loops run without end, so they must be killed before another tween moves the same angle and
// scale.
void IncomeMultiplierIndicator::StopSway() {
  swayAngle_.Kill();
  swayScale_.Kill();
}

void IncomeMultiplierIndicator::Show(const Data::Boosts::IncomeRate* boost) {
  if (!boost) return;
  char rate[32];
  // %g drops trailing zeros: 2 is shown as "×2" and 1.5 as "×1.5".
  std::snprintf(rate, sizeof rate, "%g", static_cast<double>(boost->Rate()));
  if (title_) title_->SetText(std::string("\u00d7") + rate);
  Colorize(boost->Rate());
  // Text and colour are refreshed above this check, so a new rate during a running boost is seen
  // without the entrance playing again.
  if (shown_) return;
  shown_ = true;
  // A hide still under way would end by switching off activeUI_ and destroying the effect that
  // this entrance needs.
  hideTween_.cache().Kill();
  engine::Ref<IncomeMultiplierIndicator> self(this);
  engine::Ref<engine::RectTransform> title(titlePlace_.get()), base(baseUI_.get());
  engine::Ref<engine::Image> fill(fill_.get());
  engine::Ref<engine::ParticleSystem> fx(fx_.get());
  auto scaleOf = [](engine::Ref<engine::RectTransform> t) {
    return [t] { return t ? t->localScale() : engine::Vector3(); };
  };
  auto setScaleOf = [](engine::Ref<engine::RectTransform> t) {
    return [t](engine::Vector3 s) {
      if (t) t->SetLocalScale(s);
    };
  };
  engine::Sequence seq = engine::Tweens::Sequence();
  if (title) title->SetLocalScale({0, 0, 0});
  // The title and the ring start together but end apart: with showDuration_ at 1, the title has
  // popped after about 0.38 while the ring fills until 1.
  seq.Append(engine::Tweens::To(scaleOf(title), setScaleOf(title), engine::Vector3(1, 1, 1),
                                showDuration_ * titleShare)
                 .SetEase(engine::Ease::OutBack));
  if (fill) fill->SetFillAmount(0);
  seq.Join(engine::Tweens::To([fill] { return fill ? fill->fillAmount() : 0.f; },
                              [fill](float f) {
                                if (fill) fill->SetFillAmount(f);
                              },
                              1.f, showDuration_));
  if (fx) fx->Stop(true);
  // Waits until the ring is full, then plays the effect and starts the sway.
  seq.InsertCallback(showDuration_, [self, fx, base] {
    if (fx) fx->Play(true);
    if (!self || !base) return;
    // The sway loops for as long as the multiplier shows; it runs beside the sequence, which has ended.
    const engine::EaseFunction sine = Common::EaseSpline::SineLoop.AsEase();
    // The turn takes 1 and the scaling about 1.62 per loop, so the two drift in and out of step.
    // Both are held in members so that StopSway can reach them.
    self->swayAngle_ = engine::Tweens::To([self] { return self ? self->baseAngle_ : 0.f; },
                                          [self](float a) {
                                            if (self) self->SetBaseAngle(a);
                                          },
                                          swayAngle, swayAngleTime)
                           .SetEase(sine)
                           .SetLoops(-1)
                           .SetLink([base] { return static_cast<bool>(base); });
    self->swayScale_ = engine::Tweens::To([base] { return base ? base->localScale() : engine::Vector3(); },
                                          [base](engine::Vector3 s) {
                                            if (base) base->SetLocalScale(s);
                                          },
                                          engine::Vector3(swayScale, swayScale, 1), swayScaleTime)
                           .SetEase(sine)
                           .SetLoops(-1)
                           .SetLink([base] { return static_cast<bool>(base); });
  });
  seq.SetLink([self] { return static_cast<bool>(self); });
  showTween_.Replace(seq);
  for (const auto& o : activeUI_)
    if (o) o->SetActive(true);
  // An instance left over from a hide that was cut short is used again, not doubled.
  if (externalFxPlace_ && externalFxTemplate_ && !externalFxInstance_)
    externalFxInstance_ = engine::Instantiate(externalFxTemplate_.get(), externalFxPlace_.get());
}

void IncomeMultiplierIndicator::Finish(bool immediately) {
  shown_ = false;
  // Without this, an unfinished entrance could still reach its callback and start the sway on a
  // hidden indicator.
  showTween_.cache().Kill();
  showTween_.Forget();
  StopSway();
  engine::Ref<IncomeMultiplierIndicator> self(this);
  engine::Ref<engine::RectTransform> title(titlePlace_.get()), base(baseUI_.get());
  engine::Ref<engine::Image> fill(fill_.get());
  // Ends emission but lets the particles already in flight live out their time.
  if (fx_) fx_->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
  // The four tweens run side by side over hideDuration_ and start from the current values, so a
  // half-played entrance folds back without a jump.
  engine::Sequence seq = engine::Tweens::Sequence();
  seq.Append(engine::Tweens::To([fill] { return fill ? fill->fillAmount() : 0.f; },
                                [fill](float f) {
                                  if (fill) fill->SetFillAmount(f);
                                },
                                0.f, hideDuration_));
  seq.Join(engine::Tweens::To([title] { return title ? title->localScale() : engine::Vector3(); },
                              [title](engine::Vector3 s) {
                                if (title) title->SetLocalScale(s);
                              },
                              engine::Vector3(0, 0, 0), hideDuration_)
               .SetEase(engine::Ease::InBack));
  seq.Join(engine::Tweens::To([self] { return self ? self->baseAngle_ : 0.f; },
                              [self](float a) {
                                if (self) self->SetBaseAngle(a);
                              },
                              0.f, hideDuration_)
               .SetEase(engine::Ease::OutQuad));
  seq.Join(engine::Tweens::To([base] { return base ? base->localScale() : engine::Vector3(); },
                              [base](engine::Vector3 s) {
                                if (base) base->SetLocalScale(s);
                              },
                              engine::Vector3(1, 1, 1), hideDuration_)
               .SetEase(engine::Ease::OutQuad));
  // The clean-up waits for the end of the animation, as switching off the objects or the tint
  // earlier would cut the hiding look short.
  seq.AppendCallback([self] {
    if (!self) return;
    for (const auto& o : self->activeUI_)
      if (o) o->SetActive(false);
    if (self->externalFxInstance_) engine::Destroy(self->externalFxInstance_.get());
    self->externalFxInstance_ = nullptr;
    for (auto& [key, saved] : self->initialColors_)
      if (saved.first) saved.first->SetColor(saved.second);
    // Emptied so that the next boost records the colours afresh.
    self->initialColors_.clear();
  });
  seq.SetLink([self] { return static_cast<bool>(self); });
  engine::Sequence held = hideTween_.Replace(seq);
  // Jumps straight to the end values, with the ring and title at 0 and the base upright at scale
  // 1.
  if (immediately) held.Complete();
}

}  // namespace UI
