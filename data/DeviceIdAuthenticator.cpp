/*
 * Settles on one device identifier, stores it in the preferences and signs in with it. The stored
 * value is looked up first, so later calls return the same identifier even if the platform reports
 * another.
 */
#include "data/DeviceIdAuthenticator.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/io/Application.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/util/Uuid.h"

namespace Data {
namespace {

bool IsBlank(const std::string& s) {
  // An empty string counts as blank; the unsigned char parameter keeps isspace defined for bytes
  // above 127.
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

std::string DeviceIdAuthenticator::DeviceId() {
  std::string kept = engine::PlayerPrefs::GetString(keyDeviceId);
  if (!IsBlank(kept)) return kept;
  std::string id = engine::Application::info().deviceIdentifier;
  // Without an identifier of its own every such device would share one account.
  if (IsBlank(id)) id = engine::NewUuid();
  engine::PlayerPrefs::SetString(keyDeviceId, id);
  return id;
}

engine::Task<Platform::BackendSession> DeviceIdAuthenticator::AuthenticateAsync(
    const Platform::BackendClient& client) {
  return client.AuthenticateDeviceAsync(DeviceId(), std::nullopt, true, {});
}

}  // namespace Data
