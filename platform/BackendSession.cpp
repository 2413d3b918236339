/*
 * Reads a session out of a token without the network, by decoding the middle one of its three
 * dot-separated parts as JSON. Restore yields nothing unless user, name, issue time and expiry are
 * all there, so a restored session has every one of them.
 */
#include "platform/BackendSession.h"

#include <cmath>
#include <ctime>

#include "engine/io/Json.h"
#include "engine/util/Base64.h"

namespace Platform {
namespace {

std::string FormatUtc(double epochSeconds) {
  // Infinity and NaN must go first, since converting them to time_t is undefined.
  if (!std::isfinite(epochSeconds)) return "never";
  std::time_t t = static_cast<std::time_t>(std::floor(epochSeconds));
  std::tm tm{};
  if (!gmtime_r(&t, &tm)) return "never";
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

}  // namespace

std::optional<BackendSession> BackendSession::Restore(const std::string& token, bool created) {
  // header.payload.signature; only the payload is read here.
  size_t first = token.find('.');
  // Without a first dot, first + 1 would wrap to 0 and search from the start; passing npos on lets
  // the next test cover both cases.
  size_t second = first == std::string::npos ? first : token.find('.', first + 1);
  if (second == std::string::npos || token.find('.', second + 1) != std::string::npos) return std::nullopt;
  // In "aa.bbb.c" the dots are at 2 and 6, so this takes 3 characters from position 3: "bbb".
  auto payload = engine::Base64::DecodeUrl(std::string_view(token).substr(first + 1, second - first - 1));
  if (!payload) return std::nullopt;
  engine::JsonDocument doc;
  if (!engine::Json::Parse(*payload, doc) || !doc.IsObject()) return std::nullopt;
  auto userId = engine::Json::GetString(doc, "uid");
  auto username = engine::Json::GetString(doc, "usn");
  auto issued = engine::Json::GetInt(doc, "iat");
  auto expires = engine::Json::GetInt(doc, "exp");
  // An empty username is accepted, an empty user id is not.
  if (!userId || userId->empty() || !username || !issued || !expires) return std::nullopt;

  BackendSession s;
  s.token_ = token;
  s.userId_ = *userId;
  s.username_ = *username;
  s.createTime_ = static_cast<double>(*issued);
  s.expireTime_ = static_cast<double>(*expires);
  s.created_ = created;
  // Optional: a token without "vrs" still gives a session, and members that are not strings are
  // skipped.
  if (const engine::JsonValue* vars = engine::Json::Member(doc, "vrs"); vars && vars->IsObject()) {
    for (auto m = vars->MemberBegin(); m != vars->MemberEnd(); ++m)
      if (m->value.IsString()) s.vars_[m->name.GetString()] = m->value.GetString();
  }
  return s;
}

std::string BackendSession::ToString() const {
  return "Session(user=" + userId_ + ", name=" + username_ + ", expires=" + FormatUtc(expireTime_) + ")";
}

}  // namespace Platform
