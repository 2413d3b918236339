/*
 * Turns the bytes of a WAVE file into interleaved floats and reads them back at fractional frames.
 * FromWav walks the chunks, checks the format and converts the samples, then passes them to
 * Create, which sets the clip's fields. Bad input gives a null clip, not an exception.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

// Little-endian: 44 AC 00 00 gives 0xAC44, or 44100. Each byte goes through uint8_t first because
// char may be signed, and a sign-extended AC would set the higher bits. The caller must know that
// four bytes follow `at`.
uint32_t U32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t U16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

std::unique_ptr<AudioClip> Fail(std::string* why, const char* reason) {
  if (why) *why = reason;
  return nullptr;
}

}  // namespace

float AudioClip::SampleAt(double frame, int channel) const {
  const int n = samples();
  // Written as !(frame >= 0) so that NaN is also turned away before the cast to size_t.
  if (n == 0 || channel < 0 || channel >= channels_ || !(frame >= 0) || frame >= n) return 0.f;
  const auto i = static_cast<size_t>(frame);
  const float a = data_[i * channels_ + channel];
  const float b = i + 1 < static_cast<size_t>(n) ? data_[(i + 1) * channels_ + channel] : a;
  // At frame 2.25 with neighbours 0.4 and 0.8, t is 0.25 and the result 0.5.
  const float t = static_cast<float>(frame - static_cast<double>(i));
  return a + (b - a) * t;
}

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, int frequency, int channels,
                                             std::vector<float> data) {
  // The channel test comes before the modulo, which would otherwise divide by zero. Empty data
  // passes and makes a clip of no frames.
  if (frequency < 1 || channels < 1 || data.size() % static_cast<size_t>(channels) != 0) return nullptr;
  auto clip = std::make_unique<AudioClip>();
  clip->SetName(std::move(name));
  clip->frequency_ = frequency;
  clip->channels_ = channels;
  clip->data_ = std::move(data);
  return clip;
}

std::unique_ptr<AudioClip> AudioClip::FromWav(std::string_view b, std::string* why) {
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
    return Fail(why, "not a RIFF WAVE file");
  int format = 0, channels = 0, rate = 0, bits = 0;
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string_view id = b.substr(at, 4);
    const uint32_t size = U32(b, at + 4);
    const size_t body = at + 8;
    // Compared by subtraction, which can't wrap because the loop condition keeps body within the
    // file.
    if (size > b.size() - body) return Fail(why, "a chunk runs past the end of the file");
    if (id == "fmt ") {
      if (size < 16) return Fail(why, "the format chunk is too short");
      format = U16(b, body);
      channels = U16(b, body + 2);
      rate = static_cast<int>(U32(b, body + 4));
      bits = U16(b, body + 14);
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return Fail(why, "the samples come before their format");
      if (format != 1) return Fail(why, "only PCM samples are read");
      if (channels < 1 || channels > 8) return Fail(why, "the channel count is out of range");
      if (rate < 1000 || rate > 384000) return Fail(why, "the sample rate is out of range");
      if (bits != 8 && bits != 16) return Fail(why, "only 8- and 16-bit samples are read");
      const size_t bytesPerFrame = static_cast<size_t>(channels) * (bits / 8);
      // Integer division drops a partial last frame: 10 bytes of 16-bit stereo, at 4 per frame,
      // give 2 frames. This also meets Create's rule of whole frames.
      const size_t frames = size / bytesPerFrame;
      std::vector<float> data(frames * channels);
      for (size_t i = 0; i < data.size(); ++i) {
        // 16-bit samples are signed, so -32768 becomes -1. 8-bit ones are unsigned around 128: 0
        // becomes -1 and 255 about 0.99.
        if (bits == 16)
          data[i] = static_cast<int16_t>(U16(b, body + i * 2)) / 32768.f;
        else
          data[i] = (static_cast<uint8_t>(b[body + i]) - 128) / 128.f;
      }
      // The first data chunk ends the walk; what follows it is not read.
      return Create("", rate, channels, std::move(data));
    }
    at = body + size + (size & 1);  // chunks are padded to an even length
  }
  return Fail(why, "the file holds no samples");
}

}  // namespace engine
