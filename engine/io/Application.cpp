#include "engine/io/Application.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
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
  if (!a.info.deviceIdentifier.empty()) return a.info.deviceIdentifier;
  if (!a.deviceId.empty()) return a.deviceId;
  std::string path = Files::Combine(Files::DataPath(), "device-id");
  if (auto kept = Files::ReadAllText(path)) {
    std::string id = *kept;
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
    if (id.size() == 36) return a.deviceId = id;
    Log::Warning("The kept device identifier is malformed; a new one is made");
  }
  a.deviceId = NewUuid();
  Files::EnsureDirectory(Files::DataPath());
  if (!Files::WriteAllText(path, a.deviceId).Ok()) Log::Warning("The device identifier could not be kept");
  return a.deviceId;
}

void Application::Quit() { A().quitRequested = true; }
bool Application::isQuitting() { return A().quitting; }
bool Application::quitRequested() { return A().quitRequested; }
bool Application::isFocused() { return A().focused; }
bool Application::isPaused() { return A().paused; }

void Application::SetPaused(bool paused) {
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
  a.quitting = true;
  a.quitting_.Invoke();
  WorldAccess::BroadcastQuit();
}

void Application::Reset() {
  auto& a = A();
  PlatformInfo keep = a.info;
  a = AppState{};
  a.info = keep;
}

}  // namespace engine
