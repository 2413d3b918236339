/*
 * Keeps a label and a second slider in step with the main slider on the same object. Awake copies
 * the main slider's settings to the front one and subscribes to changes. A change rewrites the
 * label and lets UpdateFront choose between a jump and a glide; isAnimate_ hands the glide to
 * Update, which runs it frame by frame.
 */
#include "foundation/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Time.h"
#include "foundation/NumberFormat.h"

namespace Common::UI {

std::string ProgressBar::LabelText(const engine::Slider& slider, int precision) {
  if (slider.wholeNumbers())
    return NumberFormat::Current().Integer(static_cast<int64_t>(std::lround(slider.value()))) + "/" +
           NumberFormat::Current().Integer(static_cast<int64_t>(std::lround(slider.maxValue())));
  return NumberFormat::Current().Percent(slider.normalizedValue(), std::clamp(precision, 0, 15));
}

void ProgressBar::Awake() {
  slider_ = GetComponent<engine::Slider>();
  engine::Slider* main = slider_.get();
  if (!main) {
    engine::Log::Warning(gameObject()->name() + " has a ProgressBar without a Slider");
    return;
  }
  if (info_) main->onValueChanged().AddListener([this](float v) { OnValueChanged(v); }, this);
  if (engine::Slider* front = frontSlider_.get()) {
    // The range is copied before the value, so the value is set against the limits it belongs to,
    // and without notifying listeners.
    front->SetMinValue(main->minValue());
    front->SetMaxValue(main->maxValue());
    front->SetWholeNumbers(main->wholeNumbers());
    front->SetValueWithoutNotify(main->value());
  }
}

void ProgressBar::OnValueChanged(float value) {
  if (engine::Slider* main = slider_.get(); main && info_) info_->SetText(LabelText(*main, precision_));
  if (frontSlider_) UpdateFront(value);
}

void ProgressBar::UpdateFront(float value) {
  engine::Slider* front = frontSlider_.get();
  const float max = front->maxValue();
  // A zero maximum has no scale to measure a rise by: the front just follows.
  const float rise = max != 0 ? (value - front->value()) / max : -1.f;
  // With a maximum of 10, going from 2 to 5 is a rise of 0.3, which glides if the threshold is
  // 0.1; going from 5 to 2 gives -0.3 and jumps. The negated test sends NaN to the jump as well.
  // During a glide nothing jumps: Update heads for the main slider's latest value, even if that
  // has fallen.
  if (!(rise >= minChangedValueAnimation_)) {
    if (!isAnimate_) front->SetValue(value);
  } else {
    isAnimate_ = true;
  }
}

void ProgressBar::Update() {
  if (!isAnimate_) return;
  engine::Slider* main = slider_.get();
  engine::Slider* front = frontSlider_.get();
  if (!main || !front) {
    isAnimate_ = false;
    return;
  }
  const float gap = main->value() - front->value();
  const float range = front->maxValue() - front->minValue();
  // Gaps of up to 1/4096 count as arrived; written as a negation so that a NaN gap also ends the
  // glide.
  if (!(std::fabs(gap) > 1.f / 4096)) {
    isAnimate_ = false;
    return;
  }
  // An empty range or a broken speed would never arrive: the front takes the value at once.
  if (!(range > 0) || !std::isfinite(speedAnimation_)) {
    front->SetValue(main->value());
    isAnimate_ = false;
    return;
  }
  // Frame time is capped at 0.1 s so a long stall cannot cause a leap. At speed 1, range 10 and a
  // 0.02 s frame the step is 0.002; the clamp below prevents overshooting.
  const float step = std::min(0.1f, engine::Time::deltaTime()) * speedAnimation_ / range;
  front->SetValue(front->value() + std::clamp(gap, -step, step));
}

void ProgressBar::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("info", info_)("precision", precision_)("frontSlider", frontSlider_)(
      "minChangedValueAnimation", minChangedValueAnimation_)("speedAnimation", speedAnimation_);
}

}  // namespace Common::UI
