#include "app/window/DesktopAudio.h"

#include <SDL.h>

#include <string>

#include "engine/audio/AudioOutput.h"
#include "engine/io/Log.h"

namespace App {

std::unique_ptr<DesktopAudio> DesktopAudio::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::Log::Warning(std::string("DesktopAudio: no sound system (") + SDL_GetError() +
                         "); playing silently");
    return nullptr;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    engine::Log::Warning(std::string("DesktopAudio: no sound device (") + SDL_GetError() +
                         "); playing silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<DesktopAudio> audio(new DesktopAudio());
  audio->device_ = device;
  const int rate = have.freq;
  // At most a fifth of a second waits in the device's queue: frames that come in faster than it plays
  // (a fast run, a stall that ended) are dropped rather than heard late.
  const Uint32 cap = static_cast<Uint32>(rate / 5) * 2 * sizeof(float);
  engine::AudioOutput::Open(rate, [device, cap](const float* stereo, int frames) {
    if (SDL_GetQueuedAudioSize(device) > cap) return;
    SDL_QueueAudio(device, stereo, static_cast<Uint32>(frames) * 2 * sizeof(float));
  });
  SDL_PauseAudioDevice(device, 0);
  engine::Log::Info("DesktopAudio: playing at " + std::to_string(rate) + " Hz on " +
                    (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "an unnamed driver"));
  return audio;
}

DesktopAudio::~DesktopAudio() {
  engine::AudioOutput::Close();
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace App
