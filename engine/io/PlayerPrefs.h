// Small typed preferences (int, float, string) kept in "prefs.sqlite" in the data folder, for settings
// and flags that outlive a run. Each key holds one value of one type; reading it as another type answers
// the default. Main thread.
#pragma once
#include <set>
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  // --- Values ---
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float defaultValue = 0.f);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);

  // --- Keys ---
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Every key but these, in one commit.
  static void DeleteAllExcept(const std::set<std::string>& kept);

  // --- Keys a reset of the game's own preferences leaves: what identifies the device to the back-end and
  // the player's answers to the consent questions. Their owners name them when their library registers.
  static void KeepOnReset(const std::string& key);
  static std::set<std::string> KeptOnReset();

  // --- Storage ---
  // Every change is already committed when its call returns; Save also makes it durable against power
  // loss and retries changes an earlier write failed to store.
  static void Save();
  // Saves and closes the database; the next call opens it again from the current Files::DataPath().
  static void Close();
};

}  // namespace engine
