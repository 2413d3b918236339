// Marks a HUD boost button as teased: its group shows it for `showDuration` seconds of the synced clock,
// then rests it for `hideDuration`, and shows one teased button at a time. The timer counts the show down.
#pragma once
#include "engine/core/Behaviour.h"
#include "foundation/Timer.h"
#include "ui/GameplayBoostButton.h"

namespace UI {

class BoostTeaserGroup;

class BoostTeaser : public engine::Behaviour {
  MV_OBJECT(BoostTeaser, engine::Behaviour, "UI.BoostTeaser")
 public:
  // Shows or hides the button; with changeTeaseTime the show or rest period starts now.
  void Tease(bool show, bool changeTeaseTime);

  GameplayBoostButton* Button() const { return button_.get(); }
  BoostTeaserGroup* Group() const { return group_.get(); }
  bool CanChangeTeasing() const;
  // Seconds until the current show or rest ends (negative once it has).
  double TeasingChangeDuration() const;
  void SetTeasingChangeDuration(double seconds);
  double NextTeaseTime() const { return nextTeaseTime_; }
  float ShowDuration() const { return showDuration_; }
  float HideDuration() const { return hideDuration_; }

  // "showDuration", "hideDuration", "timer".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  // Takes the button of its object and registers with the nearest group among its parents.
  void Awake() override;

 private:
  float showDuration_ = 30;
  float hideDuration_ = 60;
  engine::Ref<Common::Timer> timer_;
  engine::Ref<GameplayBoostButton> button_;
  engine::Ref<BoostTeaserGroup> group_;
  double nextTeaseTime_ = 0;
};

}  // namespace UI
