/*
 * Decides whether the icon shows from two inputs: the running timed boosts and a cached end time
 * of the button's advert cooldown. Awake waits for the progress and the boosts controller before
 * subscribing to them. ReadCooldown only refreshes the cached time, while Evaluate compares it
 * with the synced clock and drives the animator through SetIsVisible.
 */
#include "ui/TemporalBoostCooldown.h"

#include <algorithm>

#include "data/SyncTime.h"

namespace UI {

namespace {
constexpr const char* kShowKey = "TemporalBoostCooldown.Show";
}

bool TemporalBoostCooldown::Ready() const {
  Data::Progress* progress = Data::Progress::Instance();
  return progress && Common::InitFramework::IsInitialized(progress) &&
         Gameplay::BoostsController::IsInstanced() &&
         Common::InitFramework::IsInitialized(Gameplay::BoostsController::Instance());
}

void TemporalBoostCooldown::ReadCooldown() {
  Gameplay::BoostsController::UsageInfo* usage = nullptr;
  // When the button or its usage record is not found, the earlier end time stays.
  if (boostButton_ && Gameplay::BoostsController::IsInstanced() &&
      Gameplay::BoostsController::Instance()->TryGet(boostButton_->Boost(), usage))
    adsCooldownEnd_ = usage->GetNextTime(Common::Pledge::Ads);
}

void TemporalBoostCooldown::Awake() {
  animator_ = gameObject()->GetComponent<engine::Animator>();
  boostButton_ = gameObject()->GetComponent<GameplayBoostButton>();
  Common::InitFramework::AfterInit<Data::Progress>(this, [this] {
    Data::Progress::Instance()->OnTemporalBoostsChanged.AddListener(
        this, [this](const std::vector<Data::Progress::TemporalBoostInfo>& boosts) { Evaluate(&boosts); });
  });
  Common::InitFramework::AfterInit<Gameplay::BoostsController>(
      this,
      [this] {
        SetIsVisible(true);
        Gameplay::BoostsController::UsageInfo* usage = nullptr;
        if (boostButton_ && Gameplay::BoostsController::Instance()->TryGet(boostButton_->Boost(), usage))
          usage->OnActivatable.AddListener(this, [this](Common::Pledge, bool) { ReadCooldown(); });
        // Comes before Evaluate, which judges by the cached end time.
        ReadCooldown();
        if (Data::Progress* progress = Data::Progress::Instance()) Evaluate(&progress->TemporalBoosts());
      },
      true);
}

void TemporalBoostCooldown::OnEnable() {
  // Until both singletons are initialised this does nothing, and the callbacks set in Awake make
  // the first evaluation.
  if (Ready()) Evaluate(&Data::Progress::Instance()->TemporalBoosts());
}

void TemporalBoostCooldown::Evaluate(const std::vector<Data::Progress::TemporalBoostInfo>* boosts) {
  if (!boosts) return;
  const double now = Data::SyncTime::SyncedTime();
  if (boosts->empty() && adsCooldownEnd_ > now) {
    // A show still pending from an earlier call could bring the icon back too soon. With no
    // boosts, now at 1000 and the end at 1030, the icon hides and a new show is set with a delay
    // of 30.
    CancelInvoke(kShowKey);
    SetIsVisible(false);
    Invoke(kShowKey, std::max(0.0, adsCooldownEnd_ - now), [this] { SetIsVisible(true); });
    return;
  }
  CancelInvoke(kShowKey);
  SetIsVisible(true);
}

void TemporalBoostCooldown::SetIsVisible(bool visible) {
  if (animator_) animator_->SetBool("HideOnCooldown", true);
  // An unchanged state returns here, so the animator's trigger is not fired again.
  if (visible == isVisible_) return;
  isVisible_ = visible;
  if (!animator_) return;
  animator_->SetBool("IconVisible", visible);
  animator_->SetTrigger("UpdateIconVisible");
}

}  // namespace UI
