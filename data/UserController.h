// The player's connection to the game back-end: signs in with the device's identifier, keeps and renews
// the session (its token kept in the preferences, so a restart needs no new sign-in), and offers the three
// operations the back-end progress store uses on the collection "saves": every slot document, one write,
// and the deletion of them all. Failures are logged and answered like a missing session, so callers only
// ever see a neutral result and retry on their next pass.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/IAuthenticator.h"
#include "data/IUserInfo.h"
#include "engine/time/Task.h"
#include "foundation/Event.h"
#include "foundation/SingletonAsset.h"
#include "platform/BackendClient.h"
#include "platform/BackendSession.h"

namespace Data {

class UserController : public Common::SingletonAsset<UserController> {
  MV_OBJECT(UserController, engine::DataAsset, "Data.UserController")
 public:
  static constexpr const char* keyAuthToken = "UserController::AuthToken";
  static constexpr const char* collectionSaves = "saves";
  // Settings of the back-end's address and key; the key's default is the game's published server key.
  static constexpr const char* settingScheme = "BackendScheme";
  static constexpr const char* settingHost = "BackendHost";
  static constexpr const char* settingPort = "BackendPort";
  static constexpr const char* settingServerKey = "BackendServerKey";
  static constexpr const char* settingTimeout = "BackendTimeoutSeconds";
  static constexpr const char* settingCaFile = "BackendCaFile";
  static constexpr int defaultPort = 7355;
  static constexpr const char* defaultServerKey = "Qz7TrbWnLc2aHfKd";
  // 0001-01-01 00:00:00 UTC in seconds since the epoch: the time of no saves at all.
  static constexpr double smallestTime = -62135596800.0;

  struct Saves {
    std::optional<std::map<std::string, std::string>> documents;  // slot name -> local document form
    double time = smallestTime;                                   // the newest update time among them
  };

  UserController();

  // Whether a back-end is set at all (BackendHost or BackendPort). Without one the game is offline: nothing
  // is contacted and the progress is kept on the device only.
  static bool IsConfigured();

  // The last session token (empty when there is none).
  static std::string AuthToken();
  static void SetAuthToken(const std::string& token);

  // ---- Session
  // Makes sure a valid session exists: the one in memory, else the one the kept token stands for, else a
  // new sign-in. True when there is one; a failed sign-in fails the task (and leaves no session).
  engine::Task<bool> CheckSession();
  std::shared_ptr<IUserInfo> UserInfo() const;
  // Raised after every check that ends with a session.
  Common::EventOf<UserController, std::shared_ptr<IUserInfo>> OnUserInfoAvailabled;

  // ---- The player's saves
  // Every slot document with the newest update time; none (and the smallest time) without a session or on
  // failure; an empty collection for a player who has saved nothing yet.
  engine::Task<Saves> GetSaves();
  engine::Task<bool> SetSave(std::string slotName, std::string slotJson);
  // Deletes every object of the player in "saves"; true on success.
  engine::Task<bool> DeleteSaves();

  const Platform::BackendClient& Client() const { return client_; }
  const std::optional<Platform::BackendSession>& Session() const { return session_; }

  void OnEnable() override;

 private:
  // Every page of the session's saves.
  engine::Task<std::vector<Platform::StorageObject>> ListAll(Platform::BackendSession session);
  // Logs a failed operation at the level its kind deserves; a refused session is dropped.
  void Failed(const char* operation, std::exception_ptr error);

  Platform::BackendClient client_;
  std::optional<Platform::BackendSession> session_;
  std::unique_ptr<IAuthenticator<Platform::BackendSession, Platform::BackendClient>> authenticator_;
};

}  // namespace Data
