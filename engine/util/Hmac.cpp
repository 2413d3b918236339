/*
 * Computes the digest in the order nettle needs: set the key, feed the message, write the digest.
 */
#include "engine/util/Hmac.h"

#include <nettle/hmac.h>

namespace engine {

std::array<unsigned char, Hmac::kSha256Size> Hmac::Sha256(std::string_view key, std::string_view message) {
  // Stops the build if the class's size and nettle's ever differ.
  static_assert(kSha256Size == SHA256_DIGEST_SIZE);
  hmac_sha256_ctx ctx;
  hmac_sha256_set_key(&ctx, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
  hmac_sha256_update(&ctx, message.size(), reinterpret_cast<const uint8_t*>(message.data()));
  std::array<unsigned char, kSha256Size> digest{};
  hmac_sha256_digest(&ctx, digest.size(), digest.data());
  return digest;
}

}  // namespace engine
