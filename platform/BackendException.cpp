/*
 * Turns a failed back-end call into an exception whose kind says where the call broke. A response
 * without an answer is sorted by searching the transport's error text, and an answered one by
 * whether its body carries the server's own message. The kind is then named in the exception's
 * text through ToString, so a log line shows the same sorting that callers branch on.
 */
#include "platform/BackendException.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "engine/io/Json.h"

namespace Platform {
namespace {

// The casts matter: tolower is undefined for negative values, which the bytes of non-ASCII text
// can be where char is signed.
bool Contains(const std::string& text, std::string_view fragment) {
  auto it = std::search(text.begin(), text.end(), fragment.begin(), fragment.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return it != text.end();
}

// engine::Http reports a transport failure as curl's text; these are curl's stable wordings.
BackendErrorKind ClassifyTransport(const std::string& error) {
  // Tested before the socket wordings, so a text that matches both, such as "Failed to connect:
  // Connection timed out", counts as Timeout.
  if (Contains(error, "timed out") || Contains(error, "timeout")) return BackendErrorKind::Timeout;
  constexpr std::array<std::string_view, 9> kSocket = {
      "couldn't connect", "failed to connect", "connection refused", "connection reset", "empty reply",
      "recv failure",     "send failure",      "broken pipe",        "ssl_error_syscall"};
  for (std::string_view s : kSocket)
    if (Contains(error, s)) return BackendErrorKind::Socket;
  return BackendErrorKind::Web;
}

}  // namespace

const char* ToString(BackendErrorKind kind) {
  switch (kind) {
    case BackendErrorKind::Server:
      return "Server";
    case BackendErrorKind::Http:
      return "Http";
    case BackendErrorKind::Socket:
      return "Socket";
    case BackendErrorKind::Timeout:
      return "Timeout";
    case BackendErrorKind::Web:
      return "Web";
    case BackendErrorKind::Protocol:
      return "Protocol";
  }
  return "Unknown";
}

BackendException::BackendException(BackendErrorKind kind, long status, const std::string& message)
    : std::runtime_error(message), kind_(kind), status_(status) {}

BackendException BackendException::FromResponse(const std::string& call,
                                                const engine::HttpResponse& response) {
  if (response.networkError) {
    BackendErrorKind kind = ClassifyTransport(response.error);
    return BackendException(kind, 0, call + " failed (" + ToString(kind) + "): " + response.error);
  }
  engine::JsonDocument body;
  // A body that is not a JSON object, or has no "error" text, falls through to Http: an HTML page
  // sent with 502 becomes "<call> answered HTTP 502".
  if (engine::Json::Parse(response.body, body) && body.IsObject()) {
    if (auto message = engine::Json::GetString(body, "error")) {
      return BackendException(BackendErrorKind::Server, response.status,
                              call + " refused with " + std::to_string(response.status) + ": " + *message);
    }
  }
  return BackendException(BackendErrorKind::Http, response.status,
                          call + " answered HTTP " + std::to_string(response.status));
}

}  // namespace Platform
