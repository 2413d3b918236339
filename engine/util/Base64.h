// Base64 in its two alphabets: the standard one with padding (HTTP Basic credentials, mail bodies) and
// the URL-safe one without padding (session tokens, list cursors), which travels in headers and queries.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Base64 {
 public:
  static std::string Encode(std::string_view bytes);
  static std::string EncodeUrl(std::string_view bytes);
  // None when `text` holds a character outside the alphabet or cannot be an encoding; padding optional.
  static std::optional<std::string> Decode(std::string_view text);
  static std::optional<std::string> DecodeUrl(std::string_view text);
};

}  // namespace engine
