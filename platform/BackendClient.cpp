/*
 * Turns each call into one HTTP request and its JSON answer into the header's structs. The public
 * methods build the URL, headers and body at once and hand the finished request to a coroutine in
 * the unnamed namespace, which awaits the response without touching the client. ReadAnswer then
 * sorts out refused and unreadable answers before any field is read. Sign-in identifies itself
 * with the server key; the storage calls use the token of the session it returned. ParseTime
 * stands apart and needs no client.
 */
#include "platform/BackendClient.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>
#include <utility>

#include "engine/io/Http.h"
#include "engine/io/Json.h"
#include "engine/util/Base64.h"

namespace Platform {
namespace {

using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::Task;
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Passing the size keeps text with embedded zero bytes whole.
void Str(Writer& w, const std::string& s) { w.String(s.data(), static_cast<rapidjson::SizeType>(s.size())); }
std::string Text(const rapidjson::StringBuffer& b) { return std::string(b.GetString(), b.GetSize()); }

// Percent-encoding of a query value or path segment: everything but the unreserved characters.
std::string Escape(const std::string& s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned bytes keep isalnum defined and the table indexes below 16 for non-ASCII text.
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High half first: a space (0x20) becomes "%20". A slash becomes "%2F", so a collection name
      // stays one path segment.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

HttpRequest MakeRequest(HttpMethod method, std::string url, double timeout) {
  HttpRequest r;
  r.method = method;
  r.url = std::move(url);
  r.timeoutSeconds = timeout;
  r.headers.emplace_back("Accept", "application/json");
  return r;
}

void Bearer(HttpRequest& r, const BackendSession& session) {
  r.headers.emplace_back("Authorization", "Bearer " + session.AuthToken());
}

// The answer's JSON object, or the error that fits the answer.
engine::JsonDocument ReadAnswer(const std::string& call, const HttpResponse& response) {
  // The status is judged first, so a refusal is reported as such even when its body is not JSON.
  if (!response.Ok()) throw BackendException::FromResponse(call, response);
  engine::JsonDocument doc;
  std::string error;
  if (!engine::Json::Parse(response.body, doc, &error) || !doc.IsObject())
    throw BackendException(BackendErrorKind::Protocol, response.status,
                           call + " answered something that is not a JSON object" +
                               (error.empty() ? std::string() : ": " + error));
  return doc;
}

BackendException Unreadable(const std::string& call, long status, const std::string& what) {
  return BackendException(BackendErrorKind::Protocol, status, call + " answered without " + what);
}

// For fields the answer may leave out: a missing one becomes empty text instead of failing the
// call.
std::string StringOr(const engine::JsonValue& o, const char* name) {
  return engine::Json::GetString(o, name).value_or(std::string());
}

// The request is taken by value because the coroutine's frame must own it across the await.
Task<BackendSession> Authenticate(HttpRequest request, bool create) {
  const std::string call = "Device sign-in";
  HttpResponse response = co_await engine::Http::SendAsync(std::move(request));
  engine::JsonDocument doc = ReadAnswer(call, response);
  auto token = engine::Json::GetString(doc, "token");
  if (!token) throw Unreadable(call, response.status, "a token");
  // When the answer does not say whether the account was created, the caller's create flag is
  // passed on instead.
  auto session = BackendSession::Restore(*token, engine::Json::GetBool(doc, "created").value_or(create));
  if (!session) throw Unreadable(call, response.status, "a readable token");
  co_return *session;
}

Task<StorageObjectList> List(HttpRequest request) {
  const std::string call = "Storage list";
  HttpResponse response = co_await engine::Http::SendAsync(std::move(request));
  engine::JsonDocument doc = ReadAnswer(call, response);
  const engine::JsonValue* objects = engine::Json::Member(doc, "objects");
  if (!objects || !objects->IsArray()) throw Unreadable(call, response.status, "a list of objects");
  StorageObjectList list;
  for (const auto& o : objects->GetArray()) {
    // A non-object has no key, and without a key no value is sought, so the one test below covers
    // all three cases. One bad entry fails the whole page rather than being skipped.
    auto key = o.IsObject() ? engine::Json::GetString(o, "key") : std::nullopt;
    auto value = key ? engine::Json::GetString(o, "value") : std::nullopt;
    if (!value) throw Unreadable(call, response.status, "a key and a value for every object");
    StorageObject s;
    s.collection = StringOr(o, "collection");
    s.key = *key;
    s.userId = StringOr(o, "user_id");
    s.value = *value;
    s.version = StringOr(o, "version");
    // A missing permission reads as 0, no client, and not as the struct's default of 1.
    s.permissionRead = static_cast<int>(engine::Json::GetInt(o, "permission_read").value_or(0));
    s.permissionWrite = static_cast<int>(engine::Json::GetInt(o, "permission_write").value_or(0));
    s.createTime = StringOr(o, "create_time");
    s.updateTime = StringOr(o, "update_time");
    list.objects.push_back(std::move(s));
  }
  list.cursor = StringOr(doc, "cursor");
  co_return list;
}

Task<std::vector<StorageObjectAck>> Write(HttpRequest request) {
  const std::string call = "Storage write";
  HttpResponse response = co_await engine::Http::SendAsync(std::move(request));
  engine::JsonDocument doc = ReadAnswer(call, response);
  const engine::JsonValue* acks = engine::Json::Member(doc, "acks");
  if (!acks || !acks->IsArray()) throw Unreadable(call, response.status, "acknowledgements");
  std::vector<StorageObjectAck> out;
  for (const auto& a : acks->GetArray()) {
    if (!a.IsObject()) throw Unreadable(call, response.status, "acknowledgements");
    // Filled by position, so the order must match the fields of StorageObjectAck.
    out.push_back(
        {StringOr(a, "collection"), StringOr(a, "key"), StringOr(a, "version"), StringOr(a, "user_id")});
  }
  co_return out;
}

Task<> Delete(HttpRequest request) {
  HttpResponse response = co_await engine::Http::SendAsync(std::move(request));
  // Called for its exceptions; the document is dropped. Even a successful delete must therefore
  // answer with a JSON object.
  ReadAnswer("Storage delete", response);
}

}  // namespace

// A timeout of zero, below zero, infinite or NaN falls back to the default of 10 seconds.
BackendClient::BackendClient(std::string scheme, std::string host, int port, std::string serverKey,
                             double timeoutSeconds)
    : scheme_(std::move(scheme)),
      host_(std::move(host)),
      port_(port),
      serverKey_(std::move(serverKey)),
      timeoutSeconds_(timeoutSeconds > 0 && std::isfinite(timeoutSeconds) ? timeoutSeconds
                                                                          : kDefaultTimeoutSeconds) {}

std::string BackendClient::BaseUrl() const {
  // A colon marks an IPv6 host, which needs brackets to keep its own colons apart from the port's:
  // "::1" with port 80 gives "[::1]:80". Hosts are expected without brackets.
  bool v6 = host_.find(':') != std::string::npos;
  return scheme_ + "://" + (v6 ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_);
}

Task<BackendSession> BackendClient::AuthenticateDeviceAsync(std::string deviceId,
                                                            std::optional<std::string> username, bool create,
                                                            std::map<std::string, std::string> vars) const {
  std::string url = BaseUrl() + "/account/device?create=" + (create ? "true" : "false");
  // No username leaves the parameter out, while an empty one is still sent.
  if (username) url += "&username=" + Escape(*username);
  HttpRequest r = MakeRequest(HttpMethod::Post, std::move(url), timeoutSeconds_);
  // Basic authentication expects "user:password"; the key is the user and the password is empty,
  // hence the trailing colon. A key "abc" is sent as "YWJjOg==".
  r.headers.emplace_back("Authorization", "Basic " + engine::Base64::Encode(serverKey_ + ":"));
  rapidjson::StringBuffer buf;
  Writer w(buf);
  w.StartObject();
  w.Key("id");
  Str(w, deviceId);
  w.Key("vars");
  w.StartObject();
  for (const auto& [k, v] : vars) {
    Str(w, k);
    Str(w, v);
  }
  w.EndObject();
  w.EndObject();
  r.body = Text(buf);
  r.contentType = "application/json";
  return Authenticate(std::move(r), create);
}

// The limit is sent as given, so keeping it in range is up to the caller. Collection "save data"
// with limit 20 asks for "/storage/save%20data?limit=20".
Task<StorageObjectList> BackendClient::ListStorageObjectsAsync(BackendSession session, std::string collection,
                                                               std::string userId, int limit,
                                                               std::string cursor) const {
  std::string url = BaseUrl() + "/storage/" + Escape(collection) + "?limit=" + std::to_string(limit);
  if (!userId.empty()) url += "&user_id=" + Escape(userId);
  // To walk all pages, pass the cursor of one answer to the next call until it comes back empty.
  if (!cursor.empty()) url += "&cursor=" + Escape(cursor);
  HttpRequest r = MakeRequest(HttpMethod::Get, std::move(url), timeoutSeconds_);
  Bearer(r, session);
  return List(std::move(r));
}

Task<std::vector<StorageObjectAck>> BackendClient::WriteStorageObjectsAsync(
    BackendSession session, std::vector<WriteStorageObject> objects) const {
  HttpRequest r = MakeRequest(HttpMethod::Put, BaseUrl() + "/storage", timeoutSeconds_);
  Bearer(r, session);
  rapidjson::StringBuffer buf;
  Writer w(buf);
  w.StartObject();
  w.Key("objects");
  w.StartArray();
  for (const WriteStorageObject& o : objects) {
    w.StartObject();
    w.Key("collection");
    Str(w, o.collection);
    w.Key("key");
    Str(w, o.key);
    w.Key("value");
    // The value is JSON text but travels as a string, so its quotes are escaped: {"a":1} is sent
    // as "{\"a\":1}". List reads it back as a string likewise.
    Str(w, o.value);
    w.Key("permission_read");
    w.Int(o.permissionRead);
    w.Key("permission_write");
    w.Int(o.permissionWrite);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  r.body = Text(buf);
  r.contentType = "application/json";
  return Write(std::move(r));
}

// The ids travel in a body, so one request can name many objects.
Task<> BackendClient::DeleteStorageObjectsAsync(BackendSession session,
                                                std::vector<StorageObjectId> ids) const {
  HttpRequest r = MakeRequest(HttpMethod::Post, BaseUrl() + "/storage/delete", timeoutSeconds_);
  Bearer(r, session);
  rapidjson::StringBuffer buf;
  Writer w(buf);
  w.StartObject();
  w.Key("object_ids");
  w.StartArray();
  for (const StorageObjectId& id : ids) {
    w.StartObject();
    w.Key("collection");
    Str(w, id.collection);
    w.Key("key");
    Str(w, id.key);
    w.Key("user_id");
    Str(w, id.userId);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  r.body = Text(buf);
  r.contentType = "application/json";
  return Delete(std::move(r));
}

// Reads left to right with one position that the two helpers move on success, checks the ranges,
// and then lets the C library count the days.
std::optional<double> BackendClient::ParseTime(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)
  size_t pos = 0;
  auto number = [&](size_t digits, int& out) {
    if (pos + digits > text.size()) return false;
    auto [end, ec] = std::from_chars(text.data() + pos, text.data() + pos + digits, out);
    // from_chars stops at the first non-digit, so "7:" is refused where two digits are due.
    if (ec != std::errc() || end != text.data() + pos + digits) return false;
    pos += digits;
    return true;
  };
  auto sep = [&](std::string_view allowed) {
    if (pos >= text.size() || allowed.find(text[pos]) == std::string_view::npos) return false;
    ++pos;
    return true;
  };
  int year, month, day, hour, minute, second;
  // The chain stops at the first failure, so no number is used before it was read. A space may
  // stand in for the T.
  if (!number(4, year) || !sep("-") || !number(2, month) || !sep("-") || !number(2, day) || !sep("Tt ") ||
      !number(2, hour) || !sep(":") || !number(2, minute) || !sep(":") || !number(2, second))
    return std::nullopt;
  double fraction = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    double scale = 0.1;
    size_t start = pos;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
      // Each digit weighs a tenth of the one before: ".250" adds 0.2, 0.05 and 0.
      fraction += (text[pos] - '0') * scale;
      scale /= 10;
      ++pos;
    }
    // A point must be followed by at least one digit.
    if (pos == start) return std::nullopt;
  }
  int offsetSeconds = 0;
  if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) {
    ++pos;
  } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    int sign = text[pos] == '-' ? -1 : 1;
    ++pos;
    int oh, om;
    if (!number(2, oh) || !sep(":") || !number(2, om) || oh > 23 || om > 59) return std::nullopt;
    // "+02:00" gives 7200 and "-00:30" gives -1800.
    offsetSeconds = sign * (oh * 3600 + om * 60);
  } else {
    // A text without a zone is refused, since its moment would be ambiguous.
    return std::nullopt;
  }
  // Text left over after the zone is refused too. Second 60 is let through for leap seconds.
  if (pos != text.size() || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
      second > 60)
    return std::nullopt;
  std::tm tm{};
  // tm counts years from 1900 and months from 0, so January 2027 is 127 and 0.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // timegm reads the fields as UTC; mktime would apply the machine's own time zone.
  std::time_t t = timegm(&tm);
  // timegm normalises 31 February into March; such a text is not a date.
  std::tm check{};
  if (!gmtime_r(&t, &check) || check.tm_mday != day || check.tm_mon != month - 1) {
    // A leap second at 23:59:60 on 31 December lands on 1 January, so a changed day is accepted
    // when the second is 60.
    if (second != 60) return std::nullopt;
  }
  // Local time ahead of UTC is the earlier moment, so the offset is subtracted:
  // "1970-01-01T01:00:00.5+01:00" gives 3600 - 3600 + 0.5 = 0.5.
  return static_cast<double>(t) - offsetSeconds + fraction;
}

}  // namespace Platform
