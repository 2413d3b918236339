// The running application: data folder, platform information, device identifier, quit, and the pause
// and focus notifications that the app (or a test) raises.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Signal.h"

namespace engine {

enum class RuntimePlatform { LinuxPlayer = 13, Android = 11, IPhonePlayer = 8, WindowsEditor = 7 };

struct PlatformInfo {
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  std::string version = "0.1.0";
  std::string identifier = "com.mirthvale.game";
  std::string productName = "Mirthvale";
  std::string companyName = "Mirthvale";
  std::string systemLanguage = "English";
  std::string deviceModel = "Linux PC";
  std::string operatingSystem = "Linux";
  int systemMemorySize = 4096;
  int processorCount = 4;
  // The device's own identifier; empty when it offers none (then a kept random one serves).
  std::string deviceIdentifier;
};

class Application {
 public:
  static const std::string& persistentDataPath();
  static PlatformInfo& info();
  static bool isEditor() { return false; }
  // The device identifier, else a random UUID kept in the data folder.
  static std::string deviceUniqueIdentifier();
  // This machine's identity for this game: the machine id in `machineIdFile` (32 hex digits, as systemd
  // writes /etc/machine-id) keyed into HMAC-SHA-256 over the application identifier, shown as a UUID. The
  // raw machine id never leaves the machine and another game on it gets another id; the same machine always
  // gets the same one, so a wiped data folder still signs in to its account. Empty when the file holds none.
  static std::string MachineDeviceIdentifier(const std::string& machineIdFile = "/etc/machine-id");

  static void Quit();
  static bool isQuitting();
  static bool quitRequested();
  static bool isFocused();
  static bool isPaused();
  // Raised by the app (window events) or tests; every live behaviour hears them.
  static void SetPaused(bool paused);
  static void SetFocused(bool focused);

  // Opens http, https and mailto links with the desktop's opener, never through a shell.
  static bool OpenURL(const std::string& url);
  static const std::vector<std::string>& openedUrls();

  static Listeners<>& quitting();
  static void Reset();
  // Frame loop: runs the quit sequence once a quit was asked for.
  static void ProcessQuit();
};

}  // namespace engine
