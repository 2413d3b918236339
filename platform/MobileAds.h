// Stand-in for the mobile-ads mediation service: one unit id fronts several mediated networks. It starts
// once (reporting its mediated adapters), keeps the consent settings each mediated network is given, and
// makes interstitial and rewarded advert objects that load a unit id with a request, fill after a delay or
// fail, show for a while (the application loses focus and pauses, as on a device), report the paid
// impression, earn the reward at the end unless the player closes early, and close. As on a device, every
// handler is called on the service's own thread; durations run on the engine's clock, so tests use virtual
// time. Calls belong on the main thread: each one made elsewhere is logged as an error. Tests script fills,
// failures, the serving adapter and reward timing, and read back every request and consent setting.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// The value of one paid impression.
struct AdValue {
  enum class PrecisionType : int32_t { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
  PrecisionType Precision = PrecisionType::Precise;
  int64_t Value = 0;  // micros of the currency
  std::string CurrencyCode = "USD";
};
std::string ToString(AdValue::PrecisionType precision);  // the member name ("Precise")

struct AdRequest {
  std::vector<std::string> TestDevices;
  std::map<std::string, std::string> Extras;
};

struct AdapterStatus {
  enum class State : int32_t { NotReady = 0, Ready = 1 };
  std::string Name;  // the mediated adapter's class name
  State InitializationState = State::Ready;
  std::string Description;
};
std::string ToString(AdapterStatus::State state);  // "NotReady", "Ready"

struct AdReward {
  std::string Type = "coins";
  double Amount = 1;
};

// What the service does for the next loads and shows; every field may be changed at any time.
struct MobileAdsScript {
  double FillDelay = 2;                 // seconds from a load to its answer
  double FillRate = 1;                  // share of loads that fill; the rest fail with "No fill."
  int FailNext = 0;                     // the next loads that fail whatever the fill rate
  std::vector<std::string> KnownUnits;  // unit ids that fill; empty: every non-empty id
  std::string AdapterClassName;     // the mediated adapter that serves the next fills ("": the service's own)
  double InterstitialDuration = 5;  // seconds on screen
  double RewardedDuration = 30;
  bool RewardAfterClose = false;  // the reward is reported after the close, not before
  bool DuplicateReward = false;   // the reward is reported twice
  AdValue PaidValue{AdValue::PrecisionType::Precise, 1500, "USD"};
  std::vector<AdapterStatus> Adapters = {
      {"LocalMediation.MainAdapter", AdapterStatus::State::Ready, "Ready"},
      {"LocalMediation.PartnerAdapter", AdapterStatus::State::NotReady, "Timeout"},
  };
  uint32_t Seed = 1;  // of the fill-rate draws
};

// One advert object; made through `InterstitialAd::Create` or `RewardedAd::Create`. Set the handlers
// before `Load`; they are called on the service's thread, never after `Destroy`.
class MobileAd : public std::enable_shared_from_this<MobileAd> {
 public:
  enum class Format { Interstitial, Rewarded };
  virtual ~MobileAd() = default;

  std::function<void()> OnAdLoaded;
  std::function<void(const std::string& error)> OnAdFailedToLoad;
  std::function<void(const AdValue&)> OnPaidEvent;
  std::function<void()> OnAdClosed;
  // The show did not start (nothing loaded, or another advert on screen).
  std::function<void(const std::string& error)> OnAdFailedToShow;

  Format format() const { return format_; }
  const std::string& unitId() const { return unitId_; }
  void Load(const AdRequest& request);
  bool IsLoaded() const;
  void Show();
  // Detaches the handlers; a handler already running finishes.
  void Destroy();
  // The class of the mediated adapter that served the loaded advert; "" for the service's own.
  std::string MediationAdapterClassName() const;

 protected:
  MobileAd(Format format, std::string unitId) : format_(format), unitId_(std::move(unitId)) {}
  friend class MobileAds;
  friend struct MobileAdsInternal;

  Format format_;
  std::string unitId_;
  // Guarded by the service's lock.
  bool loading_ = false, loaded_ = false, showing_ = false, destroyed_ = false;
  std::string adapterClass_;
  uint64_t showToken_ = 0;  // the end of the running show; 0 when none
};

class InterstitialAd final : public MobileAd {
 public:
  static std::shared_ptr<InterstitialAd> Create(const std::string& unitId);

 private:
  explicit InterstitialAd(std::string unitId) : MobileAd(Format::Interstitial, std::move(unitId)) {}
};

class RewardedAd final : public MobileAd {
 public:
  static std::shared_ptr<RewardedAd> Create(const std::string& unitId);
  std::function<void(const AdReward&)> OnUserEarnedReward;

 private:
  explicit RewardedAd(std::string unitId) : MobileAd(Format::Rewarded, std::move(unitId)) {}
};

class MobileAds {
 public:
  // ---- The service
  // Starts the service once; later calls only report the adapters again. The callback runs on the
  // service's thread.
  static void Initialize(std::function<void(const std::vector<AdapterStatus>&)> onInitialized);
  // A mediated network's own consent setting ("consent" = "true", "gdpr_consent" = "1", ...).
  static void SetConsent(const std::string& network, const std::string& key, const std::string& value);
  static void SetiOSAppPauseOnBackground(bool pause);

  // ---- What the player does
  // The close button of the advert on screen: it closes now, and a rewarded video grants nothing.
  static bool CloseShowingAd();
  // The advert on screen and the seconds it has left; none when nothing shows.
  struct Showing {
    MobileAd::Format format;
    double secondsLeft;
  };
  static std::optional<Showing> CurrentShow();

  // ---- What tests script and read
  static void SetScript(const MobileAdsScript& script);
  static MobileAdsScript Script();
  struct RecordedRequest {
    MobileAd::Format format;
    std::string unitId;
    AdRequest request;
  };
  struct ConsentSetting {
    std::string network, key, value;
    bool operator==(const ConsentSetting&) const = default;
  };
  static std::vector<RecordedRequest> Requests();
  static std::vector<ConsentSetting> ConsentSettings();
  static int InitializeCalls();
  static bool iOSAppPauseOnBackground();
  static int OffMainThreadCalls();
  // Blocks until every handler due by the engine's clock now has returned (handlers that are due later
  // stay queued). Tests call it between frames to make deliveries land in a known frame.
  static void WaitIdle();
  // Stops the service's thread and forgets everything (the world's reset runs it).
  static void Reset();

 private:
  friend class MobileAd;
  static void CheckMainThread(const char* call);
};

}  // namespace Platform
