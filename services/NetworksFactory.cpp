/*
 * Creates ad network adapters on demand and finds the advert roles they play. The adapters sit in
 * a per-world value, so repeated calls get the same object, and the role getters fall back to the
 * shared dummy when an adapter lacks the role.
 */
#include "services/NetworksFactory.h"

#include <map>

#include "engine/core/Engine.h"
#include "services/AdmobNetwork.h"
#include "services/DummyNetwork.h"
#include "services/KelvorinNetwork.h"

namespace Kelvorin {

namespace {
struct Adapters {
  std::map<AdNetwork, std::shared_ptr<NetworkSingleton>> made;
  std::shared_ptr<DummyNetwork> dummy;
};

Adapters& State() { return engine::WorldValue<Adapters>(); }
}  // namespace

NetworkSingleton* NetworksFactory::GetDummy() {
  auto& dummy = State().dummy;
  if (!dummy) dummy = std::make_shared<DummyNetwork>();
  return dummy.get();
}

NetworkSingleton* NetworksFactory::GetWrapperFor(AdNetwork network) {
  // Networks without an adapter leave before the map is touched, because operator[] below would
  // add an empty entry for them.
  if (network != AdNetwork::Admob && network != AdNetwork::KelvorinAds) return GetDummy();
  auto& slot = State().made[network];
  if (!slot) {
    if (network == AdNetwork::Admob)
      slot = std::make_shared<AdmobNetwork>();
    else
      slot = std::make_shared<KelvorinNetwork>();
  }
  return slot.get();
}

INetworkInterstitial* NetworkSingleton::GetInterstitial() {
  // The role interfaces are not bases of NetworkSingleton, so this is a cross-cast at run time: it
  // succeeds only if the concrete adapter also derives from the role.
  if (auto* role = dynamic_cast<INetworkInterstitial*>(this)) return role;
  return dynamic_cast<INetworkInterstitial*>(NetworksFactory::GetDummy());
}

INetworkRewarded* NetworkSingleton::GetRewarded() {
  if (auto* role = dynamic_cast<INetworkRewarded*>(this)) return role;
  return dynamic_cast<INetworkRewarded*>(NetworksFactory::GetDummy());
}

}  // namespace Kelvorin
