// How the player signs in to the game back-end: one way of authenticating, over the back-end's session and
// client types, so the session owner need not know which one is used.
#pragma once
#include <string>

#include "engine/time/Task.h"

namespace Data {

template <class TSession, class TClient> class IAuthenticator {
 public:
  virtual ~IAuthenticator() = default;
  // The name logs show ("DeviceIdAuthenticator").
  virtual std::string Name() const = 0;
  // A new session, or the client's error.
  virtual engine::Task<TSession> AuthenticateAsync(const TClient& client) = 0;
};

}  // namespace Data
