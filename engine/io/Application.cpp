/*
 * Keeps the application's process-wide state in one function-local static that the static methods
 * read and change. Pause and focus changes are stored and broadcast at once, while a quit is only
 * recorded until ProcessQuit runs. Device identifiers come from the platform information, a file
 * in the data folder or a keyed hash of the machine id. Links are filtered and recorded before an
 * external opener gets them.
 */
#include "engine/io/Application.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/util/Hmac.h"
#include "engine/util/Uuid.h"

extern char** environ;

namespace engine {
namespace {
struct AppState {
  PlatformInfo info;
  bool quitRequested = false;
  bool quitting = false;
  bool focused = true;
  bool paused = false;
  std::vector<std::string> urls;
  Signal<> quitting_;
  std::string deviceId;
};
AppState& A() {
  static AppState a;
  return a;
}
}  // namespace

const std::string& Application::persistentDataPath() { return Files::DataPath(); }
PlatformInfo& Application::info() { return A().info; }

std::string Application::deviceUniqueIdentifier() {
  auto& a = A();
  // The platform's own identifier wins, then the cached one, then the file; a new UUID is made
  // only when none of them serves.
  if (!a.info.deviceIdentifier.empty()) return a.info.deviceIdentifier;
  if (!a.deviceId.empty()) return a.deviceId;
  std::string path = Files::Combine(Files::DataPath(), "device-id");
  if (auto kept = Files::ReadAllText(path)) {
    std::string id = *kept;
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
    // A UUID in text form has 32 digits and 4 dashes; only this length is checked.
    if (id.size() == 36) return a.deviceId = id;
    Log::Warning("The kept device identifier is malformed; a new one is made");
  }
  a.deviceId = NewUuid();
  Files::EnsureDirectory(Files::DataPath());
  // After a failed write the id still holds through the cache, until Reset or exit.
  if (!Files::WriteAllText(path, a.deviceId).Ok()) Log::Warning("The device identifier could not be kept");
  return a.deviceId;
}

std::string Application::MachineDeviceIdentifier(const std::string& machineIdFile) {
  auto text = Files::ReadAllText(machineIdFile);
  if (!text) return "";
  std::string id = *text;
  while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
  // An uninitialised or damaged id would give every such machine one shared account.
  bool hex = id.size() == 32;
  for (char c : id) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
  if (!hex || id.find_first_not_of('0') == std::string::npos) {
    Log::Warning("The machine id in " + machineIdFile + " is not 32 hex digits; it is not used");
    return "";
  }
  // Read at call time, so changing the identifier in info() changes the result.
  const std::string& app = A().info.identifier;
  auto digest = Hmac::Sha256(id, app);
  // Version 4 and the RFC 4122 variant, so the id reads as any other device UUID.
  digest[6] = static_cast<unsigned char>((digest[6] & 0x0F) | 0x40);
  // Keeps the low six bits and sets the top two to 10: 0xFF becomes 0xBF.
  digest[8] = static_cast<unsigned char>((digest[8] & 0x3F) | 0x80);
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0x0F];
  }
  return out;
}

void Application::Quit() { A().quitRequested = true; }
bool Application::isQuitting() { return A().quitting; }
bool Application::quitRequested() { return A().quitRequested; }
bool Application::isFocused() { return A().focused; }
bool Application::isPaused() { return A().paused; }

void Application::SetPaused(bool paused) {
  // Stored before the broadcast, so a callback that asks isPaused() gets the new value. Repeating
  // the same value broadcasts again.
  A().paused = paused;
  WorldAccess::Broadcast(&WorldAccess::CallPause, paused);
}

void Application::SetFocused(bool focused) {
  A().focused = focused;
  WorldAccess::Broadcast(&WorldAccess::CallFocus, focused);
}

bool Application::OpenURL(const std::string& url) {
  auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
  if (!(starts("http://") || starts("https://") || starts("mailto:"))) {
    Log::Warning("Refused to open a link that is not http, https or mailto: " + url);
    return false;
  }
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20) {
      Log::Warning("Refused to open a link with control characters");
      return false;
    }
  // Recorded before the launch, so the link stays listed even when the opener cannot start.
  A().urls.push_back(url);
  const char* opener = std::getenv("MIRTHVALE_URL_OPENER");
  if (!opener || !*opener) return true;  // headless: the link is recorded, nothing is launched
  pid_t pid;
  std::string u = url;
  char* argv[] = {const_cast<char*>(opener), u.data(), nullptr};
  if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) {
    Log::Warning(std::string("Could not start the link opener ") + opener);
    return false;
  }
  return true;
}

const std::vector<std::string>& Application::openedUrls() { return A().urls; }
Listeners<>& Application::quitting() { return A().quitting_; }

void Application::ProcessQuit() {
  auto& a = A();
  if (!a.quitRequested || a.quitting) return;
  // Set before the listeners run, so they see isQuitting() as true and a nested ProcessQuit
  // returns at once.
  a.quitting = true;
  a.quitting_.Invoke();
  WorldAccess::BroadcastQuit();
}

void Application::Reset() {
  auto& a = A();
  // Platform information survives the reset, while the flags, recorded links and cached device id
  // start afresh.
  PlatformInfo keep = a.info;
  a = AppState{};
  a.info = keep;
}

}  // namespace engine
