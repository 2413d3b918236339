// Pays taps on the tower: each tap adds the active income, and quick successive taps (less than a second
// apart) build a combo that pays `comboMultiplier` times for part of each run of `comboFinish` taps (with
// the defaults taps 10 to 14 of every 15). Each tap flies its money to the header; the tap that starts the
// doubled part shows the factor. The combo lives in memory and restarts with each scene load.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"

namespace Gameplay {

class GameplayView;

class MoneySoftAdder : public engine::Behaviour {
  MV_OBJECT(MoneySoftAdder, engine::Behaviour, "Gameplay.MoneySoftAdder")
 public:
  // One tap at a screen position (pixels).
  void Add(engine::Vector2 screenPosition);
  // The factor tap number `comboCount` of a run pays, and whether it is the one that starts the doubled part.
  double RateOf(int comboCount) const;
  bool StartsCombo(int comboCount) const;
  int ComboCount() const { return comboCount_; }

  // "canvas", "view" (the touch surface whose taps it pays), "comboMultiplier", "comboStart", "comboFinish".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  int Step(int comboCount) const;

  engine::Ref<engine::Canvas> canvas_;
  engine::Ref<GameplayView> view_;
  double comboMultiplier_ = 2;
  int comboStart_ = 10;
  int comboFinish_ = 15;
  int comboCount_ = 0;
  float lastAddTime_ = -1000;
};

}  // namespace Gameplay
