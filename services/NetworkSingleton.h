// The two advert roles an ad network's adapter may play, and the adapters' base. A wrapper asks an
// adapter for a role; an adapter that does not play it answers with the do-nothing network, so a queue
// never holds a gap.
#pragma once
#include <functional>
#include <memory>

namespace Kelvorin {

using AdAction = std::function<void()>;

class INetworkInterstitial {
 public:
  virtual ~INetworkInterstitial() = default;
  virtual void OnInitInterstitial() = 0;
  virtual void OnBeginLoadInterstitial() = 0;
  virtual bool IsInterstitialReady() = 0;
  virtual void ShowInterstitial(AdAction onClose) = 0;
};

class INetworkRewarded {
 public:
  virtual ~INetworkRewarded() = default;
  virtual void OnInitRewarded(AdAction onComplete, AdAction onClose, AdAction onRewardedLoaded) = 0;
  virtual void OnBeginLoadRewarded() = 0;
  virtual bool IsRewardedReady() = 0;
  virtual void ShowRewarded() = 0;
};

// Adapters live for the whole run once made (`NetworksFactory`); they are shared so that work handed to
// the main thread can find out whether its adapter still exists.
class NetworkSingleton : public std::enable_shared_from_this<NetworkSingleton> {
 public:
  virtual ~NetworkSingleton() = default;
  INetworkInterstitial* GetInterstitial();
  INetworkRewarded* GetRewarded();
};

}  // namespace Kelvorin
