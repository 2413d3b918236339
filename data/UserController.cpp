/*
 * Runs the player's session and saves over one back-end client. GetSaves, SetSave and DeleteSaves
 * first await CheckSession, which leaves either a session or none in session_, and they pass
 * whatever is thrown to Failed, which logs it and may drop the session. The token in the
 * preferences follows session_: it is written when a check has restored or renewed the session and
 * emptied when there is none. OnEnable has to run before a sign-in is possible, since it creates
 * the authenticator.
 */
#include "data/UserController.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "data/DeviceIdAuthenticator.h"
#include "data/JSONHelper.h"
#include "engine/io/Http.h"
#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "engine/time/Clock.h"

namespace Data {
namespace {

using Platform::BackendClient;
using Platform::BackendErrorKind;
using Platform::BackendException;
using Platform::BackendSession;
using Platform::StorageObject;

// True for empty text too, so a token that was never kept counts as blank. The unsigned char
// matters: std::isspace is undefined for negative values.
bool IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

int PortSetting() {
  double port = engine::Settings::GetNumber(UserController::settingPort, UserController::defaultPort);
  // The range is tested before the cast, because casting a double that does not fit an int is
  // undefined. NaN fails the comparisons, and 7355.5 fails the floor test, so both end at the
  // default.
  if (port >= 1 && port <= 65535 && port == std::floor(port)) return static_cast<int>(port);
  engine::Log::WarningFormat("Setting {0} is not a port: {1}; using {2}", UserController::settingPort, port,
                             UserController::defaultPort);
  return UserController::defaultPort;
}

BackendClient MakeClient() {
  // Also set at boot; repeated here so that wherever the controller comes first the back-end is trusted.
  if (auto caFile = engine::Settings::Find(UserController::settingCaFile)) engine::Http::SetCaFile(*caFile);
  return BackendClient(
      engine::Settings::Get(UserController::settingScheme, "https"),
      engine::Settings::Get(UserController::settingHost, "127.0.0.1"), PortSetting(),
      engine::Settings::Get(UserController::settingServerKey, UserController::defaultServerKey),
      engine::Settings::GetNumber(UserController::settingTimeout, BackendClient::kDefaultTimeoutSeconds));
}

}  // namespace

// The settings are read once, here; changing them later does not reach client_.
UserController::UserController() : client_(MakeClient()) {}

bool UserController::IsConfigured() {
  return engine::Settings::Find(settingHost).has_value() || engine::Settings::Find(settingPort).has_value();
}

void UserController::OnEnable() { authenticator_ = std::make_unique<DeviceIdAuthenticator>(); }

std::string UserController::AuthToken() { return engine::PlayerPrefs::GetString(keyAuthToken, ""); }
void UserController::SetAuthToken(const std::string& token) {
  engine::PlayerPrefs::SetString(keyAuthToken, token);
}

std::shared_ptr<IUserInfo> UserController::UserInfo() const {
  return std::make_shared<BackendUserInfo>(session_);
}

engine::Task<bool> UserController::CheckSession() {
  double now = engine::Clock::UtcNow();
  // The second of margin keeps a session that is about to run out from taking this early exit and
  // expiring during the request that follows.
  if (session_ && !session_->HasExpired(now + 1)) co_return true;

  std::string token = AuthToken();
  // A restored session replaces the one in memory and still has to pass the expiry test below; a
  // blank token leaves session_ as it was.
  if (!IsBlank(token)) session_ = BackendSession::Restore(token);

  if ((!session_ || session_->HasExpired(now)) && authenticator_) {
    std::string name = authenticator_->Name();
    engine::Log::InfoFormat("User authentication via {0} started", name);
    try {
      BackendSession signedIn = co_await authenticator_->AuthenticateAsync(client_);
      // session_ is set only once the sign-in has succeeded. After a failure both it and the token
      // are cleared, so the next check starts with a new sign-in, and the exception goes on to the
      // caller.
      session_ = std::move(signedIn);
    } catch (...) {
      session_.reset();
      SetAuthToken("");
      throw;
    }
    engine::Log::InfoFormat("User authentication via {0} finished with {1}", name, session_->ToString());
  }

  if (session_) {
    SetAuthToken(session_->AuthToken());
    OnUserInfoAvailabled.Invoke(UserInfo());
  } else {
    SetAuthToken("");
  }
  co_return session_.has_value();
}

// The session is taken by value, so the coroutine owns its copy and asks for every page with the
// same one, even if session_ is replaced or reset between two pages.
engine::Task<std::vector<StorageObject>> UserController::ListAll(BackendSession session) {
  // A page holds at most 100 objects; the cursor leads on until every slot is read, so none is dropped
  // from a download or left behind by a deletion.
  std::vector<StorageObject> all;
  std::string cursor;
  do {
    Platform::StorageObjectList page = co_await client_.ListStorageObjectsAsync(
        session, collectionSaves, session.UserId(), BackendClient::kMaxListLimit, cursor);
    all.insert(all.end(), std::make_move_iterator(page.objects.begin()),
               std::make_move_iterator(page.objects.end()));
    // The same cursor twice in a row would fetch the same page forever. The exception ends the
    // loop, and the calling operation then reports a failure instead of a partial list.
    if (!page.cursor.empty() && page.cursor == cursor)
      throw BackendException(BackendErrorKind::Protocol, 200, "Storage list repeated its cursor");
    cursor = std::move(page.cursor);
  } while (!cursor.empty());
  co_return all;
}

engine::Task<UserController::Saves> UserController::GetSaves() {
  std::exception_ptr error;
  try {
    if (co_await CheckSession()) {
      std::vector<StorageObject> objects = co_await ListAll(*session_);
      Saves saves;
      // Creates the empty map even when no object follows; without it a player with no saves would
      // look the same as a failed download.
      saves.documents.emplace();
      for (const StorageObject& o : objects) {
        (*saves.documents)[o.key] = JSONHelper::UnescapeSpecials(o.value);
        // An update time that cannot be parsed counts as the smallest time and so never raises the
        // maximum: times 100, unreadable and 250 give 250.
        saves.time = std::max(saves.time, BackendClient::ParseTime(o.updateTime).value_or(smallestTime));
      }
      co_return saves;
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error) Failed("GetSaves", error);
  co_return Saves{};
}

engine::Task<bool> UserController::SetSave(std::string slotName, std::string slotJson) {
  std::exception_ptr error;
  try {
    if (co_await CheckSession()) {
      // Built step by step: g++ 12 miscompiles an initializer list inside a coroutine.
      std::vector<Platform::WriteStorageObject> objects(1);
      objects[0].collection = collectionSaves;
      objects[0].key = slotName;
      // The counterpart of UnescapeSpecials in GetSaves: change the two together, or documents
      // already stored will read back differently.
      objects[0].value = JSONHelper::EscapeSpecials(slotJson);
      objects[0].permissionRead = 1;
      objects[0].permissionWrite = 1;
      co_await client_.WriteStorageObjectsAsync(*session_, std::move(objects));
      co_return true;
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error) Failed("SetSave", error);
  co_return false;
}

engine::Task<bool> UserController::DeleteSaves() {
  std::exception_ptr error;
  try {
    if (co_await CheckSession()) {
      std::vector<StorageObject> objects = co_await ListAll(*session_);
      // Listing may take several requests, during which the session can expire or be dropped.
      // Checking again makes sure session_ holds a value before it is dereferenced for the user id
      // and the deletion.
      if (co_await CheckSession()) {
        std::vector<Platform::StorageObjectId> ids;
        for (const StorageObject& o : objects) ids.push_back({collectionSaves, o.key, session_->UserId()});
        // With nothing stored no request is sent, and the deletion still counts as done.
        if (!ids.empty()) co_await client_.DeleteStorageObjectsAsync(*session_, std::move(ids));
        co_return true;
      }
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error) Failed("DeleteSaves", error);
  co_return false;
}

// Rethrows the kept exception so that its type picks the handler. Nothing leaves this method, so
// the operations can go on to return their neutral result.
void UserController::Failed(const char* operation, std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const BackendException& e) {
    if (e.IsExpected())
      engine::Log::WarningFormat("UserController.{0} failed: {1}", operation, e.what());
    else
      engine::Log::ErrorFormat("UserController.{0} failed: {1}", operation, e.what());
    // The server no longer takes this session (its secret changed, the account is gone): without this the
    // kept token would be restored and refused again until it expires.
    if (e.Kind() == BackendErrorKind::Server && e.Status() == 401) {
      session_.reset();
      SetAuthToken("");
    }
  } catch (const std::exception& e) {
    engine::Log::ErrorFormat("UserController.{0} failed: {1}", operation, e.what());
  } catch (...) {
    engine::Log::ErrorFormat("UserController.{0} failed", operation);
  }
}

}  // namespace Data
