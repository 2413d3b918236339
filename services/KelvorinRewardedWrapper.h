// The rewarded role of the advert front: one adapter per network of its queue; a show runs on the first
// network with a video ready. The caller's callbacks belong to that show alone: its completion runs at
// most once and its close at most once, on the main thread (queued under a lock, run by `OnUpdate`); a
// reward reported again, or after the show ended, grants nothing. The show ends a moment after its close
// (a network may report the reward just after closing), or at once when both have run. While a video is
// on screen no second show starts.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "services/NetworkSingleton.h"
#include "services/SettingsSDK.h"

namespace Kelvorin {

class KelvorinRewardedWrapper {
 public:
  static constexpr double lateRewardWindow = 1;  // seconds after the close that a reward still counts

  KelvorinRewardedWrapper(const std::vector<AdNetwork>& queue, AdAction onRewardedLoaded);
  ~KelvorinRewardedWrapper();

  bool IsLoaded() const;
  void Load();
  // True when a network started a video; a refused show stores and calls nothing.
  bool Show(AdAction onComplete, AdAction onClose);
  bool IsShowing() const { return isShowing; }
  void SetIsShowing(bool showing);
  void OnUpdate();

 private:
  void OnCompleteRelay();
  void OnCloseRelay();
  void ForgetShow();

  std::map<AdNetwork, NetworkSingleton*> networkWrappers;
  AdAction onComplete, onClose;  // of the running show
  std::mutex callbacksLock;      // guards callbacks and the show's state below
  std::vector<AdAction> callbacks;
  std::vector<AdNetwork> networksQueue;
  bool isShowing = false;
  double lastTimeVideoStarted = 0;

  bool hasShow_ = false, completed_ = false, closed_ = false;
  double closedAt_ = -1;  // unscaled time the close was seen by OnUpdate; -1 before
  // The adapters outlive this wrapper; the relays they hold check this token first.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Kelvorin
