// A slider with a label of its value ("3/10" with whole numbers, else a percentage) and an optional second
// slider in front that follows it: falls and small rises jump, larger rises glide at a set speed.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Common::UI {

class ProgressBar : public engine::Behaviour {
  MV_OBJECT(ProgressBar, engine::Behaviour, "Common.UI.ProgressBar")
 public:
  engine::Slider* Slider() const { return slider_.get(); }
  engine::Slider* FrontSlider() const { return frontSlider_.get(); }
  bool IsAnimating() const { return isAnimate_; }
  // For bars built in code: the references a file would set, given before the bar wakes.
  void SetReferences(engine::Text* info, engine::Slider* front, float minChangedValueAnimation,
                     float speedAnimation) {
    info_ = info;
    frontSlider_ = front;
    minChangedValueAnimation_ = minChangedValueAnimation;
    speedAnimation_ = speedAnimation;
  }

  // The label's text for a slider, as the bar writes it.
  static std::string LabelText(const engine::Slider& slider, int precision);

  // "info", "precision", "frontSlider", "minChangedValueAnimation", "speedAnimation".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void OnValueChanged(float value);
  void UpdateFront(float value);

  engine::Ref<engine::Text> info_;
  int precision_ = 0;
  engine::Ref<engine::Slider> slider_;
  engine::Ref<engine::Slider> frontSlider_;
  float minChangedValueAnimation_ = 0;
  float speedAnimation_ = 1;
  bool isAnimate_ = false;
};

}  // namespace Common::UI
