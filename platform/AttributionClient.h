// Stand-in for the attribution service's client: a developer key and an app id, a debug switch, the
// preinstall campaign of users who had the game before, a start, an anonymised mode that drops everything
// sent while it holds, the customer user id, and events with text values.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/AnalyticsClient.h"

namespace engine {
class GameObject;
}

namespace Platform {

class AttributionClient : public AnalyticsClient {
 public:
  using Values = std::vector<std::pair<std::string, std::string>>;
  AttributionClient() : AnalyticsClient("attribution") {}
  static AttributionClient& Instance();

  void SetIsDebug(bool on) { debug_ = on; }
  void SetPreinstallCampaign(const std::string& campaign) { preinstallCampaign_ = campaign; }
  // Throws std::invalid_argument for an empty key or app id.
  void InitSDK(const std::string& devKey, const std::string& appId, engine::GameObject* callbackObject);
  void StartSDK();  // throws before InitSDK
  void AnonymizeUser(bool on);
  void SetCustomerUserId(const std::string& id);
  void SendEvent(const std::string& name, const Values& values);  // throws before StartSDK

  // ---- What a test scripts and reads
  bool Debug() const { return debug_; }
  const std::string& PreinstallCampaign() const { return preinstallCampaign_; }
  const std::string& AppId() const { return appId_; }
  const std::string& CustomerUserId() const { return customerUserId_; }
  bool Anonymized() const { return anonymized_; }
  bool HasCallbackObject() const { return hasCallbackObject_; }
  void Reset();

 private:
  bool debug_ = true;
  bool running_ = false;
  bool anonymized_ = false;
  bool hasCallbackObject_ = false;
  std::string preinstallCampaign_, appId_, customerUserId_;
};

}  // namespace Platform
