/*
 * Loads and shows interstitial and rewarded ads through the mobile ads library and reports what
 * impressions paid. OnInitInterstitial picks the ad ids and must run before
 * OnBeginLoadInterstitial, which hands over the consent, starts the library and requests both
 * kinds of ad once it is up. Each request replaces the held ad object and wires its callbacks
 * through OnMain, so they change the adapter's state on the main thread. Those callbacks clear the
 * loading flags, schedule retries and call back into the game.
 */
#include "services/AdmobNetwork.h"

#include <charconv>

#include "engine/core/MainThread.h"
#include "engine/io/Log.h"
#include "engine/util/Format.h"
#include "foundation/KelvorinLocator.h"
#include "foundation/TextCase.h"
#include "services/KelvorinIDChecker.h"
#include "services/KelvorinTestDevices.h"
#include "services/UserPrivacy.h"

namespace Kelvorin {

namespace {
using engine::Log;

// The fallback is looked up only when the main id is empty. If both are empty the result is too,
// and OnInitInterstitial then disables that kind of ad.
std::string Token(TokenType main, TokenType fallback) {
  std::string id = KelvorinIDChecker::GetTokenByType(main);
  return id.empty() ? KelvorinIDChecker::GetTokenByType(fallback) : id;
}

// The shortest text that reads back as the same number ("1.234567").
std::string Shortest(double value) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc{} ? std::string(buffer, end) : std::to_string(value);
}

const char* Text(bool value) { return value ? "true" : "false"; }
}  // namespace

// The service's handlers run on its thread: they only post the work, which runs on the main thread as
// long as the adapter exists.
template <class F> auto AdmobNetwork::OnMain(F work) {
  // weak_from_this needs the adapter to be owned by a shared_ptr. Holding it weakly means a stored
  // handler does not keep the adapter alive.
  std::weak_ptr<NetworkSingleton> weak = weak_from_this();
  // Arguments are taken and captured by value, because the handler has returned by the time the
  // work runs.
  return [weak, work = std::move(work)](auto... args) {
    engine::MainThread::Post([weak, work, args...] {
      if (auto self = weak.lock()) work(static_cast<AdmobNetwork&>(*self), args...);
    });
  };
}

std::string AdmobNetwork::AdapterShortName(const std::string& adapterClassName) {
  const std::string name = Common::TextCase::ToLower(adapterClassName);
  if (name.empty()) return "admob";
  // Fragments are matched anywhere in the lowercased class name and the first hit wins:
  // "IronSourceAdapter" contains "iron" and gives "ironsource". The rewarded callbacks compare
  // against "applovin", so that spelling must not change on its own.
  static const std::pair<const char*, const char*> kNames[] = {
      {"adcolony", "adcolony"}, {"vungle", "vungle"}, {"engineads", "engineads"}, {"iron", "ironsource"},
      {"face", "facebook"},     {"tapjoy", "tapjoy"}, {"applov", "applovin"},
  };
  for (const auto& [fragment, shortName] : kNames)
    if (name.find(fragment) != std::string::npos) return shortName;
  return "admob";
}

// ---- Interstitials

void AdmobNetwork::OnInitInterstitial() {
  interstitialId = Token(TokenType::AdMob_Interstitial_Main, TokenType::AdMob_Interstitial);
  rewardedId = Token(TokenType::AdMob_Rewarded_Main, TokenType::AdMob_Rewarded);
  isInterstitialEnabled = !interstitialId.empty();
  isRewardedEnabled = !rewardedId.empty();
}

void AdmobNetwork::OnBeginLoadInterstitial() {
  // Consent is passed to the mediated networks once, ahead of Initialize. A later privacy change
  // reaches only new requests, through BuildRequest.
  if (serviceStarted) return;
  serviceStarted = true;
  const UserPrivacy& privacy = KelvorinLocator::UserPrivacyData();
  const bool personalized = privacy.canShowPersonalizedAds();
  const bool underLaw = privacy.isEuUser();
  using Platform::MobileAds;
  MobileAds::SetConsent("IronSource", "consent", Text(personalized));
  MobileAds::SetConsent("AppLovin", "consent", Text(personalized));
  MobileAds::SetConsent("EngineAds", "consent", Text(personalized));
  // The expected spelling differs by network: AdColony and Tapjoy get "1" or "0" for the consent
  // and "true" or "false" for the law flag.
  MobileAds::SetConsent("AdColony", "gdpr_consent", personalized ? "1" : "0");
  MobileAds::SetConsent("AdColony", "gdpr_required", Text(underLaw));
  MobileAds::SetConsent("Tapjoy", "user_consent", personalized ? "1" : "0");
  MobileAds::SetConsent("Tapjoy", "subject_to_gdpr", Text(underLaw));
  MobileAds::SetiOSAppPauseOnBackground(true);
  MobileAds::Initialize(OnMain([](AdmobNetwork& self, std::vector<Platform::AdapterStatus> adapters) {
    for (const auto& a : adapters)
      Log::Info("Inited adapter: " + a.Name + " = " + ToString(a.InitializationState) + " / " +
                a.Description);
    self.RequestInterstitial();
    self.RequestAdmobRewarded();
  }));
}

bool AdmobNetwork::IsInterstitialReady() {
  return isInterstitialEnabled && admobInterstitial && admobInterstitial->IsLoaded();
}

// Callers should check IsInterstitialReady first: when nothing is ready, no ad is shown and
// onClose is not called from here.
void AdmobNetwork::ShowInterstitial(AdAction onClose) {
  onInterstitialClose = std::move(onClose);
  if (IsInterstitialReady()) admobInterstitial->Show();
}

Platform::AdRequest AdmobNetwork::BuildRequest(bool withSimulator, const char* nonPersonalizedLog) const {
  Platform::AdRequest request;
  if (withSimulator) request.TestDevices.push_back("SIMULATOR");
  for (const auto& id : KelvorinTestDevices::AdmobTestDevices()) request.TestDevices.push_back(id);
  if (!KelvorinLocator::UserPrivacyData().canShowPersonalizedAds()) {
    // The extra that asks Google's ads for non-personalized serving. It is read from the privacy
    // data for each request.
    request.Extras["npa"] = "1";
    Log::Info(nonPersonalizedLog);
  }
  return request;
}

// At most one load is in flight: the loading flag stops a second request until the current ad
// reports loaded or failed.
void AdmobNetwork::RequestInterstitial() {
  if (!isInterstitialEnabled || isInterstitialLoading) return;
  if (admobInterstitial) admobInterstitial->Destroy();
  auto ad = Platform::InterstitialAd::Create(interstitialId);
  // A handler holding the ad strongly would make the ad own itself and never be freed.
  std::weak_ptr<Platform::InterstitialAd> weakAd = ad;
  ad->OnPaidEvent =
      OnMain([](AdmobNetwork& self, Platform::AdValue value) { self.OnPaid("af_interstitial", value); });
  ad->OnAdLoaded = OnMain([weakAd](AdmobNetwork& self) {
    // A late result from an ad that has since been replaced must not clear the loading flag of the
    // current one.
    if (self.admobInterstitial != weakAd.lock()) return;
    self.isInterstitialLoading = false;
    Log::Info(std::string(typeName) + " (" +
              AdapterShortName(self.admobInterstitial->MediationAdapterClassName()) +
              ") interstitial loaded");
  });
  ad->OnAdFailedToLoad = OnMain([weakAd](AdmobNetwork& self, std::string error) {
    if (self.admobInterstitial != weakAd.lock()) return;
    self.isInterstitialLoading = false;
    std::weak_ptr<NetworkSingleton> weak = self.weak_from_this();
    KelvorinLocator::getPlugin()->ExecuteWithDelay(static_cast<float>(retryDelay), [weak] {
      auto network = std::static_pointer_cast<AdmobNetwork>(weak.lock());
      // Another request may have succeeded during the delay, and replacing its ready ad would
      // waste it.
      if (network && !network->IsInterstitialReady()) network->RequestInterstitial();
    });
    Log::Info(std::string(typeName) + " interstitial failed to load: " + error);
  });
  ad->OnAdFailedToShow = OnMain([](AdmobNetwork& self, std::string error) {
    Log::Info(std::string(typeName) + " interstitial failed to show: " + error);
    if (!self.IsInterstitialReady()) self.RequestInterstitial();
    if (auto close = std::move(self.onInterstitialClose)) close();
  });
  ad->OnAdClosed = OnMain([](AdmobNetwork& self) {
    self.RequestInterstitial();
    // Moved to a local first, so the callback can call ShowInterstitial and store a new one while
    // it runs.
    if (auto close = std::move(self.onInterstitialClose)) close();
  });
  // Stored before Load, because the load callbacks compare their ad with this member.
  admobInterstitial = ad;
  ad->Load(BuildRequest(true, "Request non-personalized interstitial"));
  isInterstitialLoading = true;
  Log::Info(std::string(typeName) + " interstitial ads begin to load...");
}

// ---- Rewarded videos

void AdmobNetwork::OnInitRewarded(AdAction complete, AdAction close, AdAction loaded) {
  // Unlike the interstitial's close callback, these three are kept and called for every video.
  onComplete = std::move(complete);
  onClose = std::move(close);
  onRewardedLoaded = std::move(loaded);
}

bool AdmobNetwork::IsRewardedReady() {
  return isRewardedEnabled && admobRewarded && admobRewarded->IsLoaded();
}

void AdmobNetwork::ShowRewarded() {
  if (!IsRewardedReady()) return;
  // Remembered at show time, since the reward and close callbacks need to know which network
  // played this video.
  rewardedAdapter = AdapterShortName(admobRewarded->MediationAdapterClassName());
  Log::Info(std::string(typeName) + " (" + rewardedAdapter + ") reward show");
  admobRewarded->Show();
}

// Clearing the name is what keeps the reward single. After a "vungle" video the earned callback
// pays and clears it, so the close finds an empty name and does not pay again.
void AdmobNetwork::CollectReward() {
  Log::Info(std::string(typeName) + " (" + rewardedAdapter + ") reward collected");
  rewardedAdapter.clear();
  if (onComplete) onComplete();
}

void AdmobNetwork::RequestAdmobRewarded() {
  if (!isRewardedEnabled || isRewardedLoading) return;
  if (admobRewarded) admobRewarded->Destroy();
  auto ad = Platform::RewardedAd::Create(rewardedId);
  std::weak_ptr<Platform::RewardedAd> weakAd = ad;
  ad->OnPaidEvent =
      OnMain([](AdmobNetwork& self, Platform::AdValue value) { self.OnPaid("af_rewarded", value); });
  ad->OnAdLoaded = OnMain([weakAd](AdmobNetwork& self) {
    if (self.admobRewarded != weakAd.lock()) return;
    self.isRewardedLoading = false;
    if (self.onRewardedLoaded) self.onRewardedLoaded();
    Log::Info(std::string(typeName) + " (" +
              AdapterShortName(self.admobRewarded->MediationAdapterClassName()) + ") rewarded loaded");
  });
  ad->OnAdFailedToLoad = OnMain([weakAd](AdmobNetwork& self, std::string error) {
    if (self.admobRewarded != weakAd.lock()) return;
    self.isRewardedLoading = false;
    std::weak_ptr<NetworkSingleton> weak = self.weak_from_this();
    KelvorinLocator::getPlugin()->ExecuteWithDelay(static_cast<float>(retryDelay), [weak] {
      auto network = std::static_pointer_cast<AdmobNetwork>(weak.lock());
      if (network && !network->IsRewardedReady()) network->RequestAdmobRewarded();
    });
    Log::Info(std::string(typeName) + " rewarded ads failed to load: " + error);
  });
  ad->OnUserEarnedReward = OnMain([](AdmobNetwork& self, Platform::AdReward) {
    // An "applovin" video is left for the close callback, which still finds the name in place.
    if (self.rewardedAdapter != "applovin") self.CollectReward();
  });
  // A show that did not start ends like a video closed at once: no reward, the caller's close.
  ad->OnAdFailedToShow = OnMain([](AdmobNetwork& self, std::string error) {
    Log::Info(std::string(typeName) + " (" + self.rewardedAdapter + ") reward failed to show: " + error);
    // Without this, a close arriving after the failed show could still match "applovin" and pay a
    // reward.
    self.rewardedAdapter.clear();
    if (self.onClose) self.onClose();
    if (!self.IsRewardedReady()) self.RequestAdmobRewarded();
  });
  ad->OnAdClosed = OnMain([](AdmobNetwork& self) {
    Log::Info(std::string(typeName) + " (" + self.rewardedAdapter + ") reward closed");
    // For "applovin" onClose therefore runs before onComplete, so the game must not take the close
    // as proof that no reward follows.
    if (self.onClose) self.onClose();
    std::weak_ptr<NetworkSingleton> weak = self.weak_from_this();
    // The closed ad stays held until the delay ends, when the new request destroys and replaces
    // it.
    KelvorinLocator::getPlugin()->ExecuteWithDelay(static_cast<float>(rewardedReloadDelay), [weak] {
      if (auto network = std::static_pointer_cast<AdmobNetwork>(weak.lock())) network->RequestAdmobRewarded();
    });
    // This network reports its reward only at the close.
    if (self.rewardedAdapter == "applovin") self.CollectReward();
  });
  admobRewarded = ad;
  ad->Load(BuildRequest(false, "Request non-personalized rewarded"));
  isRewardedLoading = true;
  Log::Info(std::string(typeName) + " rewarded begin to load...");
}

void AdmobNetwork::OnPaid(const char* type, const Platform::AdValue& value) {
  // The value comes in millionths of the currency unit: 1234567 micros become 1.234567.
  const double revenue = static_cast<double>(value.Value) / 1000000.0;
  const std::string text =
      engine::Format("Precision: {0}, Value: ${1} ({2} micros), Currency: {3}",
                     Platform::ToString(value.Precision), Shortest(revenue), value.Value, value.CurrencyCode);
  KelvorinLocator::getPlugin()->CallOnImpressionDataUpdate(type, "admob", revenue, value.CurrencyCode, type,
                                                           text);
}

}  // namespace Kelvorin
