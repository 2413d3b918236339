/*
 * Turns session claims into a signed three-part token and back. Issue encodes header and payload
 * and appends the HMAC of those two encoded parts. Verify recomputes the HMAC over the received
 * text and decodes nothing until it matches. The secret is set in the constructor and only read
 * afterwards, so two signers accept each other's tokens only when they share it.
 */
#include "server/SessionSigner.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <rapidjson/document.h>

#include <stdexcept>
#include <vector>

#include "engine/io/Json.h"
#include "engine/util/Base64.h"

namespace mirthvale::server {
namespace {

// The header never changes: one algorithm, so a token cannot talk the server into another one.
constexpr std::string_view kHeader = R"({"alg":"HS256","typ":"JWT"})";

// ReadPayload looks up these same keys, so the two functions change together. An empty vars map
// still writes "vrs":{}.
std::string Payload(const SessionClaims& c) {
  std::string text;
  engine::JsonWriter w(text);
  w.StartObject();
  w.Key("uid");
  w.String(c.userId);
  w.Key("usn");
  w.String(c.username);
  w.Key("iat");
  w.Int64(c.issuedAt);
  w.Key("exp");
  w.Int64(c.expiresAt);
  w.Key("vrs");
  w.StartObject();
  for (const auto& [k, v] : c.vars) {
    w.Key(k);
    w.String(v);
  }
  w.EndObject();
  w.EndObject();
  return text;
}

// The four fixed claims must be present with the right JSON type. vrs may be absent, but a
// non-string value inside it fails the whole payload. On failure out can be partly filled, so
// Verify passes a local.
bool ReadPayload(const std::string& json, SessionClaims& out) {
  rapidjson::Document d;
  if (!engine::Json::Parse(json, d, nullptr, engine::Json::Syntax::Strict) || !d.IsObject()) return false;
  auto str = [&](const char* name, std::string& into) {
    auto it = d.FindMember(name);
    if (it == d.MemberEnd() || !it->value.IsString()) return false;
    into.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
  };
  auto num = [&](const char* name, int64_t& into) {
    auto it = d.FindMember(name);
    // RapidJSON reads 7200.0 as a double, not an Int64, so a time written with a fraction is
    // refused.
    if (it == d.MemberEnd() || !it->value.IsInt64()) return false;
    into = it->value.GetInt64();
    return true;
  };
  if (!str("uid", out.userId) || !str("usn", out.username) || !num("iat", out.issuedAt) ||
      !num("exp", out.expiresAt))
    return false;
  out.vars.clear();
  if (auto it = d.FindMember("vrs"); it != d.MemberEnd() && it->value.IsObject()) {
    for (auto m = it->value.MemberBegin(); m != it->value.MemberEnd(); ++m) {
      if (!m->value.IsString()) return false;
      out.vars[std::string(m->name.GetString(), m->name.GetStringLength())] =
          std::string(m->value.GetString(), m->value.GetStringLength());
    }
  }
  return !out.userId.empty();
}

}  // namespace

SessionSigner::SessionSigner(std::string secret) : secret_(std::move(secret)) {
  if (secret_.empty()) {
    std::vector<unsigned char> bytes(32);
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
      throw std::runtime_error("no random source for the session secret");
    // Raw bytes, zeros included, so the secret's length must come from size() and never from a
    // terminator.
    secret_.assign(bytes.begin(), bytes.end());
  }
}

std::string SessionSigner::Sign(std::string_view signedPart) const {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
       reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size(), mac, &length);
  return engine::Base64::EncodeUrl(std::string_view(reinterpret_cast<const char*>(mac), length));
}

std::string SessionSigner::Issue(const SessionClaims& claims) const {
  std::string signedPart =
      engine::Base64::EncodeUrl(kHeader) + "." + engine::Base64::EncodeUrl(Payload(claims));
  return signedPart + "." + Sign(signedPart);
}

// The checks run in the order form, signature, content, expiry: an expired token with a wrong
// signature answers BadSignature.
SessionSigner::Check SessionSigner::Verify(std::string_view token, double nowSeconds,
                                           SessionClaims& out) const {
  size_t first = token.find('.');
  // For "aa.bb.cc" first is 2 and second is 5, so "aa.bb" is signed and "cc" is the signature.
  // With no dot at all, npos is carried over, since npos + 1 would wrap to 0.
  size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
  if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
    return Check::Malformed;
  std::string_view signedPart = token.substr(0, second);
  std::string expected = Sign(signedPart);
  std::string_view given = token.substr(second + 1);
  // Compared in constant time, so the answer's timing tells nothing about a forged signature.
  if (given.size() != expected.size() || CRYPTO_memcmp(given.data(), expected.data(), expected.size()) != 0)
    return Check::BadSignature;
  auto header = engine::Base64::DecodeUrl(token.substr(0, first));
  auto payload = engine::Base64::DecodeUrl(token.substr(first + 1, second - first - 1));
  SessionClaims claims;
  if (!header || *header != kHeader || !payload || !ReadPayload(*payload, claims)) return Check::Malformed;
  // A token expires at the very second of expiresAt. The negated form also makes a NaN clock
  // answer Expired.
  if (!(static_cast<double>(claims.expiresAt) > nowSeconds)) return Check::Expired;
  out = std::move(claims);
  return Check::Valid;
}

}  // namespace mirthvale::server
