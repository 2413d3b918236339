// The interstitial role of the advert front: one adapter per network of its queue, shown on the first
// network (in queue order) that has an advert ready.
#pragma once
#include <map>
#include <vector>

#include "services/NetworkSingleton.h"
#include "services/SettingsSDK.h"

namespace Kelvorin {

class KelvorinInterstitialWrapper {
 public:
  explicit KelvorinInterstitialWrapper(const std::vector<AdNetwork>& queue);

  bool IsLoaded() const;
  void Load();
  // True when a network started showing.
  bool Show(AdAction onClose);

 private:
  bool TryShowNetwork(AdNetwork network, const AdAction& onClose);

  std::map<AdNetwork, NetworkSingleton*> networkWrappers;
  std::vector<AdNetwork> networksQueue;
};

}  // namespace Kelvorin
