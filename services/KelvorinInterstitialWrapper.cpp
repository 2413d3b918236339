/*
 * Shows an interstitial ad through the first network in the queue that is ready. The constructor
 * fetches and initialises the adapters, Load starts loading on all of them, and Show walks the
 * queue in order until one adapter takes the request.
 */
#include "services/KelvorinInterstitialWrapper.h"

#include "engine/io/Log.h"
#include "services/NetworksFactory.h"

namespace Kelvorin {

KelvorinInterstitialWrapper::KelvorinInterstitialWrapper(const std::vector<AdNetwork>& queue) {
  for (AdNetwork network : queue) {
    // A network may stand in the queue twice; its adapter is still initialised once.
    if (networkWrappers.count(network)) continue;
    NetworkSingleton* adapter = NetworksFactory::GetWrapperFor(network);
    adapter->GetInterstitial()->OnInitInterstitial();
    networkWrappers[network] = adapter;
  }
  networksQueue = queue;
}

void KelvorinInterstitialWrapper::Load() {
  for (auto& [network, adapter] : networkWrappers) adapter->GetInterstitial()->OnBeginLoadInterstitial();
}

bool KelvorinInterstitialWrapper::IsLoaded() const {
  // This reads the queue from the settings, while Show walks the one given at construction.
  // Without a queue in the settings Show returns false, even if an adapter is ready.
  const auto* queue = SettingsSDK::GetAdsNetworksQueue(SettingsSDK::AdTypes::Interstitial);
  if (!queue) return false;
  for (AdNetwork network : *queue) {
    auto it = networkWrappers.find(network);
    if (it != networkWrappers.end() && it->second->GetInterstitial()->IsInterstitialReady()) return true;
  }
  return false;
}

bool KelvorinInterstitialWrapper::Show(AdAction onClose) {
  if (!IsLoaded()) return false;
  for (AdNetwork network : networksQueue)
    if (TryShowNetwork(network, onClose)) return true;
  return false;
}

bool KelvorinInterstitialWrapper::TryShowNetwork(AdNetwork network, const AdAction& onClose) {
  auto it = networkWrappers.find(network);
  // A network that is not ready leaves onClose unused for the next one in the queue.
  if (it == networkWrappers.end() || !it->second->GetInterstitial()->IsInterstitialReady()) return false;
  engine::Log::Info("Show " + ToString(network) + " interstitial");
  it->second->GetInterstitial()->ShowInterstitial(onClose);
  return true;
}

}  // namespace Kelvorin
