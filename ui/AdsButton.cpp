/*
 * Turns two facts about rewarded videos into what the button shows. Permission picks the pledge in
 * UpdateUI; the pledge together with video availability then decides in UpdateSuspended whether
 * the button is suspended. Init subscribes to permission changes, while OnEnable repeats the
 * availability check. Both paths share waiting_, which holds the one polling coroutine.
 */
#include "ui/AdsButton.h"

#include "data/Style.h"
#include "engine/io/Log.h"
#include "foundation/IAdsWrapper.h"

namespace UI {

using Common::Pledge;

void AdsButton::Awake() {
  ExtendedButton::Awake();
  Common::InitFramework::AfterInit<Gameplay::GameplayController>(
      this, [this] { Init(); }, true);
}

void AdsButton::Init() {
  // A second call would add a second permission listener.
  if (initialized_) return;
  initialized_ = true;
  Common::IAdsWrapper* ads = Common::AdsWrapperLocator::Get();
  Common::ExtensionsEvent::AddListener(
      ads->OnRewardedVideoAllowed, this, [this](bool allowed) { UpdateUI(allowed); },
      ads->IsRewardedVideoAllowed());
}

void AdsButton::UpdateUI(bool rewardedVideoAllowed) {
  pledge_ = rewardedVideoAllowed ? Pledge::Ads : Pledge::Free;
  if (pledgeIcon_)
    if (Data::Style* style = Data::Style::Instance())
      pledgeIcon_->SetSprite(pledge_ == Pledge::Ads ? style->IconAds() : style->IconFree());
  if (pledgeTitle_) {
    pledgeTitle_->SetID(engine::Format("Button_{0}", Common::Pledges::Name(pledge_)));
    pledgeTitle_->UpdateText();
  }
  // A button that stopped offering an advert stops waiting for one at once.
  if (IsEnabled()) UpdateSuspended();
}

void AdsButton::OnEnable() {
  ExtendedButton::OnEnable();
  UpdateSuspended();
}

void AdsButton::UpdateSuspended() {
  // The old wait is stopped before a new one starts, so repeated calls never leave two coroutines
  // polling.
  if (waiting_) StopCoroutine(waiting_);
  waiting_ = {};
  if (pledge_ == Pledge::Ads && !Common::AdsWrapperLocator::Get()->IsRewardedVideoAvailable()) {
    SetSuspended(true);
    waiting_ = StartCoroutine(WaitForVideo());
  } else {
    SetSuspended(false);
  }
}

// Asked every frame: the door raises nothing when a video loads.
engine::Routine AdsButton::WaitForVideo() {
  co_await engine::WaitUntil{[this] {
    return pledge_ != Pledge::Ads || Common::AdsWrapperLocator::Get()->IsRewardedVideoAvailable();
  }};
  SetSuspended(false);
  waiting_ = {};
}

void AdsButton::Fields(engine::FieldVisitor& v) {
  ExtendedButton::Fields(v);
  v("pledgeIcon", pledgeIcon_)("pledgeTitle", pledgeTitle_)("pledge", pledge_);
}

}  // namespace UI
