#include "gameplay/DeviceAudio.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "platform/AudioService.h"

namespace Gameplay {

Platform::AudioService* DeviceAudio::audioService() {
  // Looked for once per world, as the activity hands out its service once; a device that had none at the
  // first look keeps having none. The service is read through its owner each time, so a replaced or removed
  // one is never used after it is gone.
  static bool taken = false, found = false;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { taken = found = false; });
    return true;
  }();
  (void)registered;
  if (!taken) {
    taken = true;
    found = Platform::AudioService::Get() != nullptr;
  }
  return found ? Platform::AudioService::Get() : nullptr;
}

float DeviceAudio::Volume() {
  constexpr float kFallback = 0.5f;
  Platform::AudioService* service = audioService();
  if (!service) return kFallback;
  const int stream = Platform::AudioService::STREAM_MUSIC;
  const auto current = service->getStreamVolume(stream);
  const auto minimum = service->getStreamMinVolume(stream);
  const auto maximum = service->getStreamMaxVolume(stream);
  if (!current || !minimum || !maximum) return kFallback;
  // A single-step stream would divide by zero.
  if (*maximum <= *minimum) return kFallback;
  const float v = static_cast<float>(*current - *minimum) / static_cast<float>(*maximum - *minimum);
  return std::clamp(v, 0.f, 1.f);
}

}  // namespace Gameplay
