/*
 * Decides whether the game may show an advert, hands the show to the kit and keeps the figures
 * that pace the next one. An interstitial that showed raises the stored combo and then restarts
 * the cooldown from it, while a rewarded request that reaches the kit or the message sets the
 * combo to 0. Finishing the video restarts the cooldown too. The combo and the last watched time
 * live in the preferences; the allow time lives only in memory.
 */
#include "services/AdsWrapper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/SyncTime.h"
#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "foundation/KelvorinLocator.h"
#include "foundation/MessageModal.h"
#include "gameplay/IncomeController.h"
#include "services/Analytics.h"

namespace Gameplay {

namespace {
// Whole seconds of a time, kept within what the int preferences hold (also after 2038, or for a clock
// that reads garbage).
int WholeSeconds(double seconds) {
  // NaN would fail both range tests below and reach the integer cast, which is undefined for it.
  if (!std::isfinite(seconds)) return 0;
  const double whole = std::trunc(seconds);
  // Casting a double beyond the int64 range is undefined, so the ends are tested first; 9.2e18
  // lies just inside the limit.
  const int64_t wide = whole >= 9.2e18    ? std::numeric_limits<int64_t>::max()
                       : whole <= -9.2e18 ? std::numeric_limits<int64_t>::min()
                                          : static_cast<int64_t>(whole);
  // For example, 3000000000 becomes 2147483647 instead of wrapping to a negative time.
  return static_cast<int>(
      std::clamp<int64_t>(wide, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void StartOfflineIgnoreCooldown() {
  if (IncomeController* income = IncomeController::Instance()) income->StartOfflineIgnoreCooldown();
}
}  // namespace

AdsWrapper::~AdsWrapper() { Common::AdsWrapperLocator::Unregister(this); }

void AdsWrapper::Fields(engine::FieldVisitor& v) {
  DataAsset::Fields(v);
  v("interstitialCooldownRange", interstitialCooldownRange)("interstitialMinCooldownCombo",
                                                            interstitialMinCooldownCombo);
}

void AdsWrapper::OnEnable() {
  Common::AdsWrapperLocator::Register(this, this);
  // The allow time is not saved, so enabling the asset begins a full cooldown for the stored
  // combo.
  ResetInterstitialAllowTime();
}

void AdsWrapper::SetInterstitialAllowed(bool interstitialAllowed, bool boostRemovesAds) {
  isInterstitialAllowed = interstitialAllowed;
  isBoostRemovesAds = boostRemovesAds;
}

void AdsWrapper::SetRewardedVideoAllowed(bool allowed) {
  // Set before the raise, so a listener that asks IsRewardedVideoAllowed gets the new value.
  isRewardedVideoAllowed = allowed;
  RaiseRewardedVideoAllowed(allowed);
}

// A threshold of 0 or less would divide by zero: the shortest cooldown is taken at once.
float AdsWrapper::InterstitialCooldown() {
  const float t = interstitialMinCooldownCombo > 0
                      ? 1.f - static_cast<float>(InterstitialComboCount()) /
                                  static_cast<float>(interstitialMinCooldownCombo)
                      : 0.f;
  // With the default range 30 to 150 and threshold 12, combo 0 gives 150 s, combo 3 gives t = 0.75
  // and 120 s, and combo 12 gives 30 s. Combo 15 gives t = -0.25, which the clamp holds at 30 s.
  return interstitialCooldownRange.Lerp(std::clamp(t, 0.f, 1.f));
}

int AdsWrapper::InterstitialComboCount() { return engine::PlayerPrefs::GetInt(keyInterstitialComboCount, 0); }
void AdsWrapper::SetInterstitialComboCount(int count) {
  engine::PlayerPrefs::SetInt(keyInterstitialComboCount, count);
}

int AdsWrapper::RewardedVideoImpressionTime() {
  return engine::PlayerPrefs::GetInt(keyRewardedVideoImpressionTime, 0);
}
void AdsWrapper::SetRewardedVideoImpressionTime(int seconds) {
  engine::PlayerPrefs::SetInt(keyRewardedVideoImpressionTime, seconds);
}

int AdsWrapper::RewardedVideoStarveDuration() {
  // Subtracted as doubles, because the difference of two ints can overflow. With no video recorded
  // the result is the whole device time; a clock set back by 600 s after a video can make it
  // negative.
  return WholeSeconds(static_cast<double>(WholeSeconds(Data::SyncTime::DeviceTime())) -
                      static_cast<double>(RewardedVideoImpressionTime()));
}

void AdsWrapper::ResetInterstitialAllowTime() {
  // The cooldown is fixed here from the present combo; a later change of the combo does not move a
  // time already set.
  interstitialAllowTime = engine::Time::unscaledTime() + InterstitialCooldown();
}

bool AdsWrapper::IsInterstitialAllowed(bool disableAllWithoutBoost) {
  // A true argument skips the policy flag and the cooldown, but neither the boost flag nor the
  // kit's loaded check.
  const bool flag = (disableAllWithoutBoost ||
                     (isInterstitialAllowed && interstitialAllowTime < engine::Time::unscaledTime())) &&
                    !isBoostRemovesAds;
  return flag && Kelvorin::KelvorinLocator::getPlugin()->IsInterstitialLoaded();
}

void AdsWrapper::ShowInterstitial(bool disableAllWithoutBoost) {
  if (!IsInterstitialAllowed(disableAllWithoutBoost)) {
    engine::Log::InfoFormat("{0}: Showing interstitial is disallowed", "AdsWrapper");
    return;
  }
  engine::Log::InfoFormat("{0}: Showing interstitial", "AdsWrapper");
  // Counted only when the kit really showed one (its own interval may still refuse).
  if (!Kelvorin::KelvorinLocator::getPlugin()->ShowInterstitial(nullptr)) {
    engine::Log::InfoFormat("{0}: the interstitial did not show", "AdsWrapper");
    return;
  }
  StartOfflineIgnoreCooldown();
  // Raised before the reset, so the new cooldown uses the new count: by default the first show
  // gives 140 s, not 150.
  SetInterstitialComboCount(InterstitialComboCount() + 1);
  ResetInterstitialAllowTime();
}

bool AdsWrapper::IsRewardedVideoAvailable() {
  return Kelvorin::KelvorinLocator::getPlugin()->IsRewardedVideoLoaded();
}

void AdsWrapper::ShowRewardedVideo(const std::string& place, Action onSuccess, Action onFail) {
  if (!isRewardedVideoAllowed) {
    // Granted without the completion steps: no analytics, watched time, success events or combo
    // change.
    if (onSuccess) onSuccess();
    return;
  }
  Kelvorin::IKelvorin* kit = Kelvorin::KelvorinLocator::getPlugin();
  if (kit->IsRewardedVideoLoaded() && Data::SyncTime::IsSynced()) {
    StartOfflineIgnoreCooldown();
    Analytics::LogAdsRequested(place);
    // The callback can come after this method has returned, so it tests the Ref first; if that
    // fails, onSuccess is not run either.
    engine::Ref<AdsWrapper> self(this);
    kit->ShowRewardedVideoAd(
        [self, place, onSuccess = std::move(onSuccess)] {
          if (self) self->OnRewardedVideoCompleted(place, onSuccess);
        },
        std::move(onFail));
  } else {
    UI::Modals::MessageModal::Show(messageAdsUnavailable);
  }
  SetInterstitialComboCount(0);
}

void AdsWrapper::OnRewardedVideoCompleted(const std::string& place, const Action& onSuccess) {
  RaiseRewardedVideoWillSuccess();
  Analytics::LogAdsRewardedSuccess();
  Analytics::IncAdsFor(place);
  // Stored before onSuccess, so reward code that reads the starve duration already sees this
  // video.
  SetRewardedVideoImpressionTime(WholeSeconds(Data::SyncTime::DeviceTime()));
  ResetInterstitialAllowTime();
  if (onSuccess) onSuccess();
  RaiseRewardedVideoSuccess();
}

}  // namespace Gameplay
