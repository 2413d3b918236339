// The game back-end of the stand-in server: device sign-in checked against the server key, signed session
// tokens with an expiry, and storage objects per user and collection (list by pages with a cursor, write,
// delete). Every storage request acts for the user named by its token; a user id in the request only
// names whose objects are read, and another user's objects are readable only when public (read 2).
//
//   POST /account/device?create=true|false[&username=NAME]   Authorization: Basic base64(serverKey + ":")
//        {"id": DEVICE_ID, "vars": {NAME: TEXT, ...}}            -> {"token": TOKEN, "created": BOOL}
//   GET  /storage/COLLECTION?user_id=ID&limit=1..100&cursor=C  Authorization: Bearer TOKEN
//        -> {"objects": [{"collection", "key", "user_id", "value", "version", "permission_read",
//                        "permission_write", "create_time", "update_time"}], "cursor": C (when more follow)}
//   PUT  /storage  {"objects": [{"collection", "key", "value", "permission_read", "permission_write"}]}
//        -> {"acks": [{"collection", "key", "version", "user_id"}]}
//   POST /storage/delete  {"object_ids": [{"collection", "key", "user_id"}]}  -> {}
//
// A value must be a strict JSON object (no bare Infinity or NaN). Times are RFC 3339 UTC texts with
// milliseconds. Errors answer {"error": TEXT} with 400 (bad request), 401 (server key or token), 403
// (another user's objects), 404 (no account and create=false), 409 (user name taken, or a collection
// full), 413 (a body or value over its limit) or 500. A refused request changes nothing stored.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "server/BackendStore.h"
#include "server/SessionSigner.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace mirthvale::server {

class Server;

struct BackendOptions {
  std::string dbPath = ":memory:";
  std::string serverKey = "Qz7TrbWnLc2aHfKd";
  std::string sessionSecret;  // empty: random per start
  double sessionSeconds = 7200;
  std::function<double()> clock;  // seconds since the epoch; empty: the system clock
};

class BackendEndpoints {
 public:
  static constexpr int kMaxPage = 100;
  static constexpr int kMaxWrites = 100;
  // Limits that keep a hostile or broken client from filling the server: a body over its limit is refused
  // before it is read as JSON; the storage body limit is also the server's limit for any body.
  static constexpr size_t kMaxSignInBodyBytes = 4 * 1024;
  static constexpr size_t kMaxStorageBodyBytes = 1024 * 1024;
  static constexpr size_t kMaxValueBytes = 256 * 1024;
  static constexpr size_t kMaxObjectsPerCollection = 1000;

  // Adds the routes to `server` (before it starts). The routes call into this object, so it stops the server
  // when it is destroyed.
  BackendEndpoints(Server& server, BackendOptions options);
  ~BackendEndpoints();
  BackendEndpoints(const BackendEndpoints&) = delete;
  BackendEndpoints& operator=(const BackendEndpoints&) = delete;

  bool Ok() const { return store_.Ok(); }  // false when the database could not be opened (logged)

 private:
  void SignIn(const httplib::Request& req, httplib::Response& res);
  void List(const httplib::Request& req, httplib::Response& res);
  void Write(const httplib::Request& req, httplib::Response& res);
  void Delete(const httplib::Request& req, httplib::Response& res);
  // The token's user, or empty after answering 401.
  std::string Caller(const httplib::Request& req, httplib::Response& res);
  // True (after answering) when the server is told to answer garbage.
  bool AnswerGarbage(httplib::Response& res);
  double Now() const;

  Server& server_;
  BackendOptions options_;
  BackendStore store_;
  SessionSigner signer_;
};

}  // namespace mirthvale::server
