// The services kit booted with advert units over the local mediation service: frames on virtual time, each
// followed by the service's handlers then due, and a record of what the kit reported as advert revenue.
#pragma once
#include <string>
#include <vector>

#include "engine/io/Settings.h"
#include "engine/time/Time.h"
#include "platform/MobileAds.h"
#include "services/AdsManager.h"
#include "services/KelvorinIDSettings.h"
#include "tests/services/KitWorld.h"

namespace mvtest {

// Answered before: no dialog, the kit starts at once.
inline constexpr const char* kConsented =
    R"({"AskState":2,"ShowPersonalized":true,"UnderLaw":true,"UserAge":0,"Country":"DE"})";
inline constexpr const char* kNotConsented =
    R"({"AskState":2,"ShowPersonalized":false,"UnderLaw":true,"UserAge":0,"Country":"DE"})";

class AdsWorld : public KitWorld {
 protected:
  struct Revenue {
    std::string format, network;
    double value;
    std::string currency, title, text;
  };

  // Boots the kit with both main units; `script` is what the mediation service does.
  Kelvorin::KelvorinPlugin* BootWithAds(const char* consent = kConsented,
                                        const Platform::MobileAdsScript& script = {}) {
    engine::Settings::Set(
        Kelvorin::KelvorinIDSettings::settingJson,
        R"({"params": {"admob_interstitial_main": "unit-i", "admob_rewarded_main": "unit-r"}})");
    Platform::MobileAds::SetScript(script);
    StoreRecord(consent);
    kit = Boot();
    if (kit)
      kit->OnImpressionTrackedEvent.AddListener([this](std::string format, std::string network, double value,
                                                       std::string currency, std::string title,
                                                       std::string text) {
        revenue.push_back({format, network, value, currency, title, text});
      });
    return kit;
  }
  // Frames of 0.1 s over `seconds` of game time.
  void Play(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.1) {
      Step(0.1f);
      Platform::MobileAds::WaitIdle();
    }
  }
  bool PlayUntil(const std::function<bool()>& done, double maxSeconds = 60) {
    for (double t = 0; t < maxSeconds; t += 0.1) {
      if (done()) return true;
      Play(0.1);
    }
    return done();
  }
  int RequestsOf(Platform::MobileAd::Format format) {
    int n = 0;
    for (const auto& r : Platform::MobileAds::Requests()) n += r.format == format;
    return n;
  }

  Kelvorin::KelvorinPlugin* kit = nullptr;
  std::vector<Revenue> revenue;
};

}  // namespace mvtest
