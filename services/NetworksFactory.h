// One adapter per ad network, made on first use and kept for the run (the world's reset forgets them):
// Admob and the publisher's own network have adapters; every other network gets the shared do-nothing one.
#pragma once
#include "services/NetworkSingleton.h"
#include "services/SettingsSDK.h"

namespace Kelvorin {

class NetworksFactory {
 public:
  static NetworkSingleton* GetWrapperFor(AdNetwork network);
  static NetworkSingleton* GetDummy();
};

}  // namespace Kelvorin
