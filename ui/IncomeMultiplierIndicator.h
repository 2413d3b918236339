// The multiplier of a running income-rate boost over the HUD: "×2" popping in with a filling ring, an effect
// and a slow sway while the boost runs, coloured by the rate, with the countdown to the last queued boost's
// end; it sways back and empties when no income-rate boost runs.
#pragma once
#include <map>
#include <vector>

#include "data/Boosts/IncomeRate.h"
#include "data/Progress.h"
#include "engine/render/Gradient.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/CachedTween.h"
#include "foundation/FloatRange.h"
#include "foundation/InitFramework.h"
#include "foundation/Timer.h"

namespace UI {

class IncomeMultiplierIndicator : public engine::Behaviour, public Common::IDependOnInit<Data::Progress> {
  MV_OBJECT(IncomeMultiplierIndicator, engine::Behaviour, "UI.IncomeMultiplierIndicator")
 public:
  static constexpr float titleShare = 0.381966f;  // of showDuration: the title's pop
  static constexpr float swayAngle = 3, swayScale = 1.1f, swayAngleTime = 1, swayScaleTime = 1.618034f;

  void OnTemporalBoostsChanged(const std::vector<Data::Progress::TemporalBoostInfo>& boosts);
  void Show(const Data::Boosts::IncomeRate* boost);
  // The hiding look, played over hideDuration, or at once when `immediately`.
  void Finish(bool immediately = false);
  void Colorize(float rate);

  bool IsShown() const { return shown_; }
  engine::GameObject* ExternalFx() const { return externalFxInstance_.get(); }

  // "showDuration", "hideDuration", "baseUI", "titlePlace", "title", "fill", "fx", "activeUI", "timer",
  // "colorScale", "colorScaleRange", "colorizables", "externalFxPlace", "externalFxTemplate".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;

 private:
  void StopSway();
  void SetBaseAngle(float a);

  float showDuration_ = 1, hideDuration_ = 0.5f;
  engine::Ref<engine::RectTransform> baseUI_, titlePlace_;
  engine::Ref<engine::Text> title_;
  engine::Ref<engine::Image> fill_;
  engine::Ref<engine::ParticleSystem> fx_;
  std::vector<engine::Ref<engine::GameObject>> activeUI_;
  engine::Ref<Common::Timer> timer_;
  engine::Gradient colorScale_;
  Common::FloatRange colorScaleRange_{1, 5};
  std::vector<engine::Ref<engine::Graphic>> colorizables_;
  engine::Ref<engine::RectTransform> externalFxPlace_;
  engine::Ref<engine::GameObject> externalFxTemplate_;

  engine::Ref<engine::GameObject> externalFxInstance_;
  std::map<engine::Graphic*, std::pair<engine::Ref<engine::Graphic>, engine::Color>> initialColors_;
  Common::CachedTween showTween_, hideTween_;
  engine::Tween swayAngle_, swayScale_;
  float baseAngle_ = 0;
  bool subscribed_ = false;
  bool shown_ = false;
};

}  // namespace UI
