/*
 * Turns analytics calls into lines of the engine's log. The text forms of SendEvent go through
 * LogEvent, which lists bare values, while the form with named parameters builds its own line with
 * the keys.
 */
#include "services/DummyAnalytics.h"

#include "engine/io/Log.h"

namespace Kelvorin {

namespace {
// Joins the values in the order given: the name "level" with "3" and "hard" reads "Analytics
// sendEvent level, 3, hard".
void LogEvent(const std::string& name, std::initializer_list<std::string> parameters) {
  std::string line = "Analytics sendEvent " + name;
  for (const auto& p : parameters) line += ", " + p;
  engine::Log::Info(line);
}
}  // namespace

// Logs that the call happened, but neither names nor values.
void DummyAnalytics::SetUserProperties(const AnalyticsParameters&) {
  engine::Log::Info("Analytics SetUserProperties");
}
void DummyAnalytics::SetUserProperty(const std::string&, const AnalyticsValue&) {
  engine::Log::Info("Analytics SetUserProperties");
}
void DummyAnalytics::SendEvent(const std::string& name) { LogEvent(name, {}); }
void DummyAnalytics::SendEvent(const std::string& name, const AnalyticsParameters& parameters) {
  std::string line = "Analytics sendEvent " + name;
  // Written as "key: value" pairs, so "level" with stage 3 reads "Analytics sendEvent level,
  // stage: 3".
  for (const auto& [key, value] : parameters) line += ", " + key + ": " + ToText(value);
  engine::Log::Info(line);
}
void DummyAnalytics::SendEvent(const std::string& name, const std::string& p1) { LogEvent(name, {p1}); }
void DummyAnalytics::SendEvent(const std::string& name, const std::string& p1, const std::string& p2) {
  LogEvent(name, {p1, p2});
}
void DummyAnalytics::SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                               const std::string& p3) {
  LogEvent(name, {p1, p2, p3});
}
void DummyAnalytics::SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                               const std::string& p3, const std::string& p4) {
  LogEvent(name, {p1, p2, p3, p4});
}

}  // namespace Kelvorin
