// Base64 in the two alphabets the back-end uses: the standard one with padding for HTTP Basic credentials,
// and the URL-safe one without padding in which session tokens carry their payload.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

class Base64 {
 public:
  static std::string Encode(std::string_view bytes);
  // URL-safe, padding optional; none when `text` is not such an encoding.
  static std::optional<std::string> DecodeUrl(std::string_view text);
};

}  // namespace Platform
