/*
 * Steps the audio once a frame: mixers advance first, so sources are mixed with this frame's
 * gains, and sources move last, because MixInto reads from the position where the frame begins.
 * One static state holds the sink, and a rate of 0 means closed.
 */
#include "engine/audio/AudioOutput.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"

namespace engine {
namespace {
struct OutputState {
  int rate = 0;
  AudioOutput::Sink sink;
  double owed = 0;  // fractional frames carried to the next frame, so the stream does not drift
  std::vector<float> buffer;
};
OutputState& S() {
  static OutputState s;
  return s;
}
}  // namespace

void AudioOutput::Open(int sampleRate, Sink sink) {
  auto& s = S();
  s.rate = sampleRate > 0 && sink ? sampleRate : 0;
  s.sink = s.rate ? std::move(sink) : Sink{};
  s.owed = 0;
}

void AudioOutput::Close() { Open(0, {}); }
bool AudioOutput::IsOpen() { return S().rate > 0; }
int AudioOutput::SampleRate() { return S().rate; }

namespace detail {

void StepAudio(float dt) {
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  // Copies the live list into Refs, tested before use, so changes to the list during the step
  // can't upset the loops.
  std::vector<Ref<AudioMixer>> mixers(LiveMixers().begin(), LiveMixers().end());
  for (auto& m : mixers)
    if (m) m->Advance(dt);
  std::vector<Ref<AudioSource>> sources(LiveSources().begin(), LiveSources().end());
  auto& s = S();
  if (s.rate > 0) {
    // At 48000 Hz a step of 0.0166 s owes about 796.8 frames: 796 go out now and 0.8 waits.
    s.owed += static_cast<double>(dt) * s.rate;
    const int frames = static_cast<int>(s.owed);
    s.owed -= frames;
    if (frames > 0) {
      s.buffer.assign(static_cast<size_t>(frames) * 2, 0.f);
      for (auto& src : sources)
        if (src) src->MixInto(s.buffer.data(), frames, s.rate);
      // Sources add up, so their sum can pass full scale.
      for (float& x : s.buffer) x = std::clamp(x, -1.f, 1.f);
      s.sink(s.buffer.data(), frames);
    }
  }
  for (auto& src : sources)
    if (src) src->Advance(dt);
}

void ResetAudio() { AudioOutput::Close(); }

}  // namespace detail
}  // namespace engine
