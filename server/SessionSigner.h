// Issues and checks the back-end's session tokens: "header.payload.signature" in URL-safe Base64, the payload
// a JSON object with the user's id and name, the issue and expiry times (whole seconds since the epoch) and
// the sign-in variables, signed with HMAC-SHA256 under the server's secret. The client reads the payload to
// know when its session ends; only the server, holding the secret, can make or accept a token.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace mirthvale::server {

struct SessionClaims {
  std::string userId;
  std::string username;
  int64_t issuedAt = 0;
  int64_t expiresAt = 0;
  std::map<std::string, std::string> vars;
};

class SessionSigner {
 public:
  // An empty secret draws a random one, so tokens of an earlier run stop being valid.
  explicit SessionSigner(std::string secret = {});

  std::string Issue(const SessionClaims& claims) const;

  enum class Check { Valid, Malformed, BadSignature, Expired };
  // Valid only for a token this signer made whose expiry is after `nowSeconds`; `out` is filled then.
  Check Verify(std::string_view token, double nowSeconds, SessionClaims& out) const;

 private:
  std::string Sign(std::string_view signedPart) const;
  std::string secret_;
};

}  // namespace mirthvale::server
