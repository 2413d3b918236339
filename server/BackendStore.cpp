/*
 * Keeps accounts, their devices and storage objects in SQLite, with one writing connection guarded
 * by mutex_. Lookups and lists go through Reader, which borrows a connection from a pool when the
 * database is a WAL file and otherwise locks the writer. Storage writes queue up, and one waiting
 * thread commits the queue for the others in a single transaction, while account creation and
 * deletion run transactions of their own. Each connection caches its prepared statements, so a
 * connection and its statements belong to one thread at a time. A thread that holds mutex_ must
 * not create a Reader, which may need the same lock.
 */
#include "server/BackendStore.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <set>

#include "engine/io/Log.h"
#include "engine/util/Uuid.h"

namespace mirthvale::server {
namespace {

// Runs at each start, hence IF NOT EXISTS. The unique user name is what detects a taken name. The
// primary key of storage starts with collection and user_id and ends with key, so List finds its
// rows already in key order and can resume after a given key.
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

// A statement of a connection's cache for the length of one use: it is reset and its bindings cleared on
// every path out, so the next use starts clean.
class Statement {
 public:
  // Accepts the null that Prepare returns on failure; test the object before binding or stepping.
  // Two live objects for the same SQL on one connection would share one handle and disturb each
  // other.
  explicit Statement(sqlite3_stmt* s) : s_(s) {}
  ~Statement() {
    if (!s_) return;
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return s_ != nullptr; }
  sqlite3_stmt* get() const { return s_; }
  void Bind(int i, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before the
    // step.
    sqlite3_bind_text(s_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void Bind(int i, int64_t v) { sqlite3_bind_int64(s_, i, v); }
  int Step() { return sqlite3_step(s_); }
  std::string Text(int col) const {
    // The text is fetched before its length, because sqlite3_column_text may convert the value and
    // the byte count must describe the result. Going by length keeps embedded NULs.
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, col))) : std::string();
  }
  int64_t Int(int col) const { return sqlite3_column_int64(s_, col); }

 private:
  sqlite3_stmt* s_;
};

// Readers open beside the writer; more concurrent reads than this wait for one to be returned.
constexpr int kMaxReaders = 16;

constexpr const char* kFindDevice =
    "SELECT users.id, users.username, users.create_time FROM devices JOIN users ON users.id = "
    "devices.user_id "
    "WHERE devices.id = ?1";

// On false, rc tells the two cases apart: SQLITE_DONE means there is no such device, anything else
// is a failure. The account is left untouched in both.
bool FindDevice(Statement& find, const std::string& deviceId, Account& out, int& rc) {
  find.Bind(1, deviceId);
  rc = find.Step();
  if (rc != SQLITE_ROW) return false;
  out = {find.Text(0), find.Text(1), find.Int(2)};
  return true;
}

// A content hash: the same value always has the same version, a changed one a new version.
std::string VersionOf(const std::string& value) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(value.data(), value.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // Keeps the first 16 of the 32 digest bytes, which gives 32 hex digits. A byte 0xA7 becomes
  // "a7", high half first.
  for (unsigned int i = 0; i < 16 && i < length; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

std::string RandomName() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  unsigned char bytes[10];
  // If the random source fails, a UUID serves as the name, so the uninitialised bytes are never
  // used.
  if (RAND_bytes(bytes, sizeof bytes) != 1) return engine::NewUuid();
  std::string name;
  // The remainder picks one of 52 letters: byte 255 gives 47, which is "v".
  for (unsigned char b : bytes) name += kLetters[b % 52];
  return name;
}

}  // namespace

BackendStore::Connection::~Connection() {
  // Statements go first, since sqlite3_close refuses to close a connection that still has
  // unfinalized ones. Both calls accept null, so a connection that never opened is fine here.
  for (auto& [sql, statement] : statements) sqlite3_finalize(statement);
  sqlite3_close(db);
}

// A connection to read on: one of the store's own readers, or the writer under its lock.
class BackendStore::Reader {
 public:
  // Without a connection of its own the reader holds the writer's lock for its whole life, so keep
  // its scope short.
  explicit Reader(BackendStore& store) : store_(store), own_(store.BorrowReader()) {
    if (!own_) lock_ = std::unique_lock(store.mutex_);
  }
  // Any Statement on this connection must be gone by now. Declare it after the Reader so that it
  // is destroyed first; a statement still in progress would hold an old snapshot open for the next
  // borrower.
  ~Reader() {
    if (own_) store_.ReturnReader(std::move(own_));
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  Connection& connection() { return own_ ? *own_ : store_.writer_; }

 private:
  BackendStore& store_;
  std::unique_ptr<Connection> own_;
  std::unique_lock<std::mutex> lock_;
};

BackendStore::BackendStore(const std::string& path) : path_(path) {
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still leaves a handle, which holds the message and has to be closed.
    // Without one, the text comes from the result code alone.
    openError_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    // Null marks the store as unusable: the public operations test it and report failure instead
    // of calling SQLite.
    db_ = nullptr;
    return;
  }
  // A lock held by another connection is waited for up to two seconds before a statement fails as
  // busy.
  sqlite3_busy_timeout(db_, 2000);
  char* error = nullptr;
  if (sqlite3_exec(db_, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
    openError_ = error ? error : "cannot create the tables";
    sqlite3_free(error);
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  // Only a file in WAL mode lets readers of their own see what the writer committed beside it.
  if (Statement mode(Prepare(writer_, "PRAGMA journal_mode")); mode && mode.Step() == SQLITE_ROW)
    separateReaders_ = mode.Text(0) == "wal";
}

BackendStore::~BackendStore() = default;

bool BackendStore::Exec(Connection& c, const char* sql) {
  if (sqlite3_exec(c.db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  LogFailure(c.db, sql);
  return false;
}

sqlite3_stmt* BackendStore::Prepare(Connection& c, const char* sql) {
  // The caller must have the connection to itself, as a borrowed reader or under mutex_, because
  // the cache has no lock. A statement that fails to prepare is not cached, so the next call tries
  // again.
  if (auto it = c.statements.find(sql); it != c.statements.end()) return it->second;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v3(c.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
    LogFailure(c.db, sql);
    sqlite3_finalize(s);
    return nullptr;
  }
  c.statements.emplace(sql, s);
  return s;
}

void BackendStore::LogFailure(sqlite3* db, const char* what) {
  engine::Log::ErrorFormat("mirthvale-server: storage failed ({0}): {1}", what, sqlite3_errmsg(db));
}

std::unique_ptr<BackendStore::Connection> BackendStore::BorrowReader() {
  if (!separateReaders_) return nullptr;
  {
    std::unique_lock lock(readersMutex_);
    // With 16 connections open and none idle, a seventeenth reader waits here until one is
    // returned or an opening fails and frees its place.
    readerReturned_.wait(lock, [this] { return !idleReaders_.empty() || openReaders_ < kMaxReaders; });
    if (!idleReaders_.empty()) {
      std::unique_ptr<Connection> reader = std::move(idleReaders_.back());
      idleReaders_.pop_back();
      return reader;
    }
    // The place is counted under the lock before the connection is opened. The slow opening can
    // then run unlocked without other threads going past the limit.
    ++openReaders_;
  }
  auto reader = std::make_unique<Connection>();
  // Opened without the create flag, so a database file that has disappeared is an error and not a
  // new empty database.
  if (sqlite3_open_v2(path_.c_str(), &reader->db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(reader->db, 2000);
    return reader;
  }
  engine::Log::WarningFormat(
      "mirthvale-server: a reading connection did not open ({0}); reading on the writer",
      sqlite3_errmsg(reader->db));
  {
    std::lock_guard lock(readersMutex_);
    // Gives the reserved place back and wakes a waiter. Without this, each failed opening would
    // shrink the pool for good.
    --openReaders_;
  }
  readerReturned_.notify_one();
  return nullptr;
}

void BackendStore::ReturnReader(std::unique_ptr<Connection> reader) {
  {
    std::lock_guard lock(readersMutex_);
    idleReaders_.push_back(std::move(reader));
  }
  readerReturned_.notify_one();
}

BackendStore::Lookup BackendStore::FindOrCreateDevice(const std::string& deviceId,
                                                      const std::string& username, bool create, int64_t nowMs,
                                                      Account& out) {
  if (!db_) return Lookup::Failed;
  {
    // This block ends before mutex_ is taken below. A reader that fell back to the writer holds
    // that same mutex, and locking it twice would deadlock.
    Reader reader(*this);
    Statement find(Prepare(reader.connection(), kFindDevice));
    if (!find) return Lookup::Failed;
    int rc = SQLITE_OK;
    if (FindDevice(find, deviceId, out, rc)) return Lookup::Found;
    if (rc != SQLITE_DONE) {
      LogFailure(reader.connection().db, "find device");
      return Lookup::Failed;
    }
  }
  if (!create) return Lookup::Missing;

  // The id and the random name are made before the lock, so other writers do not wait for them.
  Account account{engine::NewUuid(), username.empty() ? RandomName() : username, nowMs};
  std::lock_guard lock(mutex_);
  {
    // Looked for again under the writer's lock: a sign-in of the same device may have made it meanwhile.
    Statement find(Prepare(writer_, kFindDevice));
    if (!find) return Lookup::Failed;
    int rc = SQLITE_OK;
    if (FindDevice(find, deviceId, out, rc)) return Lookup::Found;
    if (rc != SQLITE_DONE) {
      LogFailure(db_, "find device");
      return Lookup::Failed;
    }
  }
  Statement user(Prepare(writer_, "INSERT INTO users (id, username, create_time) VALUES (?1, ?2, ?3)"));
  Statement device(Prepare(writer_, "INSERT INTO devices (id, user_id) VALUES (?1, ?2)"));
  // BEGIN IMMEDIATE takes the write lock at once, so waiting for another connection happens here
  // and not halfway through. The transaction keeps a user from being stored without its device.
  if (!user || !device || !Exec(writer_, "BEGIN IMMEDIATE")) return Lookup::Failed;
  user.Bind(1, account.userId);
  user.Bind(2, account.username);
  user.Bind(3, account.createTimeMs);
  int rc = user.Step();
  if (rc != SQLITE_DONE) {
    // Only the user name can raise this code, since a repeated primary key has a code of its own.
    // It is read before the rollback, which would overwrite the connection's last error.
    bool taken = sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_UNIQUE;
    if (!taken) LogFailure(db_, "create user");
    Exec(writer_, "ROLLBACK");
    return taken ? Lookup::NameTaken : Lookup::Failed;
  }
  device.Bind(1, deviceId);
  device.Bind(2, account.userId);
  if (device.Step() != SQLITE_DONE) {
    LogFailure(db_, "link device");
    Exec(writer_, "ROLLBACK");
    return Lookup::Failed;
  }
  if (!Exec(writer_, "COMMIT")) {
    // A failed COMMIT can leave the transaction open, and the next BEGIN on the writer would then
    // fail.
    Exec(writer_, "ROLLBACK");
    return Lookup::Failed;
  }
  out = std::move(account);
  return Lookup::Created;
}

bool BackendStore::UserExists(const std::string& userId) {
  if (!db_) return false;
  Reader reader(*this);
  Statement find(Prepare(reader.connection(), "SELECT 1 FROM users WHERE id = ?1"));
  if (!find) return false;
  find.Bind(1, userId);
  // A lookup that fails counts as no user, so the request is refused rather than let through.
  return find.Step() == SQLITE_ROW;
}

bool BackendStore::List(const std::string& collection, const std::string& ownerId, bool callerIsOwner,
                        const std::string& afterKey, int limit, Page& out) {
  if (!db_) return false;
  Reader reader(*this);
  // One row more than the page tells whether another page follows.
  Statement list(Prepare(
      reader.connection(),
      "SELECT collection, key, user_id, value, version, read, write, create_time, update_time FROM storage "
      "WHERE collection = ?1 AND user_id = ?2 AND key > ?3 AND (?4 OR read = 2) ORDER BY key LIMIT ?5"));
  if (!list) return false;
  list.Bind(1, collection);
  list.Bind(2, ownerId);
  list.Bind(3, afterKey);
  list.Bind(4, static_cast<int64_t>(callerIsOwner ? 1 : 0));
  // With a limit of 100 this asks for 101 rows. If row 101 arrives, the loop stores the key of row
  // 100 as lastKey and stops, and the next page begins after that key. Exactly 100 rows leave
  // lastKey unset.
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
  // SQLITE_ROW is a success here too: it is what rc holds when the loop stopped at the extra row.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    LogFailure(reader.connection().db, "list");
    return false;
  }
  return true;
}

BackendStore::WriteResult BackendStore::Write(const std::string& userId,
                                              const std::vector<ObjectWrite>& writes, int64_t nowMs,
                                              size_t maxObjects, std::vector<StoredObject>& written) {
  written.clear();
  if (!db_) return WriteResult::Failed;
  // The versions are hashed before the lock: only the database's work is serialised.
  PendingWrite mine;
  mine.nowMs = nowMs;
  mine.maxObjects = maxObjects;
  mine.objects.reserve(writes.size());
  for (const ObjectWrite& w : writes)
    mine.objects.push_back({w.collection, w.key, userId, w.value, VersionOf(w.value), w.permissionRead,
                            w.permissionWrite, nowMs, nowMs});
  // Group commit: whoever finds no batch being committed commits everything queued so far, its own write
  // among it; the others wait for that commit, or take the next turn if theirs came too late for it.
  std::unique_lock lock(batchMutex_);
  // The queue holds a pointer to a local variable, so this method may not return before done is
  // set. batchMutex_ guards the queue, done and committing_.
  queued_.push_back(&mine);
  while (true) {
    // Say A commits alone while B and C queue up. When A finishes, B may wake first, take both B
    // and C and commit them; C then wakes to find its write done.
    batchDone_.wait(lock, [&] { return mine.done || !committing_; });
    if (mine.done) break;
    committing_ = true;
    std::vector<PendingWrite*> batch;
    batch.swap(queued_);
    // Unlocked during the commit so that further writes can join the queue; they form the next
    // batch.
    lock.unlock();
    CommitBatch(batch);
    lock.lock();
    // Marked with the lock held again. Once it is released, the owners may return and their
    // entries cease to exist, so the batch must not be touched after that.
    for (PendingWrite* w : batch) w->done = true;
    committing_ = false;
    // Wakes all waiters, because those just served have to leave and one of the rest has to take
    // the next turn.
    batchDone_.notify_all();
  }
  if (mine.result == WriteResult::Written) written = std::move(mine.objects);
  return mine.result;
}

void BackendStore::CommitBatch(const std::vector<PendingWrite*>& batch) {
  std::lock_guard lock(mutex_);
  // Failure is the starting value, so if BEGIN fails each waiting writer is told so.
  for (PendingWrite* w : batch) w->result = WriteResult::Failed;
  if (!Exec(writer_, "BEGIN IMMEDIATE")) return;
  for (PendingWrite* w : batch) {
    // A write that fails or breaks its limit is undone alone; the others of the batch stand.
    if (!Exec(writer_, "SAVEPOINT one")) {
      Exec(writer_, "ROLLBACK");
      return;
    }
    w->result = WriteOne(*w);
    // ROLLBACK TO undoes the changes but keeps the savepoint itself, so the RELEASE below is
    // needed in both cases. If the second of three writes is over its limit, the first and third
    // are still committed.
    if (w->result != WriteResult::Written && !Exec(writer_, "ROLLBACK TO one")) {
      Exec(writer_, "ROLLBACK");
      for (PendingWrite* each : batch) each->result = WriteResult::Failed;
      return;
    }
    Exec(writer_, "RELEASE one");
  }
  if (!Exec(writer_, "COMMIT")) {
    Exec(writer_, "ROLLBACK");
    // Nothing is stored until the commit succeeds, so results already set to Written have to be
    // taken back.
    for (PendingWrite* w : batch) w->result = WriteResult::Failed;
  }
}

BackendStore::WriteResult BackendStore::WriteOne(PendingWrite& w) {
  // The time is bound once and used for both columns of a new row. Replacing an object updates
  // only update_time, so its creation time survives.
  Statement upsert(Prepare(
      writer_,
      "INSERT INTO storage (collection, user_id, key, value, version, read, write, create_time, update_time) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?8) ON CONFLICT (collection, user_id, key) DO UPDATE SET "
      "value = excluded.value, version = excluded.version, read = excluded.read, write = excluded.write, "
      "update_time = excluded.update_time"));
  Statement count(Prepare(writer_, "SELECT COUNT(*) FROM storage WHERE collection = ?1 AND user_id = ?2"));
  if (!upsert || !count) return WriteResult::Failed;
  std::set<std::string> collections;
  for (const StoredObject& o : w.objects) {
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    sqlite3_reset(upsert.get());
    upsert.Bind(1, o.collection);
    upsert.Bind(2, o.userId);
    upsert.Bind(3, o.key);
    upsert.Bind(4, o.value);
    upsert.Bind(5, o.version);
    upsert.Bind(6, static_cast<int64_t>(o.permissionRead));
    upsert.Bind(7, static_cast<int64_t>(o.permissionWrite));
    upsert.Bind(8, w.nowMs);
    if (upsert.Step() != SQLITE_DONE) {
      LogFailure(db_, "write");
      return WriteResult::Failed;
    }
    collections.insert(o.collection);
  }
  // Counted inside the transaction, after the writes, so replacing an object never counts twice and two
  // concurrent writers cannot both slip under the limit.
  for (const std::string& collection : collections) {
    sqlite3_reset(count.get());
    count.Bind(1, collection);
    count.Bind(2, w.objects.front().userId);
    if (count.Step() != SQLITE_ROW) {
      LogFailure(db_, "count");
      return WriteResult::Failed;
    }
    // With a limit of 1000 and 999 objects stored, two new keys make 1001 and the write is undone
    // by CommitBatch. Replacing an object in a full collection leaves the count at 1000, which
    // passes.
    if (static_cast<uint64_t>(count.Int(0)) > w.maxObjects) return WriteResult::TooMany;
  }
  return WriteResult::Written;
}

bool BackendStore::Delete(const std::string& userId,
                          const std::vector<std::pair<std::string, std::string>>& ids) {
  // Waits its turn with the write batches and account creation, since they share the one writing
  // connection and its single open transaction.
  std::lock_guard lock(mutex_);
  if (!db_) return false;
  Statement erase(
      Prepare(writer_, "DELETE FROM storage WHERE collection = ?1 AND user_id = ?2 AND key = ?3"));
  if (!erase || !Exec(writer_, "BEGIN IMMEDIATE")) return false;
  for (const auto& [collection, key] : ids) {
    sqlite3_reset(erase.get());
    erase.Bind(1, collection);
    // The owner comes from the caller's id and not from the list, so a delete cannot reach another
    // user's rows.
    erase.Bind(2, userId);
    erase.Bind(3, key);
    // A row that does not exist also ends in SQLITE_DONE. A real failure undoes the deletions made
    // so far, so the list is removed as a whole or not at all.
    if (erase.Step() != SQLITE_DONE) {
      LogFailure(db_, "delete");
      Exec(writer_, "ROLLBACK");
      return false;
    }
  }
  if (!Exec(writer_, "COMMIT")) {
    Exec(writer_, "ROLLBACK");
    return false;
  }
  return true;
}

}  // namespace mirthvale::server
