// The game's one door to adverts, as every screen and controller calls it: rewarded videos for rewards,
// interstitials at breaks, and the policy flags the advert policy writes. The advert wrapper of the
// services layer answers it once registered with `AdsWrapperLocator`; until then (and in worlds without
// the services layer) the locator answers `NoAdsWrapper`: nothing is ever available, a rewarded request
// shows the "not available" toast and calls nothing.
#pragma once
#include <functional>
#include <string>

#include "foundation/Event.h"

namespace engine {
class Object;
}

namespace Common {

class IAdsWrapper {
 public:
  using Action = std::function<void()>;
  virtual ~IAdsWrapper() = default;

  // ---- Events
  EventOf<IAdsWrapper> OnRewardedVideoSuccess;        // last, when a video was watched to the end
  EventOf<IAdsWrapper> OnRewardedVideoWillSuccess;    // first, when a video was watched to the end
  EventOf<IAdsWrapper, bool> OnRewardedVideoAllowed;  // every write of IsRewardedVideoAllowed

  // ---- Policy
  virtual void Init() = 0;
  virtual void SetInterstitialAllowed(bool isInterstitialAllowed, bool isBoostRemovesAds) = 0;
  virtual bool IsRewardedVideoAllowed() const = 0;
  virtual void SetRewardedVideoAllowed(bool allowed) = 0;

  // ---- Interstitials
  virtual bool IsInterstitialAllowed(bool disableAllWithoutBoost) = 0;
  virtual void ShowInterstitial(bool disableAllWithoutBoost) = 0;
  virtual float InterstitialCooldown() = 0;
  virtual int InterstitialComboCount() = 0;
  virtual void ResetInterstitialAllowTime() = 0;

  // ---- Rewarded videos; `place` names the advert spot ("Collection", a boost type, a dialog's name)
  virtual void ShowRewardedVideo(const std::string& place, Action onSuccess, Action onFail) = 0;
  virtual bool IsRewardedVideoAvailable() = 0;
  virtual int RewardedVideoImpressionTime() = 0;
  virtual int RewardedVideoStarveDuration() = 0;

  static constexpr const char* messageAdsUnavailable = "Message_AdsUnavailable";

 protected:
  void RaiseRewardedVideoSuccess() { OnRewardedVideoSuccess.Invoke(); }
  void RaiseRewardedVideoWillSuccess() { OnRewardedVideoWillSuccess.Invoke(); }
  void RaiseRewardedVideoAllowed(bool allowed) { OnRewardedVideoAllowed.Invoke(allowed); }
};

// The door while no advert wrapper is registered.
class NoAdsWrapper final : public IAdsWrapper {
 public:
  void Init() override {}
  void SetInterstitialAllowed(bool, bool) override {}
  bool IsRewardedVideoAllowed() const override { return true; }
  void SetRewardedVideoAllowed(bool allowed) override { RaiseRewardedVideoAllowed(allowed); }
  bool IsInterstitialAllowed(bool) override { return false; }
  void ShowInterstitial(bool) override {}
  float InterstitialCooldown() override { return 0; }
  int InterstitialComboCount() override { return 0; }
  void ResetInterstitialAllowTime() override {}
  // Shows "Message_AdsUnavailable"; neither callback runs.
  void ShowRewardedVideo(const std::string& place, Action onSuccess, Action onFail) override;
  bool IsRewardedVideoAvailable() override { return false; }
  int RewardedVideoImpressionTime() override { return 0; }
  int RewardedVideoStarveDuration() override { return 0; }
};

class AdsWrapperLocator {
 public:
  // The registered wrapper while its owner lives; else, once, the loader (which registers it); else
  // the do-nothing door.
  static IAdsWrapper* Get();
  static void Register(IAdsWrapper* wrapper, const engine::Object* owner);
  static void Unregister(const IAdsWrapper* wrapper);
  // How the services layer makes its wrapper on first use; kept across worlds, as type registrations are.
  static void SetLoader(std::function<void()> loader);
};

}  // namespace Common
