// Who the player is on the game back-end, for the feedback report and analytics: the id of the signed-in
// user, none without a session.
#pragma once
#include <optional>
#include <string>
#include <utility>

#include "platform/BackendSession.h"

namespace Data {

class IUserInfo {
 public:
  virtual ~IUserInfo() = default;
  virtual std::optional<std::string> Id() const = 0;
};

// The user info of a back-end session, taken when it is made (a later sign-in does not change it).
class BackendUserInfo : public IUserInfo {
 public:
  explicit BackendUserInfo(std::optional<Platform::BackendSession> session) : session_(std::move(session)) {}
  std::optional<std::string> Id() const override {
    if (!session_) return std::nullopt;
    return session_->UserId();
  }

 private:
  std::optional<Platform::BackendSession> session_;
};

}  // namespace Data
