/*
 * Simulates an advert service with one worker thread and a queue of jobs ordered by due time. Load
 * and Show change the advert's flags at once under a single lock, then queue jobs that call its
 * handlers with the lock released. A show ends through FinishShow whether its time runs out or the
 * player closes it, and a token lets only the first of the two take effect. CheckMainThread has to
 * run before a method takes the lock, because off the main thread it takes the same lock.
 */
#include "platform/MobileAds.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/io/Application.h"
#include "engine/io/Log.h"
#include "engine/time/Clock.h"
#include "engine/util/Random.h"
#include "platform/MobileAdsPlaceholder.h"

namespace Platform {

namespace {

struct ServiceState {
  std::mutex lock;
  std::condition_variable wake;                       // a job was queued, or the thread is to stop
  std::condition_variable idle;                       // a job returned
  // Entries with equal times stay in the order they were queued, which matters when a virtual
  // clock stands still between frames.
  std::multimap<double, std::function<void()>> jobs;  // by due time on the engine's clock
  std::thread thread;
  std::thread::id threadId;
  bool stopping = false;
  int running = 0;

  MobileAdsScript script;
  engine::RandomSource draws{1};
  std::vector<MobileAds::RecordedRequest> requests;
  std::vector<MobileAds::ConsentSetting> consents;
  int initializeCalls = 0;
  bool pauseOnBackground = false;
  int offMainThreadCalls = 0;
  std::weak_ptr<MobileAd> showing;
  double showEnd = 0;
  // Starts at 1 because 0 means no show. Reset does not rewind it, so a number from before a reset
  // is not handed out again.
  uint64_t nextToken = 1;

  ~ServiceState() { Stop(); }

  // The thread is moved out under the lock but joined without it, because Loop needs the lock to
  // notice the stop. A job already running finishes first, and queued ones are dropped. It must
  // not be called on the service's thread, which cannot join itself.
  void Stop() {
    std::thread ending;
    {
      std::lock_guard hold(lock);
      stopping = true;
      ending.swap(thread);
    }
    wake.notify_all();
    if (ending.joinable()) ending.join();
    std::lock_guard hold(lock);
    stopping = false;
    jobs.clear();
  }

  // Under `lock`.
  void Schedule(double delay, std::function<void()> job) {
    // A delay of zero or less is due at once: at clock 10, delays of -1 and 0 both give 10, and a
    // delay of 2 gives 12.
    jobs.emplace(engine::Clock::Realtime() + (delay > 0 ? delay : 0), std::move(job));
    // The thread starts with the first job. Loop begins by taking the lock the caller still holds,
    // so threadId is set before any job can run.
    if (!thread.joinable()) {
      thread = std::thread([this] { Loop(); });
      threadId = thread.get_id();
    }
    wake.notify_all();
  }

  void Loop() {
    std::unique_lock hold(lock);
    while (!stopping) {
      if (jobs.empty()) {
        wake.wait(hold);
        continue;
      }
      // The engine's clock may be virtual, moved only by frames: look again shortly.
      if (jobs.begin()->first > engine::Clock::Realtime()) {
        wake.wait_for(hold, std::chrono::milliseconds(1));
        continue;
      }
      auto job = std::move(jobs.begin()->second);
      jobs.erase(jobs.begin());
      // The job has left the queue but not finished, so this count is what keeps WaitIdle waiting
      // for it.
      ++running;
      hold.unlock();
      job();
      job = nullptr;  // what the job holds goes on this thread, before the thread reports idle
      hold.lock();
      --running;
      idle.notify_all();
    }
  }

  // Jobs due later do not count: with the clock at 10, a job due at 12 leaves the service idle
  // until the clock reaches 12.
  bool Idle() const {
    return running == 0 && (jobs.empty() || jobs.begin()->first > engine::Clock::Realtime());
  }
};

ServiceState& S() {
  static ServiceState s;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { MobileAds::Reset(); });
    return true;
  }();
  (void)registered;
  return s;
}

// The application's focus and pause go with the advert's screen; they are the main thread's to raise.
void OnMainThread(std::function<void()> action) {
  if (engine::MainThread::IsMainThread())
    action();
  else
    engine::MainThread::Post(std::move(action));
}

void Leave() {
  engine::Application::SetFocused(false);
  engine::Application::SetPaused(true);
}
void Return() {
  engine::Application::SetPaused(false);
  engine::Application::SetFocused(true);
}

}  // namespace

struct MobileAdsInternal {
  // Runs one of the advert's handlers unless the advert was destroyed. On the service's thread.
  template <class F> static void Deliver(const std::shared_ptr<MobileAd>& ad, F&& call) {
    {
      std::lock_guard hold(S().lock);
      if (ad->destroyed_) return;
    }
    // The lock is released by now, so a handler can call back into the service without blocking on
    // it.
    call();
  }
  static void FinishShow(const std::shared_ptr<MobileAd>& ad, uint64_t token, bool watched);
};

std::string ToString(AdValue::PrecisionType precision) {
  switch (precision) {
    case AdValue::PrecisionType::Unknown:
      return "Unknown";
    case AdValue::PrecisionType::Estimated:
      return "Estimated";
    case AdValue::PrecisionType::PublisherProvided:
      return "PublisherProvided";
    case AdValue::PrecisionType::Precise:
      return "Precise";
  }
  // Reached only by a number outside the enum, so 7 gives "7".
  return std::to_string(static_cast<int>(precision));
}

std::string ToString(AdapterStatus::State state) {
  return state == AdapterStatus::State::Ready ? "Ready" : "NotReady";
}

// ---- Advert objects

std::shared_ptr<InterstitialAd> InterstitialAd::Create(const std::string& unitId) {
  // The constructor is private, so make_shared cannot reach it. Load and Show use
  // shared_from_this, which needs the advert to be owned by a shared_ptr.
  return std::shared_ptr<InterstitialAd>(new InterstitialAd(unitId));
}

std::shared_ptr<RewardedAd> RewardedAd::Create(const std::string& unitId) {
  return std::shared_ptr<RewardedAd>(new RewardedAd(unitId));
}

void MobileAd::Load(const AdRequest& request) {
  MobileAds::CheckMainThread("Load");
  ServiceState& s = S();
  std::lock_guard hold(s.lock);
  // Recorded before the checks, so refused loads appear in Requests too.
  s.requests.push_back({format_, unitId_, request});
  if (destroyed_ || loading_ || showing_) {
    engine::Log::Error("MobileAds: Load of " + unitId_ + " ignored: the advert is " +
                       (destroyed_ ? "destroyed"
                        : loading_ ? "already loading"
                                   : "showing"));
    return;
  }
  std::string error;
  const MobileAdsScript& script = s.script;
  const bool known = !unitId_.empty() && (script.KnownUnits.empty() ||
                                          std::find(script.KnownUnits.begin(), script.KnownUnits.end(),
                                                    unitId_) != script.KnownUnits.end());
  // An invalid unit uses up neither a scripted failure nor a draw, and a scripted failure uses no
  // draw. With a fill rate of 0.25, a draw of 0.1 fills and a draw of 0.6 fails.
  if (!known) {
    error = "Invalid unit id: " + unitId_;
  } else if (s.script.FailNext > 0) {
    --s.script.FailNext;
    error = "No fill.";
  } else if (script.FillRate <= 0 || (script.FillRate < 1 && s.draws.Value() >= script.FillRate)) {
    error = "No fill.";
  }
  loading_ = true;
  loaded_ = false;
  auto self = shared_from_this();
  // The outcome and adapter are fixed here, so a script set during the delay does not change this
  // load. The captured pointer keeps the advert alive until the answer.
  s.Schedule(script.FillDelay, [self, error, adapter = script.AdapterClassName] {
    {
      std::lock_guard inner(S().lock);
      if (self->destroyed_) return;
      self->loading_ = false;
      self->loaded_ = error.empty();
      self->adapterClass_ = error.empty() ? adapter : "";
    }
    if (error.empty()) {
      if (self->OnAdLoaded) self->OnAdLoaded();
    } else if (self->OnAdFailedToLoad) {
      self->OnAdFailedToLoad(error);
    }
  });
}

bool MobileAd::IsLoaded() const {
  MobileAds::CheckMainThread("IsLoaded");
  std::lock_guard hold(S().lock);
  return loaded_ && !destroyed_;
}

std::string MobileAd::MediationAdapterClassName() const {
  MobileAds::CheckMainThread("MediationAdapterClassName");
  std::lock_guard hold(S().lock);
  return adapterClass_;
}

void MobileAd::Destroy() {
  MobileAds::CheckMainThread("Destroy");
  std::lock_guard hold(S().lock);
  // A running show is not cut short: FinishShow still ends it and brings the application back, but
  // Deliver skips the handlers.
  destroyed_ = true;
  loaded_ = false;
}

// The end of a show: the application returns, then the reward (unless closed early) and the close.
void MobileAdsInternal::FinishShow(const std::shared_ptr<MobileAd>& ad, uint64_t token, bool watched) {
  bool rewardAfterClose, duplicate;
  {
    std::lock_guard hold(S().lock);
    if (ad->showToken_ != token) return;  // closed early already
    // With the token cleared, the other end job does nothing. If show 7 is closed after 5 of its
    // 30 seconds, the job due at 30 finds 0, or a later show's number, instead of 7.
    ad->showToken_ = 0;
    ad->showing_ = false;
    if (S().showing.lock() == ad) S().showing.reset();
    rewardAfterClose = S().script.RewardAfterClose;
    duplicate = S().script.DuplicateReward;
  }
  // Posted even for a destroyed advert, since the application would otherwise stay paused.
  engine::MainThread::Post(Return);
  auto* rewarded = ad->format() == MobileAd::Format::Rewarded ? static_cast<RewardedAd*>(ad.get()) : nullptr;
  auto reward = [&] {
    if (!rewarded || !watched) return;
    // Each reward goes through Deliver separately, so an advert destroyed in the first handler
    // does not get the second.
    for (int i = 0; i < (duplicate ? 2 : 1); ++i)
      Deliver(ad, [&] {
        if (rewarded->OnUserEarnedReward) rewarded->OnUserEarnedReward(AdReward{});
      });
  };
  if (!rewardAfterClose) reward();
  Deliver(ad, [&] {
    if (ad->OnAdClosed) ad->OnAdClosed();
  });
  if (rewardAfterClose) reward();
}

void MobileAd::Show() {
  MobileAds::CheckMainThread("Show");
  ServiceState& s = S();
  {
    std::lock_guard hold(s.lock);
    std::string refused;
    if (!loaded_ || destroyed_ || showing_)
      refused = "no loaded advert";
    else if (auto other = s.showing.lock(); other && other->showing_)
      refused = "another advert is on screen";
    if (!refused.empty()) {
      engine::Log::Error("MobileAds: Show of " + unitId_ + " ignored: " + refused);
      auto self = shared_from_this();
      // The refusal is reported from a job, so the handler runs on the service's thread and not
      // inside Show.
      s.Schedule(0, [self, refused] {
        MobileAdsInternal::Deliver(self, [&] {
          if (self->OnAdFailedToShow) self->OnAdFailedToShow(refused);
        });
      });
      return;
    }
    // One load pays for one show; another needs a new Load.
    loaded_ = false;
    showing_ = true;
    const uint64_t token = s.nextToken++;
    showToken_ = token;
    const double duration =
        format_ == Format::Rewarded ? s.script.RewardedDuration : s.script.InterstitialDuration;
    s.showing = weak_from_this();
    s.showEnd = engine::Clock::Realtime() + duration;
    auto self = shared_from_this();
    // Queued before the end of the show, so the paid event comes first even with a duration of 0.
    s.Schedule(0, [self, value = s.script.PaidValue] {
      MobileAdsInternal::Deliver(self, [&] {
        if (self->OnPaidEvent) self->OnPaidEvent(value);
      });
    });
    s.Schedule(duration, [self, token] { MobileAdsInternal::FinishShow(self, token, true); });
  }
  MobileAdsPlaceholder::Install();
  // On the main thread this runs before Show returns, ahead of the Return that FinishShow posts.
  OnMainThread(Leave);
}

// ---- The service

void MobileAds::CheckMainThread(const char* call) {
  if (engine::MainThread::IsMainThread()) return;
  {
    std::lock_guard hold(S().lock);
    ++S().offMainThreadCalls;
  }
  engine::Log::ErrorFormat("MobileAds: {0} called off the main thread", call);
}

void MobileAds::Initialize(std::function<void(const std::vector<AdapterStatus>&)> onInitialized) {
  CheckMainThread("Initialize");
  ServiceState& s = S();
  std::lock_guard hold(s.lock);
  ++s.initializeCalls;
  // The adapters are copied now, and the answer takes a quarter of the fill delay: 0.5 seconds for
  // a delay of 2.
  s.Schedule(s.script.FillDelay / 4, [adapters = s.script.Adapters, done = std::move(onInitialized)] {
    if (done) done(adapters);
  });
}

void MobileAds::SetConsent(const std::string& network, const std::string& key, const std::string& value) {
  CheckMainThread("SetConsent");
  std::lock_guard hold(S().lock);
  S().consents.push_back({network, key, value});
}

void MobileAds::SetiOSAppPauseOnBackground(bool pause) {
  CheckMainThread("SetiOSAppPauseOnBackground");
  std::lock_guard hold(S().lock);
  S().pauseOnBackground = pause;
}

bool MobileAds::CloseShowingAd() {
  ServiceState& s = S();
  std::lock_guard hold(s.lock);
  auto ad = s.showing.lock();
  if (!ad || ad->showToken_ == 0) return false;
  // True means the close is queued; the advert counts as showing until the worker runs it.
  s.Schedule(0, [ad, token = ad->showToken_] { MobileAdsInternal::FinishShow(ad, token, false); });
  return true;
}

std::optional<MobileAds::Showing> MobileAds::CurrentShow() {
  ServiceState& s = S();
  std::lock_guard hold(s.lock);
  auto ad = s.showing.lock();
  if (!ad || ad->showToken_ == 0) return std::nullopt;
  const double left = s.showEnd - engine::Clock::Realtime();
  // The time can run out before the worker has ended the show, so the rest is held at 0.
  return Showing{ad->format(), left > 0 ? left : 0};
}

void MobileAds::SetScript(const MobileAdsScript& script) {
  std::lock_guard hold(S().lock);
  S().script = script;
  // Setting a script restarts the draws, so the same seed repeats the same sequence. Reward
  // options are read when a show ends, so a change made during it still applies.
  S().draws.Seed(script.Seed);
}

MobileAdsScript MobileAds::Script() {
  std::lock_guard hold(S().lock);
  return S().script;
}

std::vector<MobileAds::RecordedRequest> MobileAds::Requests() {
  std::lock_guard hold(S().lock);
  return S().requests;
}

std::vector<MobileAds::ConsentSetting> MobileAds::ConsentSettings() {
  std::lock_guard hold(S().lock);
  return S().consents;
}

int MobileAds::InitializeCalls() {
  std::lock_guard hold(S().lock);
  return S().initializeCalls;
}

bool MobileAds::iOSAppPauseOnBackground() {
  std::lock_guard hold(S().lock);
  return S().pauseOnBackground;
}

int MobileAds::OffMainThreadCalls() {
  std::lock_guard hold(S().lock);
  return S().offMainThreadCalls;
}

void MobileAds::WaitIdle() {
  ServiceState& s = S();
  std::unique_lock hold(s.lock);
  if (std::this_thread::get_id() == s.threadId) return;  // a handler waiting for itself
  // The queue is checked again after each job, so due jobs that a handler adds are waited for as
  // well.
  s.idle.wait(hold, [&] { return s.Idle(); });
}

void MobileAds::Reset() {
  ServiceState& s = S();
  // Must come before the lock is taken, because Stop locks for itself and waits for a worker that
  // needs the lock.
  s.Stop();
  std::lock_guard hold(s.lock);
  s.script = MobileAdsScript{};
  s.draws.Seed(s.script.Seed);
  s.requests.clear();
  s.consents.clear();
  s.initializeCalls = 0;
  s.pauseOnBackground = false;
  s.offMainThreadCalls = 0;
  s.showing.reset();
  s.showEnd = 0;
}

}  // namespace Platform
