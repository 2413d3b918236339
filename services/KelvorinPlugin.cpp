/*
 * Drives start-up as a chain of callbacks: `Awake` claims the single instance and asks for
 * consent, the answer fires `OnGdprDialogClosed`, its listener runs `Init`, and a coroutine
 * started there loads the next scene. `Init` alone builds the advert front, so until then, and
 * without the main interstitial token, `_adsManager` is null and the advert methods answer false
 * or do nothing. The analytics methods forward to the component that `Awake` attaches, after
 * filling in default targets or turning pair lists into maps. `Update` ticks the advert front and
 * starts the work that `ExecuteWithDelay` queued.
 */
#include "services/KelvorinPlugin.h"

#include <algorithm>

#include "engine/core/SceneManager.h"
#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "foundation/KelvorinLocator.h"
#include "foundation/TextCase.h"
#include "platform/AndroidBridge.h"
#include "platform/SocialClient.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/KelvorinAds.h"
#include "services/KelvorinIDChecker.h"
#include "services/SettingsSDK.h"
#include "services/UserPrivacy.h"

namespace Kelvorin {

namespace {
engine::Ref<KelvorinPlugin>& TheInstance() {
  static engine::Ref<KelvorinPlugin> instance;
  return instance;
}

constexpr const char* kNewAppsFlyerUserKey = "isNewAppsFlyerUser";
constexpr double kSocialWaitSeconds = 5;
}  // namespace

KelvorinPlugin::KelvorinPlugin() = default;
// Defined here, where `AdsManager` is a complete type, because the `unique_ptr` member needs that
// to delete it. The unregistering repeats the one in `OnDestroy` and covers an object whose
// `OnDestroy` did not run.
KelvorinPlugin::~KelvorinPlugin() { KelvorinLocator::Unregister(this); }

// ---- Adverts

bool KelvorinPlugin::IsInterstitialLoaded() {
  return _adsManager && _adsManager->IsInterstitialLoadedMethod();
}
bool KelvorinPlugin::IsRewardedVideoLoaded() {
  return _adsManager && _adsManager->IsRewardedVideoLoadedMethod();
}
bool KelvorinPlugin::IsRewardedVideoShowing() const {
  return _adsManager && _adsManager->IsRewardedVideoShowingMethod();
}
// Without an advert front this returns false and `onClose` is not called, so a caller that waits
// for the close must check the result.
bool KelvorinPlugin::ShowInterstitial(Action onClose) {
  return _adsManager && _adsManager->ShowInterstitial(std::move(onClose));
}
// Without an advert front neither callback runs, and nothing is returned to tell the caller so.
void KelvorinPlugin::ShowRewardedVideoAd(Action onWatchCompleted, Action onClose) {
  if (_adsManager) _adsManager->ShowRewarded(std::move(onWatchCompleted), std::move(onClose));
}

KelvorinPlugin* KelvorinPlugin::Current() { return TheInstance().get(); }
// Drops only the reference; the scene object itself is not destroyed.
void KelvorinPlugin::ResetStatics() { TheInstance().reset(); }

void KelvorinPlugin::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("InterstitialMinimalDelay", InterstitialMinimalDelay)("NativeMinimalShowRate", NativeMinimalShowRate);
}

void KelvorinPlugin::Awake() {
  // A second kit object, for instance after the first scene is loaded again, removes itself here,
  // before it registers or subscribes to anything. The first one keeps its state.
  if (KelvorinPlugin* first = TheInstance().get(); first && first != this) {
    engine::Destroy(gameObject());
    return;
  }
  TheInstance() = this;
  KelvorinLocator::Register(this, this);
  // The instance check above lets the same object through again, so this flag keeps a repeated
  // `Awake` from subscribing and asking for consent twice.
  if (_preInited) return;
  _preInited = true;
  // Detached from its parent first, so that the object kept across scene loads is a root of its
  // own.
  transform()->SetParent(nullptr);
  engine::DontDestroyOnLoad(gameObject());
  _analyticsManager = gameObject()->GetComponent<AnalyticsManager>();
  if (!_analyticsManager) _analyticsManager = gameObject()->AddComponent<AnalyticsManager>();
  // Subscribed before the consent flow starts, so an answer that arrives at once still finds its
  // listener.
  gdprListener_ = OnGdprDialogClosed.AddListener(this, [this] { InitAndLoadNextScene(); });
  gdprSubscribed_ = true;
  KelvorinLocator::UserPrivacyData().Init([this] { OnPolicyCheckerClosed(); }, 0);
}

void KelvorinPlugin::OnDestroy() {
  if (gdprSubscribed_) OnGdprDialogClosed.RemoveListener(gdprListener_);
  gdprSubscribed_ = false;
  KelvorinLocator::Unregister(this);
  // A duplicate that is being destroyed must not clear the reference to the first object, hence
  // the comparison.
  if (TheInstance().get() == this) TheInstance().reset();
}

void KelvorinPlugin::OnPolicyCheckerClosed() { OnGdprDialogClosed.Invoke(); }

// Runs once, on the first consent answer. `Init` returns before the social wait is over, so the
// listener is already removed when the next scene loads.
void KelvorinPlugin::InitAndLoadNextScene() {
  Init([this] { LoadSceneOnInited(); });
  // Only the start-up's answer goes on with the set-up; a later consent change does not run it again.
  if (gdprSubscribed_) OnGdprDialogClosed.RemoveListener(gdprListener_);
  gdprSubscribed_ = false;
}

// A repeated call returns without running `onComplete`, so the scene load cannot be triggered
// twice.
void KelvorinPlugin::Init(std::function<void()> onComplete) {
  if (_inited) return;
  _kelvorinAds = gameObject()->GetComponent<KelvorinAds>();
  if (!_kelvorinAds) _kelvorinAds = gameObject()->AddComponent<KelvorinAds>();

  // This one token decides for all roles: when it is empty, the rewarded and banner queues stay
  // unfilled too and no advert front is built.
  if (KelvorinIDChecker::GetTokenByType(TokenType::AdMob_Interstitial_Main).empty()) {
    engine::Log::Info("<color=red>Init SDK without ADS!</color>");
  } else {
    engine::Log::Info("Init SDK with ADS!");
    InitAdsQueues();
    _adsManager = std::make_unique<AdsManager>(InterstitialMinimalDelay, NativeMinimalShowRate);
    // Passed on through the kit's own event, so listeners can subscribe before the advert front
    // exists.
    _adsManager->OnRewardedAdsLoaded.AddListener(this, [this] { OnRewardedAdsLoaded.Invoke(); });
  }
  // Set before the social wait starts, so `IsInited` is already true while `onComplete` is still
  // outstanding.
  _inited = true;

  InitAnalyticsQueue();
  _analyticsManager->SetValues(KelvorinLocator::UserPrivacyData().canShowPersonalizedAds());
  StartCoroutine(FacebookCheckRoutine(std::move(onComplete)));
}

// Queues a network for a role only when the id settings hold a token for that pair, under either
// of two names. A network whose name reads "AdMob" is looked up for the interstitial role as
// "admob_interstitial" and then as "admob_interstitial_main"; one non-empty token is enough.
// Networks are added in the order of the init list, and a role without a list is skipped.
void KelvorinPlugin::InitAdsQueues() {
  struct Role {
    SettingsSDK::AdTypes type;
    const std::vector<AdNetwork>* networks;
    const char* suffix;
  } roles[] = {
      {SettingsSDK::AdTypes::Interstitial, SettingsSDK::GetInterstitialToInitList(), "_interstitial"},
      {SettingsSDK::AdTypes::Rewarded, SettingsSDK::GetRewardedToInitList(), "_rewarded"},
      {SettingsSDK::AdTypes::Banner, SettingsSDK::GetBannerToInitList(), "_banner"},
  };
  for (const Role& role : roles) {
    if (!role.networks) continue;
    for (AdNetwork network : *role.networks) {
      const std::string name = Common::TextCase::ToLower(ToString(network));
      if (!KelvorinIDChecker::GetTokenByName(name + role.suffix).empty() ||
          !KelvorinIDChecker::GetTokenByName(name + role.suffix + "_main").empty())
        SettingsSDK::AddToAdsNetworkQueue(role.type, network);
    }
  }
}

int KelvorinPlugin::GetAndroidSdkVersion() {
  // When the bridge gives no value, 21 is assumed, which is just high enough to pass the Amplitude
  // check in `InitAnalyticsQueue`.
  return Platform::AndroidBridge::GetStaticInt("android.os.Build$VERSION", "SDK_INT").value_or(21);
}

// Chooses the analytics services by consent. For a child the answer is no, whatever the stored
// consent says.
void KelvorinPlugin::InitAnalyticsQueue() {
  const UserPrivacy& privacy = KelvorinLocator::UserPrivacyData();
  const bool allowed = privacy.isKid() ? false : privacy.canShowPersonalizedAds();
  if (const auto* list = SettingsSDK::GetAnalyticsToInitList()) {
    for (AnalyticsNetwork network : *list) {
      const int level = GetAndroidSdkVersion();
      engine::Log::InfoFormat("Android SDK is {0}", level);
      if (network == AnalyticsNetwork::Amplitude && level < 21) continue;
      // Without consent, `Kelvorin` is the only network of the list that still gets through.
      if (allowed || network == AnalyticsNetwork::Kelvorin) SettingsSDK::AddToAnalyticsNetworkQueue(network);
    }
  }
  // These three depend on consent alone: they are queued after the list's networks, whether or not
  // the list names them or exists.
  if (allowed) {
    SettingsSDK::AddToAnalyticsNetworkQueue(AnalyticsNetwork::Facebook);
    SettingsSDK::AddToAnalyticsNetworkQueue(AnalyticsNetwork::Firebase);
    SettingsSDK::AddToAnalyticsNetworkQueue(AnalyticsNetwork::AppsFlyer);
  }
}

// Polls once a frame and goes on in either case: when the social service is ready, or when the
// summed frame times reach the limit. At 0.5 s a frame that is ten polls. The first wait means
// `onComplete` runs in a later frame than the call to `Init`.
engine::Routine KelvorinPlugin::FacebookCheckRoutine(std::function<void()> onComplete) {
  co_await engine::NextFrame{};
  double elapsed = 0;
  while (true) {
    if (Platform::SocialClient::IsInitialized()) break;
    elapsed += engine::Time::deltaTime();
    if (elapsed >= kSocialWaitSeconds) break;
    co_await engine::NextFrame{};
  }
  if (onComplete) onComplete();
}

void KelvorinPlugin::LoadSceneOnInited() {
  const int next = engine::SceneManager::GetActiveScene().buildIndex() + 1;
  // With three scenes in the build, active index 0 loads scene 1, while active index 2 gives 3 and
  // stays put. An active scene with index -1 gives 0 and also loads nothing.
  if (next <= 0 || next >= engine::SceneManager::sceneCountInBuildSettings()) return;
  engine::SceneManager::LoadSceneAsync(next, engine::LoadSceneMode::Single);
}

// The advert front is ticked first, then the listeners of `OnUpdateEvent` run, so a delayed action
// that a listener hands in on this thread is still started in the same frame.
void KelvorinPlugin::Update() {
  if (_adsManager) _adsManager->OnUpdate();
  OnUpdateEvent.Invoke();
  // Taken out under the lock and started outside it: an action may hand in another (it runs in a later
  // frame) and no other thread waits for this frame's actions.
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(pendingLock_);
    due.swap(pendingExecutions);
  }
  for (auto& action : due) action();
}

// Callable from any thread, because it only queues; the coroutine itself is started by `Update`.
// The delay therefore counts from the frame that picks the action up, not from this call. An empty
// callback is dropped here, so `Delayed` can call its own unchecked.
void KelvorinPlugin::ExecuteWithDelay(float delay, Action callback) {
  if (!callback) return;
  std::lock_guard lock(pendingLock_);
  // The lambda is `mutable` because it moves the callback out, which makes each queued action good
  // for one run only.
  pendingExecutions.push_back([this, delay, callback = std::move(callback)]() mutable {
    StartCoroutine(Delayed(delay, std::move(callback)));
  });
}

// The callback is taken by value, so it lives in the coroutine's own frame during the wait.
engine::Routine KelvorinPlugin::Delayed(float delay, Action callback) {
  co_await engine::WaitForSeconds{delay};
  callback();
}

// ---- Analytics

AnalyticsParameters KelvorinPlugin::ToMap(const Properties& pairs) {
  AnalyticsParameters map;
  for (const auto& [name, value] : pairs) {
    if (!map.TryAdd(name, value)) {
      engine::Log::Warning("KelvorinPlugin: the property " + name +
                           " is given twice; the last value is kept");
      map.Set(name, value);
    }
  }
  return map;
}

// An empty target list means Amplitude alone, not every network. The overloads that take a single
// network do not pass through here.
std::vector<AnalyticsNetwork> KelvorinPlugin::OrAmplitude(const std::vector<AnalyticsNetwork>& targets) {
  if (targets.empty()) return {AnalyticsNetwork::Amplitude};
  return targets;
}

void KelvorinPlugin::SetUserNew(bool isNewUser) {
  // The flag is only ever written as 1. A later call with false leaves it in place, so the user is
  // still reported as new from the stored value.
  if (isNewUser) engine::PlayerPrefs::SetInt(kNewAppsFlyerUserKey, 1);
  if (_analyticsManager)
    _analyticsManager->SetDelayedValues(engine::PlayerPrefs::GetInt(kNewAppsFlyerUserKey) == 1,
                                        KelvorinLocator::UserPrivacyData().canShowPersonalizedAds());
}

void KelvorinPlugin::SetUserProperties(const Properties& properties) {
  // An empty list returns before the analytics component is touched.
  if (properties.empty()) return;
  _analyticsManager->SetUserProperties(ToMap(properties));
}

void KelvorinPlugin::SetUserProperty(const std::string& title, const AnalyticsValue& value) {
  _analyticsManager->SetUserProperty(title, value);
}

// Like the other sending methods, this needs `Awake` to have run, since that is where
// `_analyticsManager` is set.
void KelvorinPlugin::SendEvent(const std::string& name, const AnalyticsParameters& parameters,
                               const std::vector<AnalyticsNetwork>& targetNetworks) {
  _analyticsManager->SendEvent(name, parameters, OrAmplitude(targetNetworks));
}
void KelvorinPlugin::SendEvent(const std::string& name, AnalyticsNetwork targetNetwork) {
  _analyticsManager->SendEvent(name, targetNetwork);
}
void KelvorinPlugin::SendEvent(const std::string& name, const std::vector<AnalyticsNetwork>& targetNetworks) {
  _analyticsManager->SendEvent(name, OrAmplitude(targetNetworks));
}
void KelvorinPlugin::SendEvent(const std::string& name, const Properties& parameters,
                               AnalyticsNetwork target) {
  _analyticsManager->SendEvent(name, ToMap(parameters), target);
}
void KelvorinPlugin::SendEvent(const std::string& name, const Properties& parameters,
                               const std::vector<AnalyticsNetwork>& targets) {
  _analyticsManager->SendEvent(name, ToMap(parameters), OrAmplitude(targets));
}
void KelvorinPlugin::SendEvent(const std::string& name, const std::string& p1, AnalyticsNetwork target) {
  _analyticsManager->SendEvent(name, p1, target);
}
void KelvorinPlugin::SendEvent(const std::string& name, const std::string& p1,
                               const std::vector<AnalyticsNetwork>& targets) {
  _analyticsManager->SendEvent(name, p1, OrAmplitude(targets));
}
void KelvorinPlugin::SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                               AnalyticsNetwork target) {
  _analyticsManager->SendEvent(name, p1, p2, target);
}
void KelvorinPlugin::SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                               const std::vector<AnalyticsNetwork>& targets) {
  _analyticsManager->SendEvent(name, p1, p2, OrAmplitude(targets));
}

void KelvorinPlugin::SendEventPurchaseReceived(const PurchasedProduct& product) {
  _analyticsManager->PurchaseReceived(product);
}
void KelvorinPlugin::SendEventPurchaseRestored(const PurchasedProduct& product) {
  _analyticsManager->PurchaseRestored(product);
}
void KelvorinPlugin::SendEventPurchaseFailed(const PurchasedProduct& product) {
  _analyticsManager->PurchaseFailed(product);
}
void KelvorinPlugin::ImpressionLevelTrackPurchase(const PurchasedProduct& product) {
  _analyticsManager->ImpressionLevelTrackPurchase(product);
}
void KelvorinPlugin::ImpressionLevelTrackPurchase(const std::string& productId,
                                                  const std::string& currencyCode, double unitPrice,
                                                  const std::string& receipt, const std::string& signature) {
  _analyticsManager->ImpressionLevelTrackPurchase(productId, currencyCode, unitPrice, receipt, signature);
}
void KelvorinPlugin::CallOnImpressionDataUpdate(const std::string& adUnitFormat,
                                                const std::string& networkName, double revenue,
                                                const std::string& currency, const std::string& title,
                                                const std::string& fullJson) {
  // Listeners get all six values and run before the analytics call; the ad unit format and the
  // full JSON go to them only.
  OnImpressionTrackedEvent.Invoke(adUnitFormat, networkName, revenue, currency, title, fullJson);
  _analyticsManager->ImpressionLevelTrackRevenue(networkName, revenue, currency, title, "impression");
}

void KelvorinPlugin::SetCustomerUserID(const std::string& id, AnalyticsNetwork target) {
  _analyticsManager->SetCustomerUserID(id, target);
}
void KelvorinPlugin::IncreaseSessionId() { _analyticsManager->IncreaseSessionId(); }

// Empty until `Init` has attached the component, so an empty answer can simply mean that it is too
// early to ask.
std::string KelvorinPlugin::GetReferrer() { return _kelvorinAds ? _kelvorinAds->GetReferrer() : ""; }
std::string KelvorinPlugin::GetUserIds() { return _kelvorinAds ? _kelvorinAds->GetUserIds() : ""; }

void KelvorinPlugin::ResetConsent() { KelvorinLocator::UserPrivacyData().ResetConsent(); }

void KelvorinPlugin::OptOutOfCollection() {
  if (_analyticsManager) _analyticsManager->SetOptOut(false);
}

}  // namespace Kelvorin
