// Stand-in for the app-analytics service's client: a dependency check that completes on a worker thread
// with "available" or a failure status, the default app once the check found everything, collection
// switched on and off (nothing is kept while it is off), user properties, the user id and events with
// typed parameters. Its collector key is the setting "AppAnalyticsKey".
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "platform/AnalyticsClient.h"

namespace Platform {

class AppAnalyticsClient : public AnalyticsClient {
 public:
  enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailableUpdating
  };
  struct App {
    std::string name;
  };
  static constexpr const char* settingKey = "AppAnalyticsKey";
  static constexpr const char* kEventPurchase = "purchase";
  static constexpr const char* kParameterValue = "value";
  static constexpr const char* kParameterCurrency = "currency";

  AppAnalyticsClient() : AnalyticsClient("app-analytics") {}
  static AppAnalyticsClient& Instance();

  // `done` runs once on a worker thread with the outcome; throws when a test made the request fail.
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
  // The default app once a check found the dependencies available, else null (main thread).
  const App* DefaultInstance();
  void SetAnalyticsCollectionEnabled(bool on);
  void SetUserProperty(const std::string& name, const std::string& value);
  void SetUserId(const std::string& id);
  void LogEvent(const std::string& name, const ClientProperties& parameters = {});

  // ---- What a test scripts and reads
  void SetDependencyStatus(DependencyStatus status) { status_ = status; }
  void SetCheckThrows(bool throws) { checkThrows_ = throws; }
  bool CollectionEnabled() const { return collection_; }
  const std::string& UserId() const { return userId_; }
  void Reset();

 private:
  void RequireApp(const char* call) const;

  std::atomic<DependencyStatus> status_{DependencyStatus::Available};
  std::atomic<bool> available_{false};
  bool checkThrows_ = false;
  bool collection_ = false;
  std::string userId_;
  App app_{"[DEFAULT]"};
};

std::string ToString(AppAnalyticsClient::DependencyStatus status);

}  // namespace Platform
