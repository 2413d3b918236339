// A progress bar cut into segments at given fractions (serifs), with gaps of `serifWidth` between them:
// one slider per segment, each filling over its own part of 0..1, and the value as a percentage.
#pragma once
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBehaviour.h"

namespace UI {

class SeparatedProgressBar : public engine::UIBehaviour {
  MV_OBJECT(SeparatedProgressBar, engine::UIBehaviour, "UI.SeparatedProgressBar")
 public:
  // Fractions of the bar where one segment ends and the next starts. They are taken in ascending order
  // and within 0..1 whatever order they come in; numbers that are no fractions are left out.
  void Init(std::vector<float> serifs);
  float Value() const { return value_; }
  void SetValue(float value);
  const std::vector<float>& Serifs() const { return serifs_; }

  // "slidersPlace", "serifWidth", "valueText", "sliders" (the segments; else the sliders under the place),
  // "value".
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<engine::RectTransform> slidersPlace_;
  float serifWidth_ = 2;
  engine::Ref<engine::Text> valueText_;
  std::vector<engine::Ref<engine::Slider>> sliders_;
  std::vector<float> serifs_;
  float value_ = 0;
};

}  // namespace UI
