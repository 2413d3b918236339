/*
 * Turns a tap into a combo count, a factor, a payment and the visuals, in that order. The count
 * grows while taps keep coming and its position within the run decides the factor, which the
 * income controller applies as it pays. The swarm only shows the result, so a scene without one
 * still pays.
 */
#include "gameplay/MoneySoftAdder.h"

#include <cmath>

#include "engine/time/Time.h"
#include "foundation/NumberFormat.h"
#include "gameplay/GameplayView.h"
#include "gameplay/IncomeController.h"
#include "gameplay/Swarm.h"

namespace Gameplay {

void MoneySoftAdder::Awake() {
  if (!canvas_) canvas_ = gameObject()->GetComponentInParent<engine::Canvas>();
  if (GameplayView* view = view_.get())
    view->onTap().AddListener([this](engine::Vector2 p) { Add(p); }, this);
}

int MoneySoftAdder::Step(int comboCount) const {
  // A run length of zero or less would divide by zero: the combo then never wraps.
  return comboFinish_ > 0 ? comboCount % comboFinish_ : comboCount;
}

double MoneySoftAdder::RateOf(int comboCount) const {
  const bool doubled = Step(comboCount) >= comboStart_;
  // A multiplier that is not finite pays the plain rate.
  return doubled && std::isfinite(comboMultiplier_) ? comboMultiplier_ : 1.0;
}

bool MoneySoftAdder::StartsCombo(int comboCount) const { return Step(comboCount) == comboStart_; }

void MoneySoftAdder::Add(engine::Vector2 screenPosition) {
  const float now = static_cast<float>(engine::Time::timeSinceLevelLoad());
  // The initial -1000 makes the first tap of a scene start at 1.
  comboCount_ = now < lastAddTime_ + 1 ? comboCount_ + 1 : 1;
  lastAddTime_ = now;
  const double rate = RateOf(comboCount_);
  const bool doubled = Step(comboCount_) >= comboStart_;
  IncomeController* income = IncomeController::IsInstanced() ? IncomeController::Instance() : nullptr;
  const double amount = income ? income->ApplyIncrementIncome(rate) : 0;
  Swarm* swarm = Swarm::IsInstanced() ? Swarm::Instance() : nullptr;
  if (!swarm) return;
  Swarm::Description::Options o;
  o.positionScreen = screenPosition;
  o.amount = amount;
  o.labelShiftNormalized = {0, 0.05f};
  // The factor gets its own copy of the options, so its larger size does not carry over to the
  // money label.
  if (StartsCombo(comboCount_)) {
    Swarm::Description::Options label = o;
    label.labelEpicness = 1;
    label.labelAddSize = 50;
    swarm->SpawnLabel("x" + Common::NumberFormat::Current().Fixed(rate, 0), Swarm::Description(label));
  }
  o.labelEpicness = doubled ? 1.f : 0.f;
  swarm->Spawn(Common::Pledge::Soft, Swarm::Description(o));
}

void MoneySoftAdder::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("canvas", canvas_)("view", view_)("comboMultiplier", comboMultiplier_)("comboStart", comboStart_)(
      "comboFinish", comboFinish_);
}

}  // namespace Gameplay
