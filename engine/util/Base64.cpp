/*
 * Encodes bytes as Base64 text and decodes them back. The four public methods pick an alphabet, or
 * its reverse table, and share EncodeWith and DecodeWith. The reverse tables are built at compile
 * time from the same alphabets, so the two directions cannot drift apart.
 */
#include "engine/util/Base64.h"

#include <array>
#include <cstdint>

namespace engine {
namespace {

constexpr char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrl[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Maps a character to its six-bit value; -1 marks one outside the alphabet.
constexpr std::array<int8_t, 256> Reverse(const char* alphabet) {
  std::array<int8_t, 256> r{};
  for (auto& v : r) v = -1;
  for (int i = 0; i < 64; ++i) r[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
  return r;
}
constexpr std::array<int8_t, 256> kStandardReverse = Reverse(kStandard);
constexpr std::array<int8_t, 256> kUrlReverse = Reverse(kUrl);

std::string EncodeWith(std::string_view bytes, const char* alphabet, bool pad) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  auto at = [&](size_t k) {
    return k < bytes.size() ? static_cast<uint32_t>(static_cast<unsigned char>(bytes[k])) : 0u;
  };
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Bytes past the end read as zero: the single byte 'M' (77) gives the values 19 and 16, so
    // "TQ", then "==" when padded.
    uint32_t n = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    out += alphabet[n >> 18 & 63];
    out += alphabet[n >> 12 & 63];
    if (i + 1 < bytes.size())
      out += alphabet[n >> 6 & 63];
    else if (pad)
      out += '=';
    if (i + 2 < bytes.size())
      out += alphabet[n & 63];
    else if (pad)
      out += '=';
  }
  return out;
}

std::optional<std::string> DecodeWith(std::string_view text, const std::array<int8_t, 256>& reverse) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // One character left over holds six bits, too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    int8_t v = reverse[static_cast<unsigned char>(c)];
    if (v < 0) return std::nullopt;
    // The unsigned shift lets bits already written fall off the top. For "TQ", 19 * 64 + 16 is
    // 1232, and 1232 >> 4 gives 77 again.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

}  // namespace

std::string Base64::Encode(std::string_view bytes) { return EncodeWith(bytes, kStandard, true); }
std::string Base64::EncodeUrl(std::string_view bytes) { return EncodeWith(bytes, kUrl, false); }
std::optional<std::string> Base64::Decode(std::string_view text) {
  return DecodeWith(text, kStandardReverse);
}
std::optional<std::string> Base64::DecodeUrl(std::string_view text) { return DecodeWith(text, kUrlReverse); }

}  // namespace engine
