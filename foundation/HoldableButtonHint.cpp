#include "foundation/HoldableButtonHint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "foundation/MessageModal.h"

namespace Common::UI {

namespace {
float& SharedRelaxRatio() {
  static float ratio = 1;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { ratio = 1; });
    return true;
  }();
  (void)registered;
  return ratio;
}
}  // namespace

float HoldableButtonHint::RelaxRatio() { return SharedRelaxRatio(); }
void HoldableButtonHint::SetRelaxRatio(float ratio) { SharedRelaxRatio() = std::max(relaxRatioFloor, ratio); }

void HoldableButtonHint::Start() {
  if (HoldableButton* button = GetComponent<HoldableButton>())
    button->OnHold.AddListener(this, [this](bool holding) { OnHold(holding); });
}

void HoldableButtonHint::OnHold(bool holding) {
  if (holding) {
    pressed_ = true;
    return;
  }
  // A button that turns Disabled as money runs out, or Normal as it comes back, was not tapped.
  if (!pressed_) return;
  pressed_ = false;
  tapsCount_ += 1;
  if (tapsCount_ > static_cast<float>(tapsThreshold_)) {
    tapsCount_ = 0;
    SetRelaxRatio(RelaxRatio() * relaxRatioStep);
    OnOvertapped();
  }
  if (!IsRelaxing() && isActiveAndEnabled() && std::fabs(tapsCount_) > 0.5f)
    relaxRoutine_ = StartCoroutine(Relax());
}

void HoldableButtonHint::OnOvertapped() { ::UI::Modals::MessageModal::Show(messageTitle, ""); }

engine::Routine HoldableButtonHint::Relax() {
  const float relax = relaxDuration_ * RelaxRatio();
  while (std::fabs(tapsCount_) > 0.5f) {
    const float sign = tapsCount_ > 0 ? 1.f : -1.f;
    const float step = relax > 0 ? engine::Time::deltaTime() * static_cast<float>(tapsThreshold_) / relax
                                 : std::fabs(tapsCount_);
    // Down to zero and no further: a step larger than the count would swing it past zero for ever.
    tapsCount_ = std::fabs(tapsCount_) <= step ? 0.f : tapsCount_ - sign * step;
    if (std::fabs(tapsCount_) <= 0.5f) break;
    co_await engine::NextFrame{};
  }
}

void HoldableButtonHint::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("relaxDuration", relaxDuration_)("tapsThreshold", tapsThreshold_);
}

}  // namespace Common::UI
