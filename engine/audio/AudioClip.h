// A sound clip: interleaved PCM frames at a sample rate, read from a 16-bit or 8-bit WAVE file of the
// content folder. Sources take their timing from its length, so a run without a sound device keeps the
// same clock as one with it.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Resources.h"

namespace engine {

class AudioClip : public NamedAsset {
  MV_OBJECT(AudioClip, NamedAsset, "Engine.AudioClip")
 public:
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // Frames (one sample per channel each).
  int samples() const { return channels_ > 0 ? static_cast<int>(data_.size()) / channels_ : 0; }
  float length() const { return frequency_ > 0 ? static_cast<float>(samples()) / frequency_ : 0.f; }
  // Interleaved samples in -1..1.
  const std::vector<float>& data() const { return data_; }
  // The sample of `channel` at a fractional frame, linearly between its neighbours; the last frame holds to
  // the end, and outside the clip it is 0.
  float SampleAt(double frame, int channel) const;

  // A clip from memory; frames must be whole (data size a multiple of channels), rate and channels >= 1.
  static std::unique_ptr<AudioClip> Create(std::string name, int frequency, int channels,
                                           std::vector<float> data);
  // Reads a RIFF WAVE file of PCM samples; null with the reason in `why` when it is anything else.
  static std::unique_ptr<AudioClip> FromWav(std::string_view bytes, std::string* why = nullptr);

 private:
  int frequency_ = 0;
  int channels_ = 0;
  std::vector<float> data_;
};

}  // namespace engine
