// The game's sound on the desktop's sound device (SDL2): once open, each frame's mix is queued to the
// device. Without a device (none on the machine, or SDL cannot open one) the game plays silently with the
// same timing. Only the executable links it, beside the window.
#pragma once
#include <memory>

namespace App {

class DesktopAudio {
 public:
  // Null, with the reason logged, when no sound device can be opened.
  static std::unique_ptr<DesktopAudio> Open();
  ~DesktopAudio();
  DesktopAudio(const DesktopAudio&) = delete;
  DesktopAudio& operator=(const DesktopAudio&) = delete;

 private:
  DesktopAudio() = default;
  unsigned device_ = 0;
};

}  // namespace App
