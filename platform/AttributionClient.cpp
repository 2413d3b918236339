/*
 * Walks the client through three states: not initialised, initialised and running. InitSDK stores
 * the keys, StartSDK records the start, and from then on ids and events are recorded unless the
 * user is anonymised. The campaign must be set before StartSDK, because the start record copies
 * it.
 */
#include "platform/AttributionClient.h"

#include <stdexcept>

#include "engine/core/Engine.h"

namespace Platform {

AttributionClient& AttributionClient::Instance() {
  static AttributionClient client;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { Instance().Reset(); });
    return true;
  }();
  (void)registered;
  return client;
}

void AttributionClient::Reset() {
  ResetClient();
  debug_ = true;
  running_ = false;
  anonymized_ = false;
  hasCallbackObject_ = false;
  preinstallCampaign_.clear();
  appId_.clear();
  customerUserId_.clear();
}

void AttributionClient::InitSDK(const std::string& devKey, const std::string& appId,
                                engine::GameObject* callbackObject) {
  if (devKey.empty() || appId.empty()) throw std::invalid_argument("attribution: a key is missing");
  appId_ = appId;
  hasCallbackObject_ = callbackObject != nullptr;
  MarkStarted(devKey);
  // Initialising again stops a running client, so SendEvent throws until StartSDK is called once
  // more.
  running_ = false;
}

void AttributionClient::StartSDK() {
  RequireStarted("StartSDK");
  running_ = true;
  Record({"start", "", {}, {{"preinstall_campaign", preinstallCampaign_}}});
}

void AttributionClient::AnonymizeUser(bool on) { anonymized_ = on; }

void AttributionClient::SetCustomerUserId(const std::string& id) {
  customerUserId_ = id;
  // An id set before the start, or while anonymised, is only stored; neither StartSDK nor
  // AnonymizeUser records it later.
  if (running_ && !anonymized_) Record({"customer_user_id", id, {}, {}});
}

void AttributionClient::SendEvent(const std::string& name, const Values& values) {
  // Tested before the anonymised mode, so a call made too early throws even when its event would
  // be dropped.
  if (!running_) throw ClientNotStarted(Service() + ": SendEvent before the client was started");
  if (anonymized_) return;
  ClientProperties properties;
  for (const auto& [key, value] : values) properties.emplace_back(key, value);
  Record({"event", name, std::move(properties), {}});
}

}  // namespace Platform
