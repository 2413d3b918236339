// Addresses, keys and switches that differ between machines: read from the environment
// (MIRTHVALE_ and the key in upper snake case: "TimeServerUrl" → MIRTHVALE_TIME_SERVER_URL), else from
// "settings.json" in the data folder, else the caller's default. No key is compiled into the game.
#pragma once
#include <optional>
#include <string>

namespace engine {

class Settings {
 public:
  static std::optional<std::string> Find(const std::string& key);
  static std::string Get(const std::string& key, const std::string& fallback = "");
  static double GetNumber(const std::string& key, double fallback);
  // Test and tool overrides, above everything else; Clear drops them and forgets the file.
  static void Set(const std::string& key, const std::string& value);
  static void Clear();
  static std::string EnvironmentName(const std::string& key);
};

}  // namespace engine
