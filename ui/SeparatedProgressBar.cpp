/*
 * Splits a bar into sliders that each cover a neighbouring part of 0..1. Init cleans the cut
 * points, reuses or clones one slider per segment and places it by its anchors. SetValue gives
 * every slider the same overall value, and each slider's own range decides how much of it is
 * filled.
 */
#include "ui/SeparatedProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/io/Log.h"
#include "foundation/NumberFormat.h"
#include "foundation/SmallExtensions.h"

namespace UI {

void SeparatedProgressBar::Init(std::vector<float> serifs) {
  serifs.erase(std::remove_if(serifs.begin(), serifs.end(), [](float s) { return !std::isfinite(s); }),
               serifs.end());
  for (float& s : serifs) s = std::clamp(s, 0.f, 1.f);
  std::sort(serifs.begin(), serifs.end());
  serifs_ = serifs;
  if (!slidersPlace_) return;
  const int n = static_cast<int>(serifs.size());
  // n cuts make n + 1 segments: {0.5, 0.2} is sorted and gives 0..0.2, 0.2..0.5 and 0.5..1.
  for (int i = 0; i <= n; ++i) {
    engine::Slider* slider = Common::ExtensionsComponent::GetChildOrClone(slidersPlace_.get(), i, sliders_);
    if (!slider) {
      engine::Log::Warning("SeparatedProgressBar: no slider under " + gameObject()->name() + " to split");
      return;
    }
    const float min = i == 0 ? 0.f : serifs[static_cast<size_t>(i - 1)];
    const float max = i == n ? 1.f : serifs[static_cast<size_t>(i)];
    slider->gameObject()->SetActive(true);
    slider->SetMinValue(min);
    slider->SetMaxValue(max);
    if (auto* rt = dynamic_cast<engine::RectTransform*>(slider->transform())) {
      rt->SetAnchorMin({min, 0});
      rt->SetAnchorMax({max, 1});
      // Each side of a cut gives up half the gap, 1 and 1 for a width of 2; the bar's outer ends
      // keep their full length.
      rt->SetOffsetMin({i == 0 ? 0.f : serifWidth_ / 2, 0});
      rt->SetOffsetMax({i == n ? 0.f : -serifWidth_ / 2, 0});
    }
  }
  // Segments of an earlier, longer split stay out of sight.
  for (size_t i = static_cast<size_t>(n) + 1; i < sliders_.size(); ++i)
    if (sliders_[i]) sliders_[i]->gameObject()->SetActive(false);
  // The ranges have just changed, so the stored value is sent to the sliders again.
  SetValue(value_);
}

void SeparatedProgressBar::SetValue(float value) {
  // NaN or infinity counts as 0.
  value_ = std::isfinite(value) ? value : 0.f;
  for (auto& slider : sliders_)
    if (slider) slider->SetValue(value_);
  if (valueText_) valueText_->SetText(Common::NumberFormat::Current().Percent(value_, 1));
}

void SeparatedProgressBar::Fields(engine::FieldVisitor& v) {
  engine::UIBehaviour::Fields(v);
  v("slidersPlace", slidersPlace_)("serifWidth", serifWidth_)("valueText", valueText_)("sliders", sliders_)(
      "value", value_);
}

}  // namespace UI
