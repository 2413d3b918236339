// The game back-end client: device sign-in with the server key, and the signed-in player's storage objects
// (list by pages, write, delete), over HTTP and JSON through engine::Http. Every call is a task that ends on
// the main thread with its result, or fails with a BackendException that says where it failed. Each call
// copies what it needs when it starts, so a client may be replaced while its calls are still running.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/time/Task.h"
#include "platform/BackendException.h"
#include "platform/BackendSession.h"

namespace Platform {

struct StorageObject {
  std::string collection, key, userId;
  std::string value;  // JSON text
  std::string version;
  int permissionRead = 1, permissionWrite = 1;
  std::string createTime, updateTime;  // RFC 3339 texts as the server wrote them
};

struct StorageObjectList {
  std::vector<StorageObject> objects;
  std::string cursor;  // where the next page starts; empty on the last page
};

// Permissions: read 0 no client, 1 the owner, 2 everyone; write 0 no client, 1 the owner. Without a version a
// write replaces the stored object unconditionally.
struct WriteStorageObject {
  std::string collection, key;
  std::string value;  // a strict JSON object, else the server refuses the write
  int permissionRead = 1, permissionWrite = 1;
};

struct StorageObjectAck {
  std::string collection, key, version, userId;
};

struct StorageObjectId {
  std::string collection, key, userId;
};

class BackendClient {
 public:
  static constexpr double kDefaultTimeoutSeconds = 10;
  static constexpr int kMaxListLimit = 100;

  BackendClient(std::string scheme, std::string host, int port, std::string serverKey,
                double timeoutSeconds = kDefaultTimeoutSeconds);

  const std::string& Scheme() const { return scheme_; }
  const std::string& Host() const { return host_; }
  int Port() const { return port_; }
  double TimeoutSeconds() const { return timeoutSeconds_; }
  std::string BaseUrl() const;  // "scheme://host:port"

  // ---- Sign-in
  // The session of the device's account; with `create` the account is made when missing (else the call fails
  // with a Server error, status 404). `vars` travel inside the session token.
  engine::Task<BackendSession> AuthenticateDeviceAsync(std::string deviceId,
                                                       std::optional<std::string> username = std::nullopt,
                                                       bool create = true,
                                                       std::map<std::string, std::string> vars = {}) const;

  // ---- Storage objects of the session's user
  // One page of `userId`'s objects in `collection` in key order (at most `limit`, 1 to 100), from `cursor`
  // (empty: the first page). Objects of another user are listed only when everyone may read them.
  engine::Task<StorageObjectList> ListStorageObjectsAsync(BackendSession session, std::string collection,
                                                          std::string userId, int limit,
                                                          std::string cursor = {}) const;
  // All or nothing, at most 100 objects a call.
  engine::Task<std::vector<StorageObjectAck>> WriteStorageObjectsAsync(
      BackendSession session, std::vector<WriteStorageObject> objects) const;
  // All or nothing; ids that name no object are skipped. An id naming another user fails the whole call.
  engine::Task<> DeleteStorageObjectsAsync(BackendSession session, std::vector<StorageObjectId> ids) const;

  // ---- Helpers
  // Seconds since the epoch of an RFC 3339 date and time ("2027-01-01T00:00:00.250Z", an offset allowed);
  // none when the text is not one.
  static std::optional<double> ParseTime(std::string_view text);

 private:
  std::string scheme_, host_;
  int port_;
  std::string serverKey_;
  double timeoutSeconds_;
};

}  // namespace Platform
