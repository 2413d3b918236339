// The error of a failed back-end call, by where it failed, so that callers can tell the outages of the field
// (no network, a slow or failing server: worth a warning and a retry) from answers they cannot read (worth an
// error). Messages name the call and the reason, never a token or a key.
#pragma once
#include <stdexcept>
#include <string>

#include "engine/io/Http.h"

namespace Platform {

enum class BackendErrorKind {
  Server,    // the server answered an error status with its own error message
  Http,      // an error status without the server's message (a proxy, a gateway, an overloaded server)
  Socket,    // the connection was refused, reset or closed without an answer
  Timeout,   // no answer within the client's time-out
  Web,       // any other transport failure: TLS, a bad address, a cancelled request
  Protocol,  // a success answer the client cannot read
};

const char* ToString(BackendErrorKind kind);

class BackendException : public std::runtime_error {
 public:
  BackendException(BackendErrorKind kind, long status, const std::string& message);

  BackendErrorKind Kind() const { return kind_; }
  long Status() const { return status_; }  // the HTTP status; 0 without an answer
  // Outages of the field: everything but an unreadable answer.
  bool IsExpected() const { return kind_ != BackendErrorKind::Protocol; }

  // The error for a response that failed (a network error or a status outside 2xx); `call` names the call.
  static BackendException FromResponse(const std::string& call, const engine::HttpResponse& response);

 private:
  BackendErrorKind kind_;
  long status_;
};

}  // namespace Platform
