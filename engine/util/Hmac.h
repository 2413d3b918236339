// HMAC-SHA-256 of small texts (the device id, the stand-in store's receipts). Computed with nettle, which
// needs no set-up: the TLS library would load its whole provider framework, megabytes of code and tables,
// for the first digest of a game that may never open a TLS connection.
#pragma once
#include <array>
#include <string_view>

namespace engine {

class Hmac {
 public:
  static constexpr size_t kSha256Size = 32;
  static std::array<unsigned char, kSha256Size> Sha256(std::string_view key, std::string_view message);
};

}  // namespace engine
