// A services facade for tests that keeps every analytics call it is handed, in order, as text lines
// ("property clicks_shop = 3", "event click [Amplitude] {entity: shop}"), registered in place of the kit
// while the test's holder object lives.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "foundation/KelvorinLocator.h"

namespace mvtest {

// Stands in for the whole services interface. Analytics calls become lines in calls, while advert
// and delay requests do nothing: their callbacks are dropped and never run, so code that waits for
// one does not go on under this kit.
class RecordingKit final : public Kelvorin::IKelvorin {
 public:
  // The holder object survives scene loads, so the registration stays valid when a test changes
  // scene. Registration passes this object's address, so the kit must stay where it was built.
  RecordingKit() : holder_(engine::GameObject::Create("RecordingKit")) {
    engine::DontDestroyOnLoad(holder_.get());
    Kelvorin::KelvorinLocator::Register(this, holder_.get());
  }
  // Unregistering happens in the body, before the members go, so the holder still exists while the
  // locator lets go of the kit.
  ~RecordingKit() override { Kelvorin::KelvorinLocator::Unregister(this); }

  std::vector<std::string> calls;
  std::string referrer;
  // One entry per SetUserNew call, kept apart from calls, so a repeated call can be counted.
  std::vector<bool> userNew;

  // The recorded calls that start with `prefix`.
  std::vector<std::string> With(const std::string& prefix) const {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the start. The prefix is plain text:
    // "event click" also finds "event click_shop", so add the following blank to narrow it.
    for (const auto& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

  engine::GameObject* GetSceneObject() override { return holder_.get(); }
  bool IsInterstitialLoaded() override { return false; }
  bool IsRewardedVideoLoaded() override { return false; }
  void SetUserNew(bool isNewUser) override { userNew.push_back(isNewUser); }
  bool ShowInterstitial(Action) override { return false; }
  void ShowRewardedVideoAd(Action, Action) override {}
  void ExecuteWithDelay(float, Action) override {}
  // The whole set becomes one line with a semicolon after every pair, such as "properties a = 1; b
  // = 2;".
  void SetUserProperties(const Properties& properties) override {
    std::string line = "properties";
    for (const auto& [name, value] : properties) line += " " + name + " = " + Kelvorin::ToText(value) + ";";
    calls.push_back(line);
  }
  void SetUserProperty(const std::string& title, const Kelvorin::AnalyticsValue& value) override {
    calls.push_back("property " + title + " = " + Kelvorin::ToText(value));
  }
  // The braces are written even without parameters, giving "event click {}", whereas the overloads
  // that take no parameters record just "event click".
  void SendEvent(const std::string& name, const Kelvorin::AnalyticsParameters& parameters,
                 const std::vector<Kelvorin::AnalyticsNetwork>& targets) override {
    std::string line = "event " + name + Targets(targets) + " {";
    bool first = true;
    for (const auto& [key, value] : parameters) {
      line += (first ? "" : ", ") + key + ": " + Kelvorin::ToText(value);
      first = false;
    }
    calls.push_back(line + "}");
  }
  void SendEvent(const std::string& name, Kelvorin::AnalyticsNetwork target) override {
    calls.push_back("event " + name + Targets({target}));
  }
  void SendEvent(const std::string& name, const std::vector<Kelvorin::AnalyticsNetwork>& targets) override {
    calls.push_back("event " + name + Targets(targets));
  }
  void SendEventPurchaseReceived(const Kelvorin::PurchasedProduct& p) override {
    calls.push_back("purchase received " + p.id);
  }
  void SendEventPurchaseRestored(const Kelvorin::PurchasedProduct& p) override {
    calls.push_back("purchase restored " + p.id);
  }
  void ImpressionLevelTrackPurchase(const Kelvorin::PurchasedProduct& p) override {
    calls.push_back("purchase tracked " + p.id);
  }
  void CallOnImpressionDataUpdate(const std::string&, const std::string&, double, const std::string&,
                                  const std::string&, const std::string&) override {}
  std::string GetReferrer() override { return referrer; }

 private:
  // Gives an empty string for no targets, otherwise a leading blank and the names joined by commas
  // without blanks, as in " [A,B]".
  static std::string Targets(const std::vector<Kelvorin::AnalyticsNetwork>& targets) {
    if (targets.empty()) return "";
    std::string out = " [";
    for (size_t i = 0; i < targets.size(); ++i) out += (i ? "," : "") + Kelvorin::ToString(targets[i]);
    return out + "]";
  }
  engine::Ref<engine::GameObject> holder_;
};

}  // namespace mvtest
