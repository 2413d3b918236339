/*
 * Turns HTTP requests into calls on the store and the token signer, and their results into JSON
 * answers. A handler settles who is calling first, SignIn from the server key and the storage
 * handlers through Caller. It then gives way to the garbage answer if that is switched on, and
 * checks the whole request before it touches stored data. Helpers that refuse a request have
 * already filled in the answer, so the handler just returns. Sign-in issues the token that later
 * storage requests present, and both sides take the time from Now, so an injected clock governs
 * expiry and stored times alike.
 */
#include "server/BackendEndpoints.h"

#include <openssl/crypto.h>
#include <rapidjson/document.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string_view>
#include <utility>

#include "engine/io/Json.h"
#include "engine/io/Log.h"
#include "engine/util/Base64.h"
#include "server/ServerApp.h"

namespace mirthvale::server {
namespace {

using Writer = engine::JsonWriter;

// Counted in bytes, not letters: a name written in two-byte UTF-8 letters is full at 64 of them.
constexpr size_t kMaxNameBytes = 128;
constexpr size_t kMaxDeviceIdBytes = 128;

void Key(Writer& w, const char* name) { w.Key(name); }
void Str(Writer& w, const std::string& s) { w.String(s); }

void Answer(httplib::Response& res, int status, const std::string& body) {
  res.status = status;
  res.set_content(body, "application/json");
}

// The message goes through the JSON writer because some messages contain a key sent by the client,
// whose quotes or backslashes must be escaped to keep the answer valid JSON.
void Fail(httplib::Response& res, int status, const std::string& message) {
  std::string buf;
  Writer w(buf);
  w.StartObject();
  Key(w, "error");
  Str(w, message);
  w.EndObject();
  Answer(res, status, buf);
}

// RFC 3339 in UTC with milliseconds: "2027-01-01T00:00:00.000Z".
std::string FormatTime(int64_t ms) {
  // Rounds down for times before 1970 too, so the milliseconds stay within 0 to 999. For -1 this
  // gives second -1 and 999 ms, the text 1969-12-31T23:59:59.999Z; plain division would give
  // second 0 and -1 ms.
  int64_t seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
  int millis = static_cast<int>(ms - seconds * 1000);
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  // gmtime_r fills a local struct, whereas gmtime shares one buffer between the threads that serve
  // requests.
  gmtime_r(&t, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
  return text;
}

// Refuses the empty name, control bytes and DEL. The bytes are read as unsigned so that UTF-8
// bytes from 0x80 up pass; as signed chars they would be negative and fall under the 0x20 test.
bool IsName(const std::string& s) {
  if (s.empty() || s.size() > kMaxNameBytes) return false;
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// Parses a request body that must be a JSON object of at most `maxBytes`; answers 413 when it is larger
// (before reading it), 400 when it is no object.
bool ReadBody(const httplib::Request& req, httplib::Response& res, rapidjson::Document& doc,
              size_t maxBytes) {
  if (req.body.size() > maxBytes) {
    Fail(res, 413, "the body is larger than " + std::to_string(maxBytes) + " bytes");
    return false;
  }
  if (!engine::Json::Parse(req.body, doc, nullptr, engine::Json::Syntax::Strict) || !doc.IsObject()) {
    Fail(res, 400, "the body is not a JSON object");
    return false;
  }
  return true;
}

// Strict JSON, read by the game's own reader: no bare Infinity or NaN, no NUL byte, nothing after the
// object, no nesting past the reader's limit.
bool IsStrictJsonObject(const std::string& text) {
  rapidjson::Document d;
  return engine::Json::Parse(text, d, nullptr, engine::Json::Syntax::Strict) && d.IsObject();
}

// Absent and not a text give the same empty result, so callers answer both with one error. The
// copy goes by length, so an escaped NUL inside the text does not cut it short. Call it on objects
// only, since FindMember requires one.
std::optional<std::string> StringMember(const rapidjson::Value& obj, const char* name) {
  auto it = obj.FindMember(name);
  if (it == obj.MemberEnd() || !it->value.IsString()) return std::nullopt;
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

// A permission member: `fallback` when absent, none when present but not an integer in [0, max].
std::optional<int> Permission(const rapidjson::Value& obj, const char* name, int fallback, int max) {
  auto it = obj.FindMember(name);
  if (it == obj.MemberEnd()) return fallback;
  // IsInt is false for 1.0 and for "1", so those are refused instead of being converted.
  if (!it->value.IsInt() || it->value.GetInt() < 0 || it->value.GetInt() > max) return std::nullopt;
  return it->value.GetInt();
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// The standard Base64 of HTTP Basic authentication; none when malformed.
std::optional<std::string> DecodeBasic(std::string_view text) { return engine::Base64::Decode(text); }

}  // namespace

// store_ and signer_ are built from options_, not from the moved-from parameter, which relies on
// options_ being declared before them in the class. A store that does not open is only logged here
// and the routes are still added, so the owner has to ask Ok().
BackendEndpoints::BackendEndpoints(Server& server, BackendOptions options)
    : server_(server),
      options_(std::move(options)),
      store_(options_.dbPath),
      signer_(options_.sessionSecret) {
  if (!store_.Ok()) {
    engine::Log::ErrorFormat("mirthvale-server: cannot open the back-end database {0}: {1}", options_.dbPath,
                             store_.OpenError());
  }
  // Written as a negated comparison so that NaN is caught along with zero and negative lengths.
  // Infinity has to go as well, because SignIn converts the length to an integer.
  if (!(options_.sessionSeconds > 0) || !std::isfinite(options_.sessionSeconds))
    options_.sessionSeconds = 7200;
  auto& routes = server_.Routes();
  // httplib refuses a larger body with 413 while reading it, before any handler; the answer gets our form.
  routes.set_payload_max_length(kMaxStorageBodyBytes);
  // httplib also runs this handler for errors that the routes answered themselves. The empty-body
  // test leaves those alone, so a 413 for a sign-in body or a single value keeps its own message
  // and limit.
  routes.set_error_handler([](const httplib::Request&, httplib::Response& r) {
    if (r.status == 413 && r.body.empty())
      Fail(r, 413, "the body is larger than " + std::to_string(kMaxStorageBodyBytes) + " bytes");
  });
  routes.Post("/account/device", [this](const httplib::Request& q, httplib::Response& r) { SignIn(q, r); });
  // The pattern takes exactly one path segment, which List reads as matches[1]. Routes are kept
  // per HTTP method, so GET /storage/delete lists a collection named "delete" and does not collide
  // with the POST route below.
  routes.Get(R"(/storage/([^/]+))", [this](const httplib::Request& q, httplib::Response& r) { List(q, r); });
  routes.Put("/storage", [this](const httplib::Request& q, httplib::Response& r) { Write(q, r); });
  routes.Post("/storage/delete", [this](const httplib::Request& q, httplib::Response& r) { Delete(q, r); });
}

// The stop happens in the destructor body, before the members are destroyed, because the routes
// use store_ and signer_ through the captured pointer.
BackendEndpoints::~BackendEndpoints() { server_.Stop(); }

double BackendEndpoints::Now() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Called after the credentials are checked and before the body is read. A wrong key or token
// therefore still gets its 401 in this mode, and no handler reaches the store to change anything.
bool BackendEndpoints::AnswerGarbage(httplib::Response& res) {
  if (!server_.Garbage()) return false;
  // What a captive portal or a misconfigured proxy puts in front of the real answer.
  res.status = 200;
  res.set_content("<html><body>Service temporarily unavailable</body></html>", "text/html");
  return true;
}

void BackendEndpoints::SignIn(const httplib::Request& req, httplib::Response& res) {
  std::string auth = req.get_header_value("Authorization");
  std::optional<std::string> credentials;
  if (StartsWithNoCase(auth, "Basic ")) credentials = DecodeBasic(std::string_view(auth).substr(6));
  // "KEY:" with an empty password; the key compared in constant time.
  std::string expected = options_.serverKey + ":";
  // The lengths must be equal before the comparison, since CRYPTO_memcmp reads expected.size()
  // bytes from both sides. With a key "abc" the decoded text has to be the four bytes "abc:".
  if (!credentials || credentials->size() != expected.size() ||
      CRYPTO_memcmp(credentials->data(), expected.data(), expected.size()) != 0) {
    Fail(res, 401, "server key invalid");
    return;
  }
  if (AnswerGarbage(res)) return;
  rapidjson::Document body;
  // The sign-in limit of 4 KiB is far below the 1 MiB that the server accepts for a body in
  // general, so it has to be enforced here.
  if (!ReadBody(req, res, body, kMaxSignInBodyBytes)) return;
  std::optional<std::string> deviceId = StringMember(body, "id");
  if (!deviceId || deviceId->empty() || deviceId->size() > kMaxDeviceIdBytes || !IsName(*deviceId)) {
    Fail(res, 400, "the device id must be 1 to 128 printable characters");
    return;
  }
  std::map<std::string, std::string> vars;
  if (auto it = body.FindMember("vars"); it != body.MemberEnd()) {
    if (!it->value.IsObject()) {
      Fail(res, 400, "vars must be an object of texts");
      return;
    }
    for (auto m = it->value.MemberBegin(); m != it->value.MemberEnd(); ++m) {
      if (!m->value.IsString()) {
        Fail(res, 400, "vars must be an object of texts");
        return;
      }
      // A name that occurs twice in vars keeps its last value, because the assignment overwrites
      // the earlier one.
      vars[std::string(m->name.GetString(), m->name.GetStringLength())] =
          std::string(m->value.GetString(), m->value.GetStringLength());
    }
  }
  std::string createParam = req.has_param("create") ? req.get_param_value("create") : "true";
  if (createParam != "true" && createParam != "false") {
    Fail(res, 400, "create must be true or false");
    return;
  }
  // An empty user name counts as none given, and the store then makes one up for a new account.
  // For a device that already has an account the name is not used at all.
  std::string username = req.has_param("username") ? req.get_param_value("username") : "";
  if (!username.empty() && !IsName(username)) {
    Fail(res, 400, "the user name must be 1 to 128 printable characters");
    return;
  }

  double now = Now();
  Account account;
  auto found = store_.FindOrCreateDevice(*deviceId, username, createParam == "true",
                                         static_cast<int64_t>(std::floor(now * 1000)), account);
  switch (found) {
    case BackendStore::Lookup::Missing:
      Fail(res, 404, "no account for this device");
      return;
    case BackendStore::Lookup::NameTaken:
      Fail(res, 409, "the user name is taken");
      return;
    case BackendStore::Lookup::Failed:
      Fail(res, 500, "storage failure");
      return;
    case BackendStore::Lookup::Found:
    case BackendStore::Lookup::Created:
      break;
  }
  // The claims carry the stored account's name rather than the requested one, so a returning
  // device gets the name it was created with.
  SessionClaims claims;
  claims.userId = account.userId;
  claims.username = account.username;
  claims.issuedAt = static_cast<int64_t>(std::floor(now));
  // The length is rounded up so that a fraction of a second does not become zero. At time 1000.7
  // with a length of 0.5 the token is issued at 1000 and expires at 1001; cutting the fraction off
  // would make both 1000.
  claims.expiresAt = claims.issuedAt + static_cast<int64_t>(std::ceil(options_.sessionSeconds));
  claims.vars = std::move(vars);

  std::string buf;
  Writer w(buf);
  w.StartObject();
  Key(w, "token");
  Str(w, signer_.Issue(claims));
  Key(w, "created");
  // Created and Found both answer 200; this flag is what tells the client that the account is new.
  w.Bool(found == BackendStore::Lookup::Created);
  w.EndObject();
  Answer(res, 200, buf);
}

std::string BackendEndpoints::Caller(const httplib::Request& req, httplib::Response& res) {
  std::string auth = req.get_header_value("Authorization");
  if (!StartsWithNoCase(auth, "Bearer ")) {
    Fail(res, 401, "a session token is required");
    return {};
  }
  SessionClaims claims;
  switch (signer_.Verify(std::string_view(auth).substr(7), Now(), claims)) {
    case SessionSigner::Check::Valid:
      break;
    case SessionSigner::Check::Expired:
      Fail(res, 401, "the session has expired");
      return {};
    case SessionSigner::Check::Malformed:
    case SessionSigner::Check::BadSignature:
      Fail(res, 401, "the session token is invalid");
      return {};
  }
  // A token can outlive its user. With a fixed session secret and the default in-memory database,
  // a restart loses the users while old tokens still carry a valid signature.
  if (!store_.UserExists(claims.userId)) {
    Fail(res, 401, "the session's user does not exist");
    return {};
  }
  return claims.userId;
}

void BackendEndpoints::List(const httplib::Request& req, httplib::Response& res) {
  std::string caller = Caller(req, res);
  // The order of the two tests matters: when the caller is empty, Caller has already answered 401,
  // and AnswerGarbage must not run and replace it.
  if (caller.empty() || AnswerGarbage(res)) return;
  std::string collection = req.matches[1];
  std::string owner = req.has_param("user_id") ? req.get_param_value("user_id") : "";
  if (owner.empty()) owner = caller;
  int limit = kMaxPage;
  if (req.has_param("limit")) {
    std::string text = req.get_param_value("limit");
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), limit);
    // The end check refuses trailing text such as "10x", which from_chars would otherwise read as
    // 10. Empty text, a leading plus sign and numbers too large for an int are reported through
    // ec.
    if (ec != std::errc() || end != text.data() + text.size() || limit < 1 || limit > kMaxPage) {
      Fail(res, 400, "limit must be a whole number from 1 to 100");
      return;
    }
  }
  std::string afterKey;
  if (std::string cursor = req.has_param("cursor") ? req.get_param_value("cursor") : ""; !cursor.empty()) {
    // The cursor is the last key of the previous page in URL-safe Base64. An empty key is refused
    // because it would quietly start again at the first page.
    auto key = engine::Base64::DecodeUrl(cursor);
    if (!key || key->empty()) {
      Fail(res, 400, "the cursor is invalid");
      return;
    }
    afterKey = *key;
  }
  BackendStore::Page page;
  // The fourth argument decides what is visible: the owner sees all objects of the collection,
  // anyone else just those with read permission 2. Hidden objects are left out without an error.
  if (!store_.List(collection, owner, owner == caller, afterKey, limit, page)) {
    Fail(res, 500, "storage failure");
    return;
  }
  std::string buf;
  Writer w(buf);
  w.StartObject();
  Key(w, "objects");
  w.StartArray();
  for (const StoredObject& o : page.objects) {
    w.StartObject();
    Key(w, "collection");
    Str(w, o.collection);
    Key(w, "key");
    Str(w, o.key);
    Key(w, "user_id");
    Str(w, o.userId);
    Key(w, "value");
    Str(w, o.value);
    Key(w, "version");
    Str(w, o.version);
    Key(w, "permission_read");
    w.Int64(o.permissionRead);
    Key(w, "permission_write");
    w.Int64(o.permissionWrite);
    Key(w, "create_time");
    Str(w, FormatTime(o.createTimeMs));
    Key(w, "update_time");
    Str(w, FormatTime(o.updateTimeMs));
    w.EndObject();
  }
  w.EndArray();
  // Present only when the store saw a further row, so a client can page until an answer comes
  // without a cursor.
  if (page.lastKey) {
    Key(w, "cursor");
    Str(w, engine::Base64::EncodeUrl(*page.lastKey));
  }
  w.EndObject();
  Answer(res, 200, buf);
}

void BackendEndpoints::Write(const httplib::Request& req, httplib::Response& res) {
  std::string caller = Caller(req, res);
  if (caller.empty() || AnswerGarbage(res)) return;
  rapidjson::Document body;
  if (!ReadBody(req, res, body, kMaxStorageBodyBytes)) return;
  auto it = body.FindMember("objects");
  if (it == body.MemberEnd() || !it->value.IsArray() || it->value.Empty() ||
      it->value.Size() > static_cast<rapidjson::SizeType>(kMaxWrites)) {
    Fail(res, 400, "objects must be a list of 1 to 100 objects");
    return;
  }
  // The entire list is checked and collected before the store is called, so a bad third object
  // leaves the first two unwritten as well.
  std::vector<ObjectWrite> writes;
  for (const auto& o : it->value.GetArray()) {
    if (!o.IsObject()) {
      Fail(res, 400, "each object must be a JSON object");
      return;
    }
    ObjectWrite w;
    auto collection = StringMember(o, "collection");
    auto key = StringMember(o, "key");
    auto value = StringMember(o, "value");
    // Left out, both permissions become 1, and a read permission of 1 keeps the object hidden from
    // other users.
    auto read = Permission(o, "permission_read", 1, 2);
    auto write = Permission(o, "permission_write", 1, 1);
    if (!collection || !IsName(*collection) || !key || !IsName(*key)) {
      Fail(res, 400, "collection and key must be 1 to 128 printable characters");
      return;
    }
    // The size is tested before the value is parsed, and a missing value falls through to the 400
    // below. Four values at the full 256 KiB would already fill the 1 MiB body limit without their
    // keys, so one request can hold at most three of that size.
    if (value && value->size() > kMaxValueBytes) {
      Fail(res, 413, "the value of " + *key + " is larger than " + std::to_string(kMaxValueBytes) + " bytes");
      return;
    }
    if (!value || !IsStrictJsonObject(*value)) {
      Fail(res, 400, "the value of " + *key + " is not a strict JSON object");
      return;
    }
    if (!read || !write) {
      Fail(res, 400, "permission_read must be 0 to 2 and permission_write 0 or 1");
      return;
    }
    writes.push_back({*collection, *key, *value, *read, *write});
  }
  std::vector<StoredObject> written;
  // The whole request is one unit for the store: if it pushes any of its collections over the
  // limit, none of its objects is kept.
  switch (store_.Write(caller, writes, static_cast<int64_t>(std::floor(Now() * 1000)),
                       kMaxObjectsPerCollection, written)) {
    case BackendStore::WriteResult::Written:
      break;
    case BackendStore::WriteResult::TooMany:
      Fail(res, 409,
           "a collection holds at most " + std::to_string(kMaxObjectsPerCollection) + " objects per user");
      return;
    case BackendStore::WriteResult::Failed:
      Fail(res, 500, "storage failure");
      return;
  }
  std::string buf;
  Writer w(buf);
  w.StartObject();
  Key(w, "acks");
  w.StartArray();
  // The acks come in the order of the request, one for each object sent.
  for (const StoredObject& o : written) {
    w.StartObject();
    Key(w, "collection");
    Str(w, o.collection);
    Key(w, "key");
    Str(w, o.key);
    Key(w, "version");
    Str(w, o.version);
    Key(w, "user_id");
    Str(w, o.userId);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  Answer(res, 200, buf);
}

void BackendEndpoints::Delete(const httplib::Request& req, httplib::Response& res) {
  std::string caller = Caller(req, res);
  if (caller.empty() || AnswerGarbage(res)) return;
  rapidjson::Document body;
  if (!ReadBody(req, res, body, kMaxStorageBodyBytes)) return;
  auto it = body.FindMember("object_ids");
  if (it == body.MemberEnd() || !it->value.IsArray()) {
    Fail(res, 400, "object_ids must be a list");
    return;
  }
  std::vector<std::pair<std::string, std::string>> ids;
  for (const auto& o : it->value.GetArray()) {
    // Entries that are not objects are turned into missing members here, because StringMember may
    // only look into an object. Past the check below, o is known to be one.
    auto collection = o.IsObject() ? StringMember(o, "collection") : std::nullopt;
    auto key = o.IsObject() ? StringMember(o, "key") : std::nullopt;
    if (!collection || !IsName(*collection) || !key || !IsName(*key)) {
      Fail(res, 400, "each id needs a collection and a key");
      return;
    }
    // A user_id is optional and can only confirm the caller. Since deletion starts after the loop,
    // one foreign id refuses the whole list with nothing deleted.
    if (auto user = StringMember(o, "user_id"); user && !user->empty() && *user != caller) {
      Fail(res, 403, "objects of another user cannot be deleted");
      return;
    }
    ids.emplace_back(*collection, *key);
  }
  // Ids that match nothing are no error, so repeating a delete after a lost answer gives the same
  // {}.
  if (!store_.Delete(caller, ids)) {
    Fail(res, 500, "storage failure");
    return;
  }
  res.status = 200;
  res.set_content("{}", "application/json");
}

}  // namespace mirthvale::server
