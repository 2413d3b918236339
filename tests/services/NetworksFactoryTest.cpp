/*
 * Checks which adapter the factory hands out for an advert network and how the publisher's own
 * adapter behaves. The factory returns a shared base pointer, so the tests use casts to tell the
 * concrete adapter and its roles apart. An adapter's role has to be initialised before a load
 * request has any effect. The last test boots the game with adverts and listens on the kit itself.
 */
#include "services/NetworksFactory.h"

#include <gtest/gtest.h>

#include "platform/KelvApplication.h"
#include "services/AdmobNetwork.h"
#include "services/DummyNetwork.h"
#include "services/KelvorinAds.h"
#include "services/KelvorinNetwork.h"
#include "tests/services/AdsWorld.h"

namespace {

using Kelvorin::AdNetwork;
using Kelvorin::NetworksFactory;

class NetworksFactoryTest : public mvtest::AdsWorld {};

TEST_F(NetworksFactoryTest, OneAdapterPerNetworkAndTheDummyForTheRest) {
  Kelvorin::NetworkSingleton* admob = NetworksFactory::GetWrapperFor(AdNetwork::Admob);
  EXPECT_NE(dynamic_cast<Kelvorin::AdmobNetwork*>(admob), nullptr);
  // Asking twice must give the same object, as the adapters are shared and not made per call.
  EXPECT_EQ(NetworksFactory::GetWrapperFor(AdNetwork::Admob), admob);
  Kelvorin::NetworkSingleton* own = NetworksFactory::GetWrapperFor(AdNetwork::KelvorinAds);
  EXPECT_NE(dynamic_cast<Kelvorin::KelvorinNetwork*>(own), nullptr);
  for (AdNetwork other : {AdNetwork::Vungle, AdNetwork::Applovin, AdNetwork::None, AdNetwork::Dummy})
    EXPECT_EQ(NetworksFactory::GetWrapperFor(other), NetworksFactory::GetDummy());
  // The publisher's own network plays no rewarded role: it answers with the dummy's.
  EXPECT_EQ(own->GetRewarded(), dynamic_cast<Kelvorin::INetworkRewarded*>(NetworksFactory::GetDummy()));
  EXPECT_EQ(own->GetInterstitial(), dynamic_cast<Kelvorin::INetworkInterstitial*>(own));
}

TEST_F(NetworksFactoryTest, ThePublishersNetworkStartsTheNativeLibraryAndNeverHasAnAdvert) {
  engine::GameObject::Create("Bridge")->AddComponent<Kelvorin::KelvorinAds>();
  auto* role = NetworksFactory::GetWrapperFor(AdNetwork::KelvorinAds)->GetInterstitial();
  // The same load call is made before and after initialisation: the first must leave the native
  // library untouched, the second must start it exactly once.
  role->OnBeginLoadInterstitial();  // not enabled yet
  EXPECT_TRUE(Platform::KelvApplication::InitCalls().empty());
  role->OnInitInterstitial();
  role->OnBeginLoadInterstitial();
  ASSERT_EQ(Platform::KelvApplication::InitCalls().size(), 1u);
  EXPECT_FALSE(Platform::KelvApplication::InitCalls()[0].allowPersonalized);  // no consent answer yet
  EXPECT_FALSE(role->IsInterstitialReady());
  // The callback must stay uncalled, even some frames later, since no advert was shown that could
  // be closed.
  int closed = 0;
  role->ShowInterstitial([&] { ++closed; });
  Frames(10);
  EXPECT_EQ(closed, 0);
}

TEST_F(NetworksFactoryTest, TheKitRaisesRewardedLoadedWhenAVideoFills) {
  int loaded = 0;
  ASSERT_TRUE(BootWithAds());
  kit->OnRewardedAdsLoaded.AddListener([&] { ++loaded; });
  ASSERT_TRUE(PlayUntil([&] { return kit->IsRewardedVideoLoaded(); }));
  // Playing on a little after the video is ready would let a repeated event show up as a count of
  // 2.
  Play(0.2);
  EXPECT_EQ(loaded, 1);
}

}  // namespace
