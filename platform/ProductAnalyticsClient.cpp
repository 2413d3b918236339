/*
 * Records what the game reports to product analytics and hands out a persistent device id. Init
 * must come first: it marks the client started under the API key, and the sending methods then
 * pass through Accepting, which checks the start and the opt-out before Record is reached. The
 * typed property setters all meet in SetTyped. One shared instance holds the switches and the
 * cached id, and an engine reset hook puts them back to their defaults.
 */
#include "platform/ProductAnalyticsClient.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "engine/util/Uuid.h"

namespace Platform {

// The second static's initialiser runs once, so repeated calls add one reset hook, not one per
// call. The hook looks the client up through Instance() when it runs and captures nothing.
ProductAnalyticsClient& ProductAnalyticsClient::Instance() {
  static ProductAnalyticsClient client;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { Instance().Reset(); });
    return true;
  }();
  (void)registered;
  return client;
}

// Restores the same values as the member initialisers in the header; keep the two in step.
// Clearing deviceId_ drops only the cached copy: the file stays, so the next DeviceId() reads the
// same id back.
void ProductAnalyticsClient::Reset() {
  ResetClient();
  trackSessionEvents_ = true;
  optOut_ = false;
  logging_ = true;
  initFails_ = false;
  deviceId_.clear();
}

// Both checks come before MarkStarted, so a call that throws records nothing and does not mark the
// client started. Session tracking is read here, so it has to be switched off before Init to
// suppress session_start.
void ProductAnalyticsClient::Init(const std::string& apiKey) {
  if (apiKey.empty()) throw std::invalid_argument("product analytics: no API key");
  if (initFails_) throw std::runtime_error("product analytics: the client could not start");
  MarkStarted(apiKey);
  if (trackSessionEvents_) Record({"event", "session_start", {}, {}});
}

// The start check comes before the opt-out, so it applies to opted-out users too. A false result
// means the caller drops its record silently.
bool ProductAnalyticsClient::Accepting(const char* call) {
  RequireStarted(call);
  return !optOut_;
}

// Needs a started client, unlike SetTrackingSessionEvents and SetLogging, which may be called
// earlier.
void ProductAnalyticsClient::SetOptOut(bool optOut) {
  RequireStarted("SetOptOut");
  optOut_ = optOut;
}
void ProductAnalyticsClient::SetLogging(bool on) { logging_ = on; }

void ProductAnalyticsClient::SetUserProperties(const ClientProperties& properties) {
  if (Accepting("SetUserProperties")) Record({"user_properties", "", properties, {}});
}
// The name goes in twice, as the record's name and as the key of its single property. The start
// check is labelled with the public method's name, not SetTyped.
void ProductAnalyticsClient::SetTyped(const std::string& name, ClientValue value) {
  if (Accepting("SetUserProperty")) Record({"user_property", name, {{name, std::move(value)}}, {}});
}
void ProductAnalyticsClient::SetUserProperty(const std::string& name, bool value) { SetTyped(name, value); }
// Widened so that int and int64_t properties are recorded with the same type.
void ProductAnalyticsClient::SetUserProperty(const std::string& name, int value) {
  SetTyped(name, static_cast<int64_t>(value));
}
// Widening keeps the float's own rounding: 0.1f is recorded as about 0.1000000015, not 0.1.
void ProductAnalyticsClient::SetUserProperty(const std::string& name, float value) {
  SetTyped(name, static_cast<double>(value));
}
void ProductAnalyticsClient::SetUserProperty(const std::string& name, double value) { SetTyped(name, value); }
void ProductAnalyticsClient::SetUserProperty(const std::string& name, int64_t value) {
  SetTyped(name, value);
}
void ProductAnalyticsClient::SetUserProperty(const std::string& name, const std::string& value) {
  SetTyped(name, value);
}
void ProductAnalyticsClient::AddUserProperty(const std::string& name, double amount) {
  if (Accepting("AddUserProperty")) Record({"user_property_add", name, {{name, amount}}, {}});
}

void ProductAnalyticsClient::LogEvent(const std::string& name) { LogEvent(name, {}); }
void ProductAnalyticsClient::LogEvent(const std::string& name, const ClientProperties& properties) {
  if (Accepting("LogEvent")) Record({"event", name, properties, {}});
}

// Quantity and price are kept apart and never multiplied: 3 at 0.99 is recorded as 3 and 0.99, not
// 2.97. The caller's properties travel in a separate slot from these details, so a property named
// "price" does not collide with the price.
void ProductAnalyticsClient::LogRevenue(const std::string& productId, int quantity, double price,
                                        const std::string& receipt, const std::string& signature,
                                        const std::string& revenueType, const ClientProperties& properties) {
  if (!Accepting("LogRevenue")) return;
  Record({"revenue",
          productId,
          properties,
          {{"quantity", static_cast<int64_t>(quantity)},
           {"price", price},
           {"revenueType", revenueType},
           {"receipt", receipt},
           {"signature", signature}}});
}

// Looks in memory, then in the data folder, and only then makes a new id. The cache is mutable so
// that this const method can fill it.
std::string ProductAnalyticsClient::DeviceId() const {
  if (!deviceId_.empty()) return deviceId_;
  const std::string path = engine::Files::Combine(engine::Files::DataPath(), kDeviceFile);
  // A missing file and one whose text is not a UUID are treated alike: a new id is made and
  // written over the path.
  if (auto text = engine::Files::ReadAllText(path); text && engine::IsUuid(*text)) {
    deviceId_ = *text;
  } else {
    deviceId_ = engine::NewUuid();
    (void)engine::Files::WriteAllText(path, deviceId_);  // unwritable: a new id next run, nothing else lost
  }
  return deviceId_;
}

}  // namespace Platform
