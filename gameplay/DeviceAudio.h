// The device's media volume, 0..1, for analytics: where the music stream's volume sits between its lowest
// and highest step, from the platform's audio service (taken once). 0.5 when the service is missing, a query
// fails, or the stream has a single step (lowest equal to highest).
#pragma once

namespace Platform {
class AudioService;
}

namespace Gameplay {

class DeviceAudio {
 public:
  static float Volume();

 private:
  static Platform::AudioService* audioService();
};

}  // namespace Gameplay
