/*
 * Takes batches of analytics records over HTTP, keeps them in SQLite and lists them back by
 * service and device. Take and List check the service name and then its key before anything else.
 * They share one connection with StoredRecords and use it under mutex_; db_ is null when opening
 * failed, so each tests it after taking the lock. A batch is checked whole before its rows are
 * inserted in one transaction, and a failed insert rolls the batch back.
 */
#include "server/AnalyticsCollector.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/io/Json.h"
#include "engine/io/Log.h"
#include "server/ServerApp.h"

namespace mirthvale::server {
namespace {

// Both statements are conditional, so running them at each start leaves existing rows alone. The
// index begins with the columns List filters by and ends with the one it sorts by.
constexpr const char* kSchema = R"(
  CREATE TABLE IF NOT EXISTS analytics_records (
    seq INTEGER PRIMARY KEY AUTOINCREMENT,
    service TEXT NOT NULL,
    device_id TEXT NOT NULL,
    kind TEXT NOT NULL,
    name TEXT NOT NULL,
    properties TEXT NOT NULL,
    details TEXT NOT NULL);
  CREATE INDEX IF NOT EXISTS analytics_by_device ON analytics_records (service, device_id, seq);
)";

// Owns one prepared statement and finalizes it on leaving scope; copying is off because two owners
// would finalize the same handle. A failed prepare makes it test false, which callers check before
// binding.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) s_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return s_ != nullptr; }
  void Bind(int i, const std::string& text) {
    sqlite3_bind_text(s_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  int Step() { return sqlite3_step(s_); }
  // Reuse needs both calls: sqlite3_reset alone keeps the old bindings.
  void Reset() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  std::string Text(int col) const {
    // The length comes from SQLite and not from a terminator, so text with zero bytes inside is
    // returned whole. A NULL column gives an empty string.
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, col))) : std::string();
  }
  int64_t Int(int col) const { return sqlite3_column_int64(s_, col); }

 private:
  sqlite3_stmt* s_ = nullptr;
};

void Fail(httplib::Response& res, int status, const std::string& message) {
  std::string body;
  engine::JsonWriter w(body);
  w.StartObject();
  w.Key("error");
  w.String(message);
  w.EndObject();
  res.status = status;
  res.set_content(body, "application/json");
}

bool IsService(const std::string& name) {
  return std::find(std::begin(AnalyticsCollector::kServices), std::end(AnalyticsCollector::kServices),
                   name) != std::end(AnalyticsCollector::kServices);
}

// Refuses the empty string, which is why Take tests a record's name separately: a name may be
// empty.
bool IsText(const engine::JsonValue& v) {
  return v.IsString() && v.GetStringLength() > 0 && v.GetStringLength() <= AnalyticsCollector::kMaxTextBytes;
}

struct Row {
  std::string kind, name, properties, details;
};

}  // namespace

AnalyticsCollector::AnalyticsCollector(Server& server, CollectorOptions options)
    : server_(server), options_(std::move(options)) {
  // A failure is logged and leaves db_ null without stopping the server. The routes are still
  // added, and a request that passes its other checks is answered with 500.
  if (sqlite3_open_v2(options_.dbPath.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
          SQLITE_OK ||
      sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    engine::Log::ErrorFormat("mirthvale-server: cannot open the analytics database {0}: {1}", options_.dbPath,
                             db_ ? sqlite3_errmsg(db_) : "out of memory");
    sqlite3_close(db_);
    db_ = nullptr;
  }
  if (db_) sqlite3_busy_timeout(db_, 2000);
  auto& routes = server_.Routes();
  routes.Post(R"(/analytics/([a-z-]+))", [this](const httplib::Request& req, httplib::Response& res) {
    Take(req.matches[1], req, res);
  });
  routes.Get(R"(/analytics/([a-z-]+)/records)",
             [this](const httplib::Request& req, httplib::Response& res) { List(req.matches[1], req, res); });
}

// The route handlers hold this object and use its connection, so the server is stopped before the
// connection is closed.
AnalyticsCollector::~AnalyticsCollector() {
  server_.Stop();
  sqlite3_close(db_);
}

bool AnalyticsCollector::ParseKeyFlag(const std::string& text, std::map<std::string, std::string>& keys) {
  // Splits at the first equals sign, so the key itself may contain more of them. An empty key or
  // an unknown service is refused, and a repeated service replaces its earlier key.
  const size_t eq = text.find('=');
  if (eq == std::string::npos || eq + 1 >= text.size() || !IsService(text.substr(0, eq))) return false;
  keys[text.substr(0, eq)] = text.substr(eq + 1);
  return true;
}

bool AnalyticsCollector::KeyMatches(const std::string& service, const httplib::Request& req) const {
  auto it = options_.keys.find(service);
  // A service without a configured key accepts no request, not even one that sends an empty key.
  if (it == options_.keys.end() || it->second.empty()) return false;
  const std::string given = req.get_header_value("X-Analytics-Key");
  // Sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both sides.
  // Its running time does not depend on where the keys differ.
  return given.size() == it->second.size() &&
         CRYPTO_memcmp(given.data(), it->second.data(), given.size()) == 0;
}

void AnalyticsCollector::Take(const std::string& service, const httplib::Request& req,
                              httplib::Response& res) {
  if (!IsService(service)) return Fail(res, 404, "no such analytics service");
  if (!KeyMatches(service, req)) return Fail(res, 401, "the service key is missing or wrong");
  if (req.body.size() > kMaxBatchBytes)
    return Fail(res, 413, "a batch is at most " + std::to_string(kMaxBatchBytes) + " bytes");
  engine::JsonDocument doc;
  if (!engine::Json::Parse(req.body, doc, nullptr, engine::Json::Syntax::Strict) || !doc.IsObject())
    return Fail(res, 400, "the batch is not a JSON object");
  const engine::JsonValue* device = engine::Json::Member(doc, "device_id");
  const engine::JsonValue* records = engine::Json::Member(doc, "records");
  if (!device || !IsText(*device) || !records || !records->IsArray())
    return Fail(res, 400, "a batch needs a device_id and a list of records");
  if (records->Size() > kMaxRecords)
    return Fail(res, 413, "a batch holds at most " + std::to_string(kMaxRecords) + " records");
  // Every record checked before any is stored.
  std::vector<Row> rows;
  for (const auto& r : records->GetArray()) {
    if (!r.IsObject()) return Fail(res, 400, "a record is not an object");
    const engine::JsonValue* kind = engine::Json::Member(r, "kind");
    const engine::JsonValue* name = engine::Json::Member(r, "name");
    const engine::JsonValue* properties = engine::Json::Member(r, "properties");
    const engine::JsonValue* details = engine::Json::Member(r, "details");
    // Properties and details may be left out; they then become empty objects below, which
    // satisfies the NOT NULL columns and gives List valid JSON to join.
    if (!kind || !IsText(*kind) || !name || !name->IsString() || name->GetStringLength() > kMaxTextBytes ||
        (properties && !properties->IsObject()) || (details && !details->IsObject()))
      return Fail(res, 400, "a record needs a kind, a name and objects of properties and details");
    rows.push_back({kind->GetString(), std::string(name->GetString(), name->GetStringLength()),
                    properties ? engine::Json::Write(*properties) : "{}",
                    details ? engine::Json::Write(*details) : "{}"});
  }
  const std::string deviceId(device->GetString(), device->GetStringLength());
  // Taken after parsing, so slow input does not hold up other requests, and kept through count and
  // insert, so two batches cannot both pass the limit on the same count.
  std::lock_guard lock(mutex_);
  if (!db_) return Fail(res, 500, "the analytics database is not open");
  Statement count(db_, "SELECT COUNT(*) FROM analytics_records WHERE service = ?1 AND device_id = ?2");
  if (!count) return Fail(res, 500, "storage failed");
  count.Bind(1, service);
  count.Bind(2, deviceId);
  if (count.Step() != SQLITE_ROW) return Fail(res, 500, "storage failed");
  // The limit is per service and device. A batch that lands exactly on it is stored; one record
  // more and the whole batch is refused.
  if (static_cast<size_t>(count.Int(0)) + rows.size() > kMaxRecordsPerDevice)
    return Fail(res, 413, "this device has sent more than the collector keeps");
  sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  Statement insert(db_,
                   "INSERT INTO analytics_records (service, device_id, kind, name, properties, details) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  bool ok = static_cast<bool>(insert);
  for (const Row& row : rows) {
    if (!ok) break;
    insert.Bind(1, service);
    insert.Bind(2, deviceId);
    insert.Bind(3, row.kind);
    insert.Bind(4, row.name);
    insert.Bind(5, row.properties);
    insert.Bind(6, row.details);
    // An INSERT yields no rows, so success is SQLITE_DONE. The first failure stops the loop, and
    // the rollback below drops the rows already inserted from this batch.
    ok = insert.Step() == SQLITE_DONE;
    insert.Reset();
  }
  if (!ok) {
    engine::Log::ErrorFormat("mirthvale-server: storing an analytics batch failed: {0}", sqlite3_errmsg(db_));
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return Fail(res, 500, "storage failed");
  }
  sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  res.set_content("{}", "application/json");
}

void AnalyticsCollector::List(const std::string& service, const httplib::Request& req,
                              httplib::Response& res) {
  if (!IsService(service)) return Fail(res, 404, "no such analytics service");
  if (!KeyMatches(service, req)) return Fail(res, 401, "the service key is missing or wrong");
  const std::string deviceId = req.get_param_value("device_id");
  std::lock_guard lock(mutex_);
  if (!db_) return Fail(res, 500, "the analytics database is not open");
  Statement list(db_,
                 "SELECT kind, name, properties, details FROM analytics_records "
                 "WHERE service = ?1 AND device_id = ?2 ORDER BY seq");
  if (!list) return Fail(res, 500, "storage failed");
  list.Bind(1, service);
  list.Bind(2, deviceId);
  // The stored objects went in as JSON written by the server itself; they go out as they are.
  std::string body = "{\"records\":[";
  bool first = true;
  while (list.Step() == SQLITE_ROW) {
    // Kind and name are plain text and need the writer's escaping. The two objects are already
    // JSON and would turn into strings if written the same way.
    std::string head;
    engine::JsonWriter w(head);
    w.StartObject();
    w.Key("kind");
    w.String(list.Text(0));
    w.Key("name");
    w.String(list.Text(1));
    w.EndObject();
    head.pop_back();  // reopened to add the two objects
    body +=
        (first ? "" : ",") + head + ",\"properties\":" + list.Text(2) + ",\"details\":" + list.Text(3) + "}";
    first = false;
  }
  body += "]}";
  res.set_content(body, "application/json");
}

// Counts the rows of all services and devices together. Zero can also mean that the database is
// not open or the count failed.
size_t AnalyticsCollector::StoredRecords() {
  std::lock_guard lock(mutex_);
  if (!db_) return 0;
  Statement count(db_, "SELECT COUNT(*) FROM analytics_records");
  return count && count.Step() == SQLITE_ROW ? static_cast<size_t>(count.Int(0)) : 0;
}

}  // namespace mirthvale::server
