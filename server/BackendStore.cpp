#include "server/BackendStore.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <set>

#include "engine/io/Log.h"
#include "engine/util/Uuid.h"

namespace mirthvale::server {
namespace {

constexpr const char* kSchema = R"(
  PRAGMA journal_mode = WAL;
  CREATE TABLE IF NOT EXISTS users (
    id TEXT PRIMARY KEY NOT NULL,
    username TEXT NOT NULL UNIQUE,
    create_time INTEGER NOT NULL);
  CREATE TABLE IF NOT EXISTS devices (
    id TEXT PRIMARY KEY NOT NULL,
    user_id TEXT NOT NULL REFERENCES users(id));
  CREATE TABLE IF NOT EXISTS storage (
    collection TEXT NOT NULL,
    user_id TEXT NOT NULL,
    key TEXT NOT NULL,
    value TEXT NOT NULL,
    version TEXT NOT NULL,
    read INTEGER NOT NULL,
    write INTEGER NOT NULL,
    create_time INTEGER NOT NULL,
    update_time INTEGER NOT NULL,
    PRIMARY KEY (collection, user_id, key));
)";

// Finalizes on every path out of a function.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* s) : s_(s) {}
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return s_ != nullptr; }
  sqlite3_stmt* get() const { return s_; }
  void Bind(int i, const std::string& text) {
    sqlite3_bind_text(s_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void Bind(int i, int64_t v) { sqlite3_bind_int64(s_, i, v); }
  int Step() { return sqlite3_step(s_); }
  std::string Text(int col) const {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, col))) : std::string();
  }
  int64_t Int(int col) const { return sqlite3_column_int64(s_, col); }

 private:
  sqlite3_stmt* s_;
};

// A content hash: the same value always has the same version, a changed one a new version.
std::string VersionOf(const std::string& value) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(value.data(), value.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < 16 && i < length; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

std::string RandomName() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  unsigned char bytes[10];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return engine::NewUuid();
  std::string name;
  for (unsigned char b : bytes) name += kLetters[b % 52];
  return name;
}

}  // namespace

BackendStore::BackendStore(const std::string& path) {
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    openError_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  sqlite3_busy_timeout(db_, 2000);
  char* error = nullptr;
  if (sqlite3_exec(db_, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
    openError_ = error ? error : "cannot create the tables";
    sqlite3_free(error);
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

BackendStore::~BackendStore() { sqlite3_close(db_); }

bool BackendStore::Exec(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  LogFailure(sql);
  return false;
}

sqlite3_stmt* BackendStore::Prepare(const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
    LogFailure(sql);
    return nullptr;
  }
  return s;
}

void BackendStore::LogFailure(const char* what) {
  engine::Log::ErrorFormat("mirthvale-server: storage failed ({0}): {1}", what, sqlite3_errmsg(db_));
}

BackendStore::Lookup BackendStore::FindOrCreateDevice(const std::string& deviceId,
                                                      const std::string& username, bool create, int64_t nowMs,
                                                      Account& out) {
  std::lock_guard lock(mutex_);
  if (!db_) return Lookup::Failed;
  {
    Statement find(
        Prepare("SELECT users.id, users.username, users.create_time FROM devices JOIN users ON users.id = "
                "devices.user_id "
                "WHERE devices.id = ?1"));
    if (!find) return Lookup::Failed;
    find.Bind(1, deviceId);
    int rc = find.Step();
    if (rc == SQLITE_ROW) {
      out = {find.Text(0), find.Text(1), find.Int(2)};
      return Lookup::Found;
    }
    if (rc != SQLITE_DONE) {
      LogFailure("find device");
      return Lookup::Failed;
    }
  }
  if (!create) return Lookup::Missing;

  if (!Exec("BEGIN IMMEDIATE")) return Lookup::Failed;
  Account account{engine::NewUuid(), username.empty() ? RandomName() : username, nowMs};
  Statement user(Prepare("INSERT INTO users (id, username, create_time) VALUES (?1, ?2, ?3)"));
  Statement device(Prepare("INSERT INTO devices (id, user_id) VALUES (?1, ?2)"));
  if (!user || !device) {
    Exec("ROLLBACK");
    return Lookup::Failed;
  }
  user.Bind(1, account.userId);
  user.Bind(2, account.username);
  user.Bind(3, account.createTimeMs);
  int rc = user.Step();
  if (rc != SQLITE_DONE) {
    bool taken = sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_UNIQUE;
    if (!taken) LogFailure("create user");
    Exec("ROLLBACK");
    return taken ? Lookup::NameTaken : Lookup::Failed;
  }
  device.Bind(1, deviceId);
  device.Bind(2, account.userId);
  if (device.Step() != SQLITE_DONE) {
    LogFailure("link device");
    Exec("ROLLBACK");
    return Lookup::Failed;
  }
  if (!Exec("COMMIT")) {
    Exec("ROLLBACK");
    return Lookup::Failed;
  }
  out = std::move(account);
  return Lookup::Created;
}

bool BackendStore::UserExists(const std::string& userId) {
  std::lock_guard lock(mutex_);
  if (!db_) return false;
  Statement find(Prepare("SELECT 1 FROM users WHERE id = ?1"));
  if (!find) return false;
  find.Bind(1, userId);
  return find.Step() == SQLITE_ROW;
}

bool BackendStore::List(const std::string& collection, const std::string& ownerId, bool callerIsOwner,
                        const std::string& afterKey, int limit, Page& out) {
  std::lock_guard lock(mutex_);
  if (!db_) return false;
  // One row more than the page tells whether another page follows.
  Statement list(Prepare(
      "SELECT collection, key, user_id, value, version, read, write, create_time, update_time FROM storage "
      "WHERE collection = ?1 AND user_id = ?2 AND key > ?3 AND (?4 OR read = 2) ORDER BY key LIMIT ?5"));
  if (!list) return false;
  list.Bind(1, collection);
  list.Bind(2, ownerId);
  list.Bind(3, afterKey);
  list.Bind(4, static_cast<int64_t>(callerIsOwner ? 1 : 0));
  list.Bind(5, static_cast<int64_t>(limit) + 1);
  out = {};
  int rc;
  while ((rc = list.Step()) == SQLITE_ROW) {
    if (static_cast<int>(out.objects.size()) == limit) {
      out.lastKey = out.objects.back().key;
      break;
    }
    StoredObject o;
    o.collection = list.Text(0);
    o.key = list.Text(1);
    o.userId = list.Text(2);
    o.value = list.Text(3);
    o.version = list.Text(4);
    o.permissionRead = static_cast<int>(list.Int(5));
    o.permissionWrite = static_cast<int>(list.Int(6));
    o.createTimeMs = list.Int(7);
    o.updateTimeMs = list.Int(8);
    out.objects.push_back(std::move(o));
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    LogFailure("list");
    return false;
  }
  return true;
}

BackendStore::WriteResult BackendStore::Write(const std::string& userId,
                                              const std::vector<ObjectWrite>& writes, int64_t nowMs,
                                              size_t maxObjects, std::vector<StoredObject>& written) {
  std::lock_guard lock(mutex_);
  written.clear();
  if (!db_) return WriteResult::Failed;
  Statement upsert(Prepare(
      "INSERT INTO storage (collection, user_id, key, value, version, read, write, create_time, update_time) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?8) ON CONFLICT (collection, user_id, key) DO UPDATE SET "
      "value = excluded.value, version = excluded.version, read = excluded.read, write = excluded.write, "
      "update_time = excluded.update_time"));
  Statement count(Prepare("SELECT COUNT(*) FROM storage WHERE collection = ?1 AND user_id = ?2"));
  if (!upsert || !count || !Exec("BEGIN IMMEDIATE")) return WriteResult::Failed;
  auto fail = [&](WriteResult result) {
    Exec("ROLLBACK");
    written.clear();
    return result;
  };
  std::set<std::string> collections;
  for (const ObjectWrite& w : writes) {
    StoredObject o{w.collection,      w.key, userId, w.value, VersionOf(w.value), w.permissionRead,
                   w.permissionWrite, nowMs, nowMs};
    sqlite3_reset(upsert.get());
    upsert.Bind(1, o.collection);
    upsert.Bind(2, o.userId);
    upsert.Bind(3, o.key);
    upsert.Bind(4, o.value);
    upsert.Bind(5, o.version);
    upsert.Bind(6, static_cast<int64_t>(o.permissionRead));
    upsert.Bind(7, static_cast<int64_t>(o.permissionWrite));
    upsert.Bind(8, nowMs);
    if (upsert.Step() != SQLITE_DONE) {
      LogFailure("write");
      return fail(WriteResult::Failed);
    }
    collections.insert(o.collection);
    written.push_back(std::move(o));
  }
  // Counted inside the transaction, after the writes, so replacing an object never counts twice and two
  // concurrent writers cannot both slip under the limit.
  for (const std::string& collection : collections) {
    sqlite3_reset(count.get());
    count.Bind(1, collection);
    count.Bind(2, userId);
    if (count.Step() != SQLITE_ROW) {
      LogFailure("count");
      return fail(WriteResult::Failed);
    }
    if (static_cast<uint64_t>(count.Int(0)) > maxObjects) return fail(WriteResult::TooMany);
  }
  if (!Exec("COMMIT")) return fail(WriteResult::Failed);
  return WriteResult::Written;
}

bool BackendStore::Delete(const std::string& userId,
                          const std::vector<std::pair<std::string, std::string>>& ids) {
  std::lock_guard lock(mutex_);
  if (!db_) return false;
  Statement erase(Prepare("DELETE FROM storage WHERE collection = ?1 AND user_id = ?2 AND key = ?3"));
  if (!erase || !Exec("BEGIN IMMEDIATE")) return false;
  for (const auto& [collection, key] : ids) {
    sqlite3_reset(erase.get());
    erase.Bind(1, collection);
    erase.Bind(2, userId);
    erase.Bind(3, key);
    if (erase.Step() != SQLITE_DONE) {
      LogFailure("delete");
      Exec("ROLLBACK");
      return false;
    }
  }
  if (!Exec("COMMIT")) {
    Exec("ROLLBACK");
    return false;
  }
  return true;
}

}  // namespace mirthvale::server
