/*
 * Rotates teased buttons through one shared slot, currentTeaser_. Teasers register themselves, and
 * their buttons' activatable events keep teasable_ up to date. CheckTeasing is the central step:
 * it ends an expired show, fills an empty slot with the first eligible teaser and schedules its
 * own next run. Show and rest deadlines use the synced clock, while the predelay and the recheck
 * bookkeeping use unscaled time.
 */
#include "ui/BoostTeaserGroup.h"

#include <algorithm>

#include "data/Progress.h"
#include "engine/time/Time.h"

namespace UI {

namespace {
constexpr const char* kCheckKey = "BoostTeaserGroup.CheckTeasing";

// Keeps the order and leaves out references that are empty, so callers can use the pointers
// without testing them.
template <class T> std::vector<T*> Live(const std::vector<engine::Ref<T>>& refs) {
  std::vector<T*> out;
  for (const auto& r : refs)
    if (r) out.push_back(r.get());
  return out;
}
}  // namespace

void BoostTeaserGroup::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("predelay", predelay_);
}

std::vector<BoostTeaser*> BoostTeaserGroup::Teasers() const { return Live(teasers_); }
std::vector<BoostTeaser*> BoostTeaserGroup::Teasable() const { return Live(teasable_); }

double BoostTeaserGroup::TeasingAllowDuration() const { return predelay_ - engine::Time::unscaledTime(); }

double BoostTeaserGroup::RecheckDelayLeft() const {
  return recheckTime_ + recheckDelay_ - engine::Time::unscaledTime();
}

void BoostTeaserGroup::Register(BoostTeaser* teaser) {
  if (!teaser) return;
  teasers_.emplace_back(teaser);
  GameplayBoostButton* button = teaser->Button();
  // A teaser without a button stays registered but is not made teasable here.
  if (!button) return;
  engine::Ref<BoostTeaser> t(teaser);
  button->OnActivatable.AddListener(teaser, [this, t](bool activatable) {
    if (t) SetTeasable(t.get(), activatable);
  });
  // The event reports later changes, so the present state is applied by hand.
  SetTeasable(teaser, button->IsActivatable());
}

void BoostTeaserGroup::SetTeasable(BoostTeaser* teaser, bool isTeasable) {
  auto it = std::find_if(teasable_.begin(), teasable_.end(),
                         [teaser](const engine::Ref<BoostTeaser>& r) { return r.get() == teaser; });
  if (isTeasable && it == teasable_.end()) teasable_.emplace_back(teaser);
  if (!isTeasable && it != teasable_.end()) teasable_.erase(it);
  // The teaser is hidden and gives up the slot, but its deadline stays. If its show was to end at
  // 1030 and it becomes unusable at 1010, it cannot be picked again until after 1030, even if it
  // is usable at 1015.
  Tease(teaser, false, false);
  CheckTeasing();
}

void BoostTeaserGroup::Tease(BoostTeaser* teaser, bool show, bool cooldownLogic) {
  if (!teaser) return;
  if (show) {
    // The current teaser is hidden before the slot is taken over, which keeps at most one in it.
    // The nested call passes show as false, so it goes no deeper.
    if (BoostTeaser* current = currentTeaser_.get(); current && current != teaser)
      Tease(current, false, cooldownLogic);
    currentTeaser_ = teaser;
    teaser->Tease(true, cooldownLogic);
  } else {
    teaser->Tease(false, cooldownLogic);
    if (currentTeaser_.get() == teaser) currentTeaser_ = nullptr;
  }
}

void BoostTeaserGroup::OnEnable() {
  // Enabling the object again must not add a second OnBoosted listener.
  if (started_) return;
  started_ = true;
  Common::InitFramework::AfterInit<Gameplay::BoostsController>(
      this,
      [this] {
        Gameplay::BoostsController::Instance()->OnBoosted.AddListener(
            this, [this](Data::Boosts::Boost* boost) { OnBoosted(boost); });
        CheckTeasing();
      },
      true);
}

bool BoostTeaserGroup::TeasingAllowed() const {
  return engine::Time::unscaledTime() > predelay_ && Gameplay::BoostsController::IsInstanced() &&
         Common::InitFramework::IsInitialized(Gameplay::BoostsController::Instance());
}

bool BoostTeaserGroup::BoostRuns(const Data::Boosts::Boost* boost) const {
  // Other kinds of boost have no running period to look up, so they never block a teaser.
  if (!dynamic_cast<const Data::Boosts::TemporalBoost*>(boost)) return false;
  Data::Progress* progress = Data::Progress::Instance();
  if (!progress) return false;
  const auto& running = progress->TemporalBoosts();
  return std::any_of(running.begin(), running.end(),
                     [boost](const Data::Progress::TemporalBoostInfo& r) { return r.type == boost->Type(); });
}

void BoostTeaserGroup::OnBoosted(Data::Boosts::Boost* boost) {
  BoostTeaser* current = currentTeaser_.get();
  // Using the boost on show ends the show early and starts the rest.
  if (current && current->Button() && current->Button()->Boost() == boost) Tease(current, false, true);
}

void BoostTeaserGroup::CheckTeasing() {
  // Several events call this method directly, so the pending call is cancelled to keep a single
  // chain of rechecks.
  CancelInvoke(kCheckKey);
  recheckTime_ = engine::Time::unscaledTime();
  recheckDelay_ = recheckDelayMax;
  if (TeasingAllowed()) {
    // The expired show is ended first, which empties the slot for the search below. Its new rest
    // deadline keeps it from being picked again at once when hideDuration is positive.
    if (BoostTeaser* current = currentTeaser_.get(); current && current->CanChangeTeasing())
      Tease(current, false, true);
    if (!currentTeaser_) {
      for (BoostTeaser* t : Teasable()) {
        if (!t->CanChangeTeasing()) continue;
        if (t->Button() && BoostRuns(t->Button()->Boost())) continue;
        Tease(t, true, true);
        break;
      }
    }
    // The next check comes at the end of the show or after the maximum delay, whichever is sooner.
    // For a 30-second show, checks fall about 10.5 and 21 seconds in; 9 seconds then remain, so
    // the next comes 9.5 seconds later, just past the end.
    if (BoostTeaser* current = currentTeaser_.get())
      recheckDelay_ = std::min(recheckDelay_, current->TeasingChangeDuration());
  } else {
    // Deadlines are left alone, so this hiding costs no teaser its turn.
    for (BoostTeaser* t : Teasable()) t->Tease(false, false);
    recheckDelay_ = std::min<double>(recheckDelay_, predelay_ - engine::Time::unscaledTime());
  }
  // A negative delay is raised to 0. If the predelay has passed but the controller is not ready,
  // this gives a retry every half second.
  Invoke(
      kCheckKey, std::max(0.0, recheckDelay_) + recheckMargin, [this] { CheckTeasing(); }, true);
}

}  // namespace UI
