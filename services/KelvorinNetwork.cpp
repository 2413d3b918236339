/*
 * Finds the bridge component in the scene on the first enabled load, keeps the reference, and
 * passes the current consent answer on at each enabled load.
 */
#include "services/KelvorinNetwork.h"

#include "engine/core/Behaviour.h"
#include "foundation/KelvorinLocator.h"
#include "services/KelvorinAds.h"
#include "services/UserPrivacy.h"

namespace Kelvorin {

void KelvorinNetwork::OnBeginLoadInterstitial() {
  if (!isInterstitialEnabled) return;
  if (!kelvorinInterstitial) kelvorinInterstitial = engine::FindObjectOfType<KelvorinAds>();
  if (kelvorinInterstitial)
    kelvorinInterstitial->Init(KelvorinLocator::UserPrivacyData().canShowPersonalizedAds());
}

}  // namespace Kelvorin
