/*
 * Keeps one deadline on the synced clock, nextTeaseTime_, that ends either a show or a rest; which
 * one it is depends on the last call to Tease. The group reads the deadline to decide when to
 * switch, and the countdown runs to it.
 */
#include "ui/BoostTeaser.h"

#include "data/SyncTime.h"
#include "ui/BoostTeaserGroup.h"

namespace UI {

void BoostTeaser::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("showDuration", showDuration_)("hideDuration", hideDuration_)("timer", timer_);
}

void BoostTeaser::Awake() {
  // The button must be taken before Register, which reads it to subscribe and to get the starting
  // state.
  button_ = gameObject()->GetComponent<GameplayBoostButton>();
  for (engine::Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* group = t->gameObject()->GetComponent<BoostTeaserGroup>()) {
      group_ = group;
      group->Register(this);
      break;
    }
}

bool BoostTeaser::CanChangeTeasing() const { return nextTeaseTime_ < Data::SyncTime::SyncedTime(); }

double BoostTeaser::TeasingChangeDuration() const { return nextTeaseTime_ - Data::SyncTime::SyncedTime(); }

void BoostTeaser::SetTeasingChangeDuration(double seconds) {
  nextTeaseTime_ = Data::SyncTime::SyncedTime() + seconds;
}

void BoostTeaser::Tease(bool show, bool changeTeaseTime) {
  if (show) {
    // The deadline is moved before the timer reads it. At synced time 1000 a 30-second show ends
    // at 1030; without changeTeaseTime the timer runs to the old deadline.
    if (changeTeaseTime) SetTeasingChangeDuration(showDuration_);
    if (button_) button_->Show(true);
    if (timer_) timer_->Run(nextTeaseTime_);
  } else {
    if (changeTeaseTime) SetTeasingChangeDuration(hideDuration_);
    if (timer_) timer_->Stop();
    if (button_) button_->Show(false);
  }
}

}  // namespace UI
