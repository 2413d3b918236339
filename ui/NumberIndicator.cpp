/*
 * Steps a displayed number towards its target in a coroutine, one step per frame. While a count
 * runs, SetTargetAmount only stores the new target, and the loop reads it afresh on its next pass.
 * Two flags carry a count across a disable: OnDisable turns a running count into an interrupted
 * one, and OnEnable starts it again from the amount reached.
 */
#include "ui/NumberIndicator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/time/Time.h"
#include "foundation/Extensions.h"

namespace UI {

void NumberIndicator::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("text", text_);
}

double NumberIndicator::Chase(double current, double target, double dt) {
  // The share is capped at the whole gap: a frame of 0.1 s or longer lands on the target.
  const double share = std::clamp(dt * speed, 0.0, 1.0);
  // From 0 towards 100 with frames of 0.02 s the share is 0.2: the first frame gives 20, the
  // second 36.
  return current + (target - current) * share;
}

std::string NumberIndicator::Format(double amount) const {
  if (UseExpScale()) return Common::Extensions::ToPostfixNotation(amount, true);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.0f", amount);
  return buffer;
}

void NumberIndicator::SetCurrentAmount(double amount) {
  currentAmount_ = amount;
  targetAmount_ = amount;
}

void NumberIndicator::SetTargetAmount(double amount) {
  targetAmount_ = amount;
  if (!counting_) StartChange();
}

void NumberIndicator::StartChange() {
  if (!isActiveAndEnabled()) {
    interrupted_ = true;
    return;
  }
  counting_ = true;
  StartCoroutine(Change());
}

bool NumberIndicator::Near() const {
  // Infinity or NaN would never come within the tolerance, so the loop ends at once instead of
  // running forever.
  if (!std::isfinite(currentAmount_) || !std::isfinite(targetAmount_)) return true;
  // The 1 added on both sides keeps a target of 0 from dividing by zero. With a target of 4095 the
  // count stops at 4094, where the difference is exactly 1/4096.
  if (UseExpScale()) return std::fabs(1 - (currentAmount_ + 1) / (targetAmount_ + 1)) <= expScaleTolerance;
  return std::fabs(currentAmount_ - targetAmount_) <= 1;
}

engine::Routine NumberIndicator::Change() {
  if (text_) {
    while (!Near()) {
      currentAmount_ = Chase(currentAmount_, targetAmount_, engine::Time::deltaTime());
      text_->SetText(Format(currentAmount_));
      co_await engine::NextFrame{};
    }
    text_->SetText(Format(targetAmount_));
    onChanged_.Invoke();
    currentAmount_ = targetAmount_;
  }
  counting_ = false;
}

void NumberIndicator::OnEnable() {
  if (!interrupted_) return;
  interrupted_ = false;
  StartChange();
}

// A count stopped with its object picks up where it was when the object comes back.
void NumberIndicator::OnDisable() {
  if (counting_) interrupted_ = true;
  counting_ = false;
}

}  // namespace UI
