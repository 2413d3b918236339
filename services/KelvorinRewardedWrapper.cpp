/*
 * Passes a video show between threads: the relays given to the adapters only record what happened
 * and queue callbacks under `callbacksLock`, and `OnUpdate` later runs them. `Show` stores the
 * callbacks and resets the show's state, the relays mark it completed or closed, and `OnUpdate`
 * forgets it. `OnUpdate` must therefore be called regularly, or no callback runs.
 */
#include "services/KelvorinRewardedWrapper.h"

#include "engine/io/Log.h"
#include "engine/time/Time.h"
#include "services/NetworksFactory.h"

namespace Kelvorin {

KelvorinRewardedWrapper::KelvorinRewardedWrapper(const std::vector<AdNetwork>& queue,
                                                 AdAction onRewardedLoaded) {
  std::weak_ptr<bool> alive = alive_;
  for (AdNetwork network : queue) {
    // A network listed twice is initialised once: the queue A, B, A gives two adapters, while
    // `networksQueue` keeps all three entries.
    if (networkWrappers.count(network)) continue;
    NetworkSingleton* adapter = NetworksFactory::GetWrapperFor(network);
    adapter->GetRewarded()->OnInitRewarded(
        [this, alive] {
          if (alive.lock()) OnCompleteRelay();
        },
        [this, alive] {
          if (alive.lock()) OnCloseRelay();
        },
        onRewardedLoaded);
    networkWrappers[network] = adapter;
  }
  networksQueue = queue;
}

KelvorinRewardedWrapper::~KelvorinRewardedWrapper() = default;

void KelvorinRewardedWrapper::Load() {
  for (auto& [network, adapter] : networkWrappers) adapter->GetRewarded()->OnBeginLoadRewarded();
}

bool KelvorinRewardedWrapper::IsLoaded() const {
  for (const auto& [network, adapter] : networkWrappers)
    if (adapter->GetRewarded()->IsRewardedReady()) return true;
  return false;
}

void KelvorinRewardedWrapper::SetIsShowing(bool showing) {
  isShowing = showing;
  if (showing) lastTimeVideoStarted = engine::Time::unscaledTime();
}

// Tries the networks in queue order, whereas `IsLoaded` and `Load` walk the map, where order does
// not matter.
bool KelvorinRewardedWrapper::Show(AdAction complete, AdAction close) {
  if (isShowing) {
    engine::Log::Info("Already showing!");
    return false;
  }
  for (AdNetwork network : networksQueue) {
    auto it = networkWrappers.find(network);
    if (it == networkWrappers.end() || !it->second->GetRewarded()->IsRewardedReady()) continue;
    {
      // The state is set before the video starts, so a relay that fires at once already finds a
      // running show.
      std::lock_guard hold(callbacksLock);
      onComplete = std::move(complete);
      onClose = std::move(close);
      hasShow_ = true;
      completed_ = closed_ = false;
      closedAt_ = -1;
    }
    it->second->GetRewarded()->ShowRewarded();
    SetIsShowing(true);
    return true;
  }
  return false;
}

void KelvorinRewardedWrapper::OnCompleteRelay() {
  std::lock_guard hold(callbacksLock);
  if (!hasShow_ || completed_) {
    engine::Log::Warning("KelvorinRewardedWrapper: a reward without a running show is ignored");
    return;
  }
  completed_ = true;
  if (onComplete) callbacks.push_back(onComplete);
}

void KelvorinRewardedWrapper::OnCloseRelay() {
  std::lock_guard hold(callbacksLock);
  if (!hasShow_ || closed_) return;
  closed_ = true;
  // Frees the way for the next show, while `hasShow_` stays set so that a late reward is still
  // accepted.
  isShowing = false;
  if (onClose) callbacks.push_back(onClose);
}

// The caller must hold `callbacksLock`. The completed and closed flags are left as they are, since
// `Show` resets them.
void KelvorinRewardedWrapper::ForgetShow() {
  hasShow_ = false;
  onComplete = nullptr;
  onClose = nullptr;
}

void KelvorinRewardedWrapper::OnUpdate() {
  const double now = engine::Time::unscaledTime();
  std::vector<AdAction> due;
  {
    std::lock_guard hold(callbacksLock);
    due.swap(callbacks);
    // The close is timed here, not in the relay. Seen at 10.0, a show without a reward is
    // forgotten from 11.0 on; a reward at 10.4 is queued, run by the next update, and the show is
    // then forgotten.
    if (hasShow_ && closed_ && closedAt_ < 0) closedAt_ = now;
  }
  // Run outside the lock: a callback may ask for the next show.
  for (auto& callback : due) callback();
  std::lock_guard hold(callbacksLock);
  // State is read afresh after the callbacks, so a show that one of them started is not taken for
  // the closed one. Callbacks queued in the meantime keep the show until the next update.
  if (hasShow_ && closed_ && callbacks.empty() && (completed_ || now - closedAt_ >= lateRewardWindow))
    ForgetShow();
}

}  // namespace Kelvorin
