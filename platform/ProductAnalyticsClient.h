// Stand-in for the product-analytics service's client: started with its API key, with its own session
// events and its logging switchable, an opt-out that drops everything sent while it holds, user
// properties set (typed) or added to, events with properties, and revenue with product, quantity, price,
// receipt, signature, type and properties. Its device id is a random id kept in the data folder.
#pragma once
#include <string>

#include "platform/AnalyticsClient.h"

namespace Platform {

class ProductAnalyticsClient : public AnalyticsClient {
 public:
  static constexpr const char* kDeviceFile = "product-analytics-device";
  ProductAnalyticsClient() : AnalyticsClient("product-analytics") {}
  static ProductAnalyticsClient& Instance();

  void SetTrackingSessionEvents(bool on) { trackSessionEvents_ = on; }  // allowed before Init
  // Starts the client; throws std::invalid_argument for an empty key, or when a test made it fail.
  void Init(const std::string& apiKey);
  void SetOptOut(bool optOut);
  void SetLogging(bool on);

  void SetUserProperties(const ClientProperties& properties);
  void SetUserProperty(const std::string& name, bool value);
  void SetUserProperty(const std::string& name, int value);
  void SetUserProperty(const std::string& name, float value);
  void SetUserProperty(const std::string& name, double value);
  void SetUserProperty(const std::string& name, int64_t value);
  void SetUserProperty(const std::string& name, const std::string& value);
  void AddUserProperty(const std::string& name, double amount);
  void LogEvent(const std::string& name);
  void LogEvent(const std::string& name, const ClientProperties& properties);
  void LogRevenue(const std::string& productId, int quantity, double price, const std::string& receipt,
                  const std::string& signature, const std::string& revenueType,
                  const ClientProperties& properties);

  std::string DeviceId() const override;

  // ---- What a test scripts and reads
  bool TracksSessionEvents() const { return trackSessionEvents_; }
  bool OptedOut() const { return optOut_; }
  bool Logging() const { return logging_; }
  void SetInitFails(bool fails) { initFails_ = fails; }
  void Reset();

 private:
  void SetTyped(const std::string& name, ClientValue value);
  bool Accepting(const char* call);

  bool trackSessionEvents_ = true;
  bool optOut_ = false;
  bool logging_ = true;
  bool initFails_ = false;
  mutable std::string deviceId_;
};

}  // namespace Platform
