// URL-safe Base64 without padding (RFC 4648 section 5), the form of session tokens and list cursors: both
// travel in headers and query strings where '+', '/' and '=' would need escaping.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace mirthvale::server {

class Base64Url {
 public:
  static std::string Encode(std::string_view bytes);
  // None when `text` holds a character outside the alphabet or cannot be a padded-free encoding.
  static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace mirthvale::server
