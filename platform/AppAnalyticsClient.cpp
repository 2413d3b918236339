/*
 * Puts two gates before a record is made: a dependency check that finishes on a worker thread, and
 * the collection switch. The check publishes its success through an atomic flag; DefaultInstance
 * then starts the client from the main thread. The setters and LogEvent throw ClientNotStarted
 * until that flag is set, and record nothing while collection is off, which is how a run begins.
 */
#include "platform/AppAnalyticsClient.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/io/Settings.h"
#include "engine/time/Task.h"

namespace Platform {

std::string ToString(AppAnalyticsClient::DependencyStatus status) {
  switch (status) {
    case AppAnalyticsClient::DependencyStatus::Available:
      return "Available";
    case AppAnalyticsClient::DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case AppAnalyticsClient::DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case AppAnalyticsClient::DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case AppAnalyticsClient::DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
  }
  // Reached only by a value outside the enum, which is shown as its number.
  return std::to_string(static_cast<int>(status));
}

AppAnalyticsClient& AppAnalyticsClient::Instance() {
  static AppAnalyticsClient client;
  // A static's initialiser runs once, so repeated calls add a single hook.
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { Instance().Reset(); });
    return true;
  }();
  (void)registered;
  return client;
}

void AppAnalyticsClient::Reset() {
  ResetClient();
  status_ = DependencyStatus::Available;
  available_ = false;
  checkThrows_ = false;
  collection_ = false;
  userId_.clear();
}

void AppAnalyticsClient::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  if (checkThrows_) throw std::runtime_error("app analytics: the dependency check could not be asked");
  // Read before the worker starts, so a status scripted later changes the next check, not this
  // one.
  const DependencyStatus status = status_.load();
  engine::RunOnWorker([this, status, done = std::move(done)] {
    // Set before the callback runs, so whoever the callback notifies already finds the app
    // available. A failed check leaves an earlier success standing.
    if (status == DependencyStatus::Available) available_ = true;
    if (done) done(status);
  });
}

const AppAnalyticsClient::App* AppAnalyticsClient::DefaultInstance() {
  if (!available_) return nullptr;
  // The first successful call starts the client; later calls skip this and return the same app.
  if (!IsStarted()) MarkStarted(engine::Settings::Get(settingKey));
  return &app_;
}

void AppAnalyticsClient::RequireApp(const char* call) const {
  if (!available_) throw ClientNotStarted(Service() + ": " + call + " before the dependencies were checked");
}

void AppAnalyticsClient::SetAnalyticsCollectionEnabled(bool on) {
  RequireApp("SetAnalyticsCollectionEnabled");
  collection_ = on;
}

void AppAnalyticsClient::SetUserProperty(const std::string& name, const std::string& value) {
  RequireApp("SetUserProperty");
  if (collection_) Record({"user_property", name, {{name, value}}, {}});
}

void AppAnalyticsClient::SetUserId(const std::string& id) {
  RequireApp("SetUserId");
  // The id is kept even while collection is off; only its record is skipped, and switching
  // collection on later does not send it.
  userId_ = id;
  if (collection_) Record({"user_id", id, {}, {}});
}

void AppAnalyticsClient::LogEvent(const std::string& name, const ClientProperties& parameters) {
  RequireApp("LogEvent");
  if (collection_) Record({"event", name, parameters, {}});
}

}  // namespace Platform
