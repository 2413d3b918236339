// A signed-in player's session with the game back-end: the token the server issued and what the client reads
// from it without the network (user, expiry). The token is a credential: it is handed only to the client's
// requests and the player preference that keeps it, and the printable form leaves it out.
#pragma once
#include <map>
#include <optional>
#include <string>

namespace Platform {

class BackendSession {
 public:
  // The session a token stands for, read offline; none when the text is not a token of the back-end. The
  // server alone can tell whether the token is still accepted; the expiry read here is what it said.
  static std::optional<BackendSession> Restore(const std::string& token, bool created = false);

  const std::string& AuthToken() const { return token_; }
  const std::string& UserId() const { return userId_; }
  const std::string& Username() const { return username_; }
  const std::map<std::string, std::string>& Vars() const { return vars_; }
  double CreateTime() const { return createTime_; }  // seconds since the epoch
  double ExpireTime() const { return expireTime_; }
  bool Created() const { return created_; }  // the sign-in made the account

  // Whether the session has ended at `epochSeconds` (an expiry exactly then counts as ended).
  bool HasExpired(double epochSeconds) const { return !(epochSeconds < expireTime_); }

  // "Session(user=ID, name=NAME, expires=2027-01-01T02:00:00Z)": who and until when, never the token.
  std::string ToString() const;

 private:
  BackendSession() = default;
  std::string token_, userId_, username_;
  std::map<std::string, std::string> vars_;
  double createTime_ = 0, expireTime_ = 0;
  bool created_ = false;
};

}  // namespace Platform
