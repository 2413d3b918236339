/*
 * Runs a wheel whose winner is settled before it turns: Init rolls the prize and lays the widgets
 * round the circle with that prize first, so the spin only has to bring slot zero to the centre.
 * Choosing a way to pay leads through OnActivated to the Spin coroutine, which ends in
 * HandOverPrize. blockHide_ holds off Hide from the start of the spin until the handover.
 * spinning_ and prizeHandedOver_ let OnDestroy tell a spin cut short from one whose prize has
 * already been passed on.
 */
#include "ui/Modals/BoostRouletteModal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Math.h"
#include "engine/time/Time.h"
#include "engine/util/Random.h"
#include "foundation/Ease.h"

namespace UI::Modals {

using Data::Boosts::Roulette;

namespace {

// Eases in and out between the two values. The cubic is flat at both ends: t = 0.25 gives 0.156,
// 0.5 gives 0.5, and values outside 0 to 1 are clamped first, so a late frame cannot overshoot.
float SmoothStep(float from, float to, float t) {
  t = engine::Mathf::Clamp01(t);
  t = -2.f * t * t * t + 3.f * t * t;
  return to * t + from * (1.f - t);
}

}  // namespace

void BoostRouletteModal::Fields(engine::FieldVisitor& v) {
  Base::Fields(v);
  v("dailyTokenTimer", dailyTokenTimer_)("prizesPlace", prizesPlace_)("prizesCount", prizesCount_)(
      "wheel", wheel_)("wheelCenterAngle", wheelCenterAngle_)("spinLoopsCount", spinLoopsCount_)(
      "spinBackAngle", spinBackAngle_)("spinBackDuration", spinBackDuration_)("spinDuration", spinDuration_);
}

bool BoostRouletteModal::IsFreeAvailable() const {
  Data::Progress* progress = Data::Progress::IsInstanced() ? Data::Progress::Instance() : nullptr;
  return HasPrize() && progress && progress->GetBoostTokens(Data::BoostType::Roulette) > 0;
}

RoulettePrize* BoostRouletteModal::View(const Roulette::Prize* prize) const {
  const auto it = uiPrizes_.find(prize);
  return it == uiPrizes_.end() ? nullptr : it->second.get();
}

void BoostRouletteModal::SetWheelAngle(float degrees) {
  wheelAngle_ = degrees;
  if (wheel_) wheel_->SetLocalEulerAngles({0, 0, degrees});
}

void BoostRouletteModal::Init() {
  // The daily token of the wheel's type becomes a held token here; it joins with the daily token service.
  Base::Init();
  Roulette* roulette = Boost();
  std::vector<const Roulette::Prize*> shown;
  // The roll fills in resultPrize_, on which HasPrize and with it every way to pay depend.
  if (roulette) shown = roulette->RollInSubset(std::max(0, prizesCount_), resultPrize_);
  // A count of no slots still shows the rolled prize; a missing prize leaves its slot out.
  if (resultPrize_ && shown.empty()) shown.push_back(resultPrize_);
  // Dropped before the layout, so the remaining prizes share the whole circle evenly.
  std::erase(shown, nullptr);
  ShowPrizes(shown);
  SetWheelAngle(static_cast<float>(engine::Random::Range(-180, 180)));
  if (dailyTokenTimer_)
    if (Data::Progress* progress = Data::Progress::Instance()) {
      progress->OnDailyBoostNextTimeChanged.AddListener(
          this, [this](double next) { OnDailyBoostNextTimeChanged(next); });
      // Called once by hand, because the event reports only later changes and the timer needs its
      // state now.
      OnDailyBoostNextTimeChanged(progress->DailyBoostNextTime());
    }
}

void BoostRouletteModal::ShowPrizes(const std::vector<const Roulette::Prize*>& prizes) {
  // Set before any early return: Spin derives its sector size from this count even when no widget
  // could be found.
  shownCount_ = static_cast<int>(prizes.size());
  RoulettePrize* first =
      prizesPlace_ ? prizesPlace_->gameObject()->GetComponentInChildren<RoulettePrize>(true) : nullptr;
  if (!first) {
    if (shownCount_ > 0)
      engine::Log::Warning(
          "BoostRouletteModal: no prize widget under prizesPlace; the wheel shows no prizes");
    return;
  }
  if (prizes.empty()) {
    first->gameObject()->SetActive(false);
    return;
  }
  const float n = static_cast<float>(prizes.size());
  for (size_t i = 0; i < prizes.size(); ++i) {
    RoulettePrize* view = first;
    if (i > 0) {
      engine::GameObject* clone = engine::Instantiate(first->gameObject(), first->transform()->parent());
      view = clone ? clone->GetComponent<RoulettePrize>() : nullptr;
      if (!view) continue;
    }
    view->Init(prizes[i]);
    // Slots are spread evenly from the centre angle: with six prizes, slot 2 sits at 120 degrees
    // plus wheelCenterAngle_.
    view->transform()->SetLocalEulerAngles({0, 0, static_cast<float>(i) * 360.f / n + wheelCenterAngle_});
    // A prize shown twice is won at its first slot, the one the spin brings to the centre.
    uiPrizes_.emplace(prizes[i], view);
    prizeViews_.push_back(view);
  }
}

void BoostRouletteModal::OnDailyBoostNextTimeChanged(double next) {
  Common::Timer* timer = dailyTokenTimer_.get();
  Data::Progress* progress = Data::Progress::Instance();
  if (!timer || !progress) return;
  if (progress->GetBoostTokens(Data::BoostType::Roulette) > 0)
    timer->Stop();
  else
    timer->Run(next);
}

void BoostRouletteModal::OnActivated() {
  Base::OnActivated();
  // The spinning_ check keeps a second activation from starting another coroutine on the same
  // wheel.
  if (IsActivated() && !spinning_ && HasPrize()) {
    spinning_ = true;
    StartCoroutine(Spin());
  }
}

void BoostRouletteModal::Hide() {
  if (blockHide_) return;
  Base::Hide();
}

engine::Routine BoostRouletteModal::Spin() {
  blockHide_ = true;
  // The rolled prize is the first one shown.
  const int n = std::max(1, shownCount_);
  // The index of the slot to stop at, zero because the rolled prize holds the first slot.
  const float k = 0;
  float start = wheelAngle_;
  float target = start + spinBackAngle_;
  const float sector = 360.f / static_cast<float>(n);
  const float half = sector / 2;
  const float allowed = sector / 10;
  ticked_ = false;
  float t = 0;
  while (t < spinBackDuration_) {
    SetWheelAngle(engine::Mathf::Lerp(start, target, SmoothStep(0, 1, t / spinBackDuration_)));
    Tick(sector, half, allowed);
    co_await engine::NextFrame{};
    t += engine::Time::deltaTime();
  }
  // The same position on the circle, expressed between 180 and 540 degrees, so the picture does
  // not jump and the turn to the negative target always runs the same way. A target of -155
  // becomes Repeat(-335, 360) + 180 = 205.
  start = engine::Mathf::Repeat(target - 180, 360) + 180;
  SetWheelAngle(start);
  // Whole loops only: ten loops end at -3600 degrees, which leaves slot zero at wheelCenterAngle_.
  target = -360.f * (k / static_cast<float>(n) + static_cast<float>(spinLoopsCount_));
  t = 0;
  while (t < spinDuration_) {
    SetWheelAngle(engine::Mathf::Lerp(start, target, Common::Ease::EaseOut(t / spinDuration_)));
    Tick(sector, half, allowed);
    co_await engine::NextFrame{};
    t += engine::Time::deltaTime();
  }
  SetWheelAngle(target);

  // The prize shakes for a second, a sound at each crest.
  RoulettePrize* won = View(resultPrize_);
  engine::Transform* shaken = won ? (won->Icon() ? won->Icon()->transform() : won->transform()) : nullptr;
  engine::Ref<engine::Transform> shakenRef(shaken);
  float previous = 0;
  bool rising = true;
  t = 0;
  while (t < 1) {
    // Five full swings in the second, shrinking as t grows: the first crest, at t = 0.05, scales
    // the prize to 1.19.
    const float s = std::sin(10.f * std::numbers::pi_v<float> * t);
    const float scale = 1 + (1 - t) * 0.2f * s;
    if (shakenRef) shakenRef->SetLocalScale({scale, scale, scale});
    // Once per crest: the first frame that falls after rising.
    if (s > 0 && s < previous && rising) PlayBoostSounds(Boost()->OnPrizeShakingClips());
    rising = s >= previous;
    previous = s;
    co_await engine::NextFrame{};
    t += engine::Time::deltaTime();
  }
  if (shakenRef) shakenRef->SetLocalScale({1, 1, 1});
  HandOverPrize();
}

void BoostRouletteModal::Tick(float sector, float half, float allowed) {
  const float angle = wheelAngle_;
  // Rounding makes the number change halfway between slots: with sectors of 60 degrees, 85 gives 1
  // and 95 gives 2. One number sounds at most once in a row; ticked_ is needed because 0 is itself
  // a valid number.
  const int r = static_cast<int>(std::nearbyint(angle / sector));
  if (ticked_ && r == lastTicked_) return;
  const bool nearEdge =
      std::fmod(angle - half, sector) < allowed || std::fmod(angle + half, sector) < allowed;
  if (!nearEdge) return;
  PlayBoostSounds(Boost()->RollingClips());
  lastTicked_ = r;
  ticked_ = true;
}

void BoostRouletteModal::HandOverPrize() {
  if (prizeHandedOver_) return;
  // Set before the prize goes out, so that neither a repeated call nor OnDestroy can grant it
  // again.
  prizeHandedOver_ = true;
  Data::Boosts::Boost* prize = resultPrize_ ? resultPrize_->Boost() : nullptr;
  engine::Ref<Roulette> roulette(Boost());
  Gameplay::BoostsController::Interact(prize, ActivationCause());
  Common::UI::IModal* top = Common::UI::Modal<>::StackTop();
  // If no other dialog came up on top, there is nothing to wait for and the wheel is not reopened.
  if (top && top->Self() != this) {
    if (auto* dialog = dynamic_cast<IWonPrizeDialog*>(top->Self())) dialog->MarkWonPrize();
    // The listener lives in the prize dialog's own event, so it runs only while that dialog exists; a dialog
    // that goes with its scene, unclosed, does not bring the wheel back.
    top->OnHidden().AddListener([top, roulette] {
      if (roulette && top->IsHiding()) BoostRouletteModal::Show(roulette.get(), Common::Pledge::None);
    });
  }
  // Must be cleared before the Hide below, which would otherwise return at once and leave the
  // wheel open.
  blockHide_ = false;
  spinning_ = false;
  Hide();
}

void BoostRouletteModal::OnDestroy() {
  // Gone with its scene mid-spin: the wheel was paid for, so the rolled prize is granted as it is.
  if (spinning_ && !prizeHandedOver_ && resultPrize_ && resultPrize_->Boost() &&
      Gameplay::BoostsController::IsInstanced()) {
    prizeHandedOver_ = true;
    Gameplay::BoostsController::Instance()->Activate(resultPrize_->Boost(), ActivationCause(), false);
  }
  Base::OnDestroy();
}

}  // namespace UI::Modals
