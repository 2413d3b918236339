// Points the game's back-end client at a loopback port: a test server, or a port that refuses, so that
// a test world never reaches for the real service.
#pragma once
#include <string>

#include "data/UserController.h"
#include "engine/io/Settings.h"

namespace mvtest {

// A timeout of 0 keeps the client's own.
inline void PointBackendAt(int port, double timeoutSeconds = 0, const std::string& scheme = "http") {
  engine::Settings::Set(Data::UserController::settingScheme, scheme);
  engine::Settings::Set(Data::UserController::settingHost, "127.0.0.1");
  engine::Settings::Set(Data::UserController::settingPort, std::to_string(port));
  if (timeoutSeconds > 0)
    engine::Settings::Set(Data::UserController::settingTimeout, std::to_string(timeoutSeconds));
}

}  // namespace mvtest
