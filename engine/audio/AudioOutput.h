// Where mixed sound goes. Once a frame the engine moves every mixer's blend and every playing source on by
// the frame's unscaled time; when a device is open it first mixes that stretch of every source into
// interleaved stereo frames and hands them over. Without a device (tests, headless runs) nothing is mixed,
// and the timing is the same.
#pragma once
#include <functional>

namespace engine {

class AudioOutput {
 public:
  // Receives `frames` interleaved stereo frames (left, right) in -1..1 at the device's rate.
  using Sink = std::function<void(const float* stereo, int frames)>;

  // Opens an output at `sampleRate` frames per second; a later Open replaces it.
  static void Open(int sampleRate, Sink sink);
  static void Close();
  static bool IsOpen();
  static int SampleRate();
};

namespace detail {
void StepAudio(float unscaledDt);  // the engine's frame step
void ResetAudio();
}  // namespace detail

}  // namespace engine
