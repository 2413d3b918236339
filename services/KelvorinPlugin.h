// The services kit's one scene object, in the first scene of the build. When created it keeps itself
// across scene loads and starts the consent flow; once consent is settled it sets up adverts (none while
// the id settings hold no main interstitial unit) and the analytics services, waits up to 5 s for the
// social service, and loads the next scene of the build. Afterwards it serves the facade, registered
// with `KelvorinLocator`, and each frame starts the delayed actions that any thread handed in.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "foundation/Event.h"
#include "foundation/IKelvorin.h"

namespace Kelvorin {

class AdsManager;
class AnalyticsManager;
class KelvorinAds;

class KelvorinPlugin : public engine::Behaviour, public IKelvorin {
  MV_OBJECT(KelvorinPlugin, engine::Behaviour, "Kelvorin.KelvorinPlugin")
 public:
  KelvorinPlugin();
  ~KelvorinPlugin() override;

  // The registered kit object; null before one is created or after it is gone.
  static KelvorinPlugin* Current();
  static void ResetStatics();

  // ---- Events and editor settings
  Common::EventOf<KelvorinPlugin, std::string, std::string, double, std::string, std::string, std::string>
      OnImpressionTrackedEvent;
  Common::EventOf<KelvorinPlugin> OnRewardedAdsLoaded;
  Common::EventOf<KelvorinPlugin> OnGdprDialogClosed;
  Common::EventOf<KelvorinPlugin> OnUpdateEvent;
  float InterstitialMinimalDelay = 30;
  int NativeMinimalShowRate = 20;

  // ---- The facade
  engine::GameObject* GetSceneObject() override { return gameObject(); }
  bool IsInterstitialLoaded() override;
  bool IsRewardedVideoLoaded() override;
  void SetUserNew(bool isNewUser) override;
  bool ShowInterstitial(Action onClose) override;
  void ShowRewardedVideoAd(Action onWatchCompleted, Action onClose) override;
  void ExecuteWithDelay(float delay, Action callback) override;
  void SetUserProperties(const Properties& properties) override;
  void SetUserProperty(const std::string& title, const AnalyticsValue& value) override;
  void SendEvent(const std::string& name, const AnalyticsParameters& parameters,
                 const std::vector<AnalyticsNetwork>& targetNetworks) override;
  void SendEvent(const std::string& name, AnalyticsNetwork targetNetwork) override;
  void SendEvent(const std::string& name, const std::vector<AnalyticsNetwork>& targetNetworks) override;
  void SendEventPurchaseReceived(const PurchasedProduct& product) override;
  void SendEventPurchaseRestored(const PurchasedProduct& product) override;
  void ImpressionLevelTrackPurchase(const PurchasedProduct& product) override;
  void CallOnImpressionDataUpdate(const std::string& adUnitFormat, const std::string& networkName,
                                  double revenue, const std::string& currency, const std::string& title,
                                  const std::string& fullJson) override;
  std::string GetReferrer() override;

  // ---- Outside the facade
  void ResetConsent();
  bool IsRewardedVideoShowing() const;
  void SetCustomerUserID(const std::string& id, AnalyticsNetwork target);
  void IncreaseSessionId();
  std::string GetUserIds();
  void SendEventPurchaseFailed(const PurchasedProduct& product);
  void ImpressionLevelTrackPurchase(const std::string& productId, const std::string& currencyCode,
                                    double unitPrice, const std::string& receipt,
                                    const std::string& signature);
  bool ShowNativeOn() { return false; }
  void SendEvent(const std::string& name, const Properties& parameters, AnalyticsNetwork target);
  void SendEvent(const std::string& name, const Properties& parameters,
                 const std::vector<AnalyticsNetwork>& targets);
  void SendEvent(const std::string& name, const std::string& p1, AnalyticsNetwork target);
  void SendEvent(const std::string& name, const std::string& p1,
                 const std::vector<AnalyticsNetwork>& targets);
  void SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                 AnalyticsNetwork target);
  void SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                 const std::vector<AnalyticsNetwork>& targets);

  // A withdrawn consent: the started analytics services stop collecting now.
  void OptOutOfCollection();
  AnalyticsManager* Analytics() const { return _analyticsManager.get(); }
  // The advert front; null without the main interstitial unit.
  AdsManager* Ads() const { return _adsManager.get(); }
  bool IsInited() const { return _inited; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnPolicyCheckerClosed();
  void InitAndLoadNextScene();
  void Init(std::function<void()> onComplete);
  void InitAdsQueues();
  void InitAnalyticsQueue();
  static int GetAndroidSdkVersion();
  engine::Routine FacebookCheckRoutine(std::function<void()> onComplete);
  engine::Routine Delayed(float delay, Action callback);
  void LoadSceneOnInited();
  static AnalyticsParameters ToMap(const Properties& pairs);
  static std::vector<AnalyticsNetwork> OrAmplitude(const std::vector<AnalyticsNetwork>& targets);

  engine::Ref<KelvorinAds> _kelvorinAds;
  engine::Ref<AnalyticsManager> _analyticsManager;
  std::unique_ptr<AdsManager> _adsManager;
  bool _inited = false;
  bool _preInited = false;
  engine::ListenerId gdprListener_ = 0;
  bool gdprSubscribed_ = false;

  std::mutex pendingLock_;  // guards pendingExecutions
  std::vector<std::function<void()>> pendingExecutions;
};

}  // namespace Kelvorin
