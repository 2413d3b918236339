// Signs the player in with the device's identifier, making the account on first use. The identifier is kept
// in the preferences, so a change of the platform's identifier (a reset, a new OS version) keeps the account.
#pragma once
#include <string>

#include "data/IAuthenticator.h"
#include "platform/BackendClient.h"
#include "platform/BackendSession.h"

namespace Data {

class DeviceIdAuthenticator : public IAuthenticator<Platform::BackendSession, Platform::BackendClient> {
 public:
  static constexpr const char* keyDeviceId = "User::DeviceId";

  // The kept identifier when it is not blank; otherwise the device's own identifier, or a random UUID when
  // the device offers none, which is then kept.
  static std::string DeviceId();

  std::string Name() const override { return "DeviceIdAuthenticator"; }
  // Device sign-in with DeviceId, no user name, creating the account when missing, no variables.
  engine::Task<Platform::BackendSession> AuthenticateAsync(const Platform::BackendClient& client) override;
};

}  // namespace Data
