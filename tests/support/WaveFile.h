// Writes PCM WAVE files for tests that load clips from a real content folder.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace mvtest {

inline void PutU32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void PutU16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>(v >> 8));
}

// A 16-bit file of interleaved samples in -1..1.
inline std::string WaveBytes(const std::vector<float>& samples, int rate, int channels) {
  std::string data;
  for (float s : samples)
    PutU16(data, static_cast<uint16_t>(
                     static_cast<int16_t>(std::lround(std::fmax(-1.f, std::fmin(1.f, s)) * 32767))));
  std::string b = "RIFF";
  PutU32(b, static_cast<uint32_t>(36 + data.size()));
  b += "WAVEfmt ";
  PutU32(b, 16);
  PutU16(b, 1);
  PutU16(b, static_cast<uint16_t>(channels));
  PutU32(b, static_cast<uint32_t>(rate));
  PutU32(b, static_cast<uint32_t>(rate * channels * 2));
  PutU16(b, static_cast<uint16_t>(channels * 2));
  PutU16(b, 16);
  b += "data";
  PutU32(b, static_cast<uint32_t>(data.size()));
  return b + data;
}

// `seconds` of one constant level, mono: easy to find again in a mix.
inline std::string ConstantWave(float seconds, float level, int rate = 8000) {
  return WaveBytes(std::vector<float>(static_cast<size_t>(seconds * rate), level), rate, 1);
}

}  // namespace mvtest
