// The back-end's records in SQLite: accounts (one per device id), and storage objects per user and
// collection, each with its key, JSON value, version, read and write permission and its create and update
// times. Every statement binds its values; nothing from a request is ever part of the SQL text. Statements
// are prepared once per connection and reused. Writes go through one connection under a lock, and storage
// writes arriving together share one transaction (one disk sync), each in a savepoint of its own; a database
// file is in WAL mode, so reads run on connections of their own beside the writer (an in-memory database
// has only the one connection, and its reads share the writer's lock).
#pragma once
#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace mirthvale::server {

struct Account {
  std::string userId;
  std::string username;
  int64_t createTimeMs = 0;
};

struct StoredObject {
  std::string collection, key, userId, value, version;
  int permissionRead = 1;
  int permissionWrite = 1;
  int64_t createTimeMs = 0;
  int64_t updateTimeMs = 0;
};

struct ObjectWrite {
  std::string collection, key, value;
  int permissionRead = 1;
  int permissionWrite = 1;
};

class BackendStore {
 public:
  // ":memory:" keeps everything in memory for one run; a path keeps it across runs.
  explicit BackendStore(const std::string& path);
  ~BackendStore();
  BackendStore(const BackendStore&) = delete;
  BackendStore& operator=(const BackendStore&) = delete;

  bool Ok() const { return db_ != nullptr; }
  const std::string& OpenError() const { return openError_; }

  // ---- Accounts
  enum class Lookup { Found, Created, Missing, NameTaken, Failed };
  // The account of `deviceId`; when there is none and `create`, a new one named `username` (a random name
  // when empty).
  Lookup FindOrCreateDevice(const std::string& deviceId, const std::string& username, bool create,
                            int64_t nowMs, Account& out);
  bool UserExists(const std::string& userId);

  // ---- Storage objects
  struct Page {
    std::vector<StoredObject> objects;
    std::optional<std::string> lastKey;  // set when more objects follow the page
  };
  // Objects of `ownerId` in `collection` in key order after `afterKey`; only the publicly readable ones
  // (read permission 2) unless `callerIsOwner`.
  bool List(const std::string& collection, const std::string& ownerId, bool callerIsOwner,
            const std::string& afterKey, int limit, Page& out);
  // All or nothing: writes replace the caller's objects of the same collection and key; `written` gets
  // each object's collection, key, user and new version, in request order. A write that would leave the
  // caller more than `maxObjects` objects in one collection changes nothing and answers TooMany.
  enum class WriteResult { Written, TooMany, Failed };
  WriteResult Write(const std::string& userId, const std::vector<ObjectWrite>& writes, int64_t nowMs,
                    size_t maxObjects, std::vector<StoredObject>& written);
  // All or nothing; objects that do not exist are skipped.
  bool Delete(const std::string& userId, const std::vector<std::pair<std::string, std::string>>& ids);

 private:
  // One connection with the statements prepared on it, each kept for reuse.
  struct Connection {
    sqlite3* db = nullptr;
    std::map<const char*, sqlite3_stmt*> statements;  // keyed by the SQL text's address: literals only
    ~Connection();
  };
  class Reader;  // a connection lent for reading, returned when it goes out of scope
  // A storage write waiting for the transaction it will be committed in.
  struct PendingWrite {
    std::vector<StoredObject> objects;
    int64_t nowMs = 0;
    size_t maxObjects = 0;
    WriteResult result = WriteResult::Failed;
    bool done = false;
  };
  // Runs the writes taken from the queue in one transaction and sets each one's result.
  void CommitBatch(const std::vector<PendingWrite*>& batch);
  // One write's rows and count check, inside the open transaction.
  WriteResult WriteOne(PendingWrite& w);

  bool Exec(Connection& c, const char* sql);
  // The connection's statement for `sql`, prepared on first use; none after logging a failure.
  sqlite3_stmt* Prepare(Connection& c, const char* sql);
  void LogFailure(sqlite3* db, const char* what);
  // A reading connection of its own, or none: then reads share the writer under its lock.
  std::unique_ptr<Connection> BorrowReader();
  void ReturnReader(std::unique_ptr<Connection> reader);

  std::string path_;
  std::mutex mutex_;  // the writer's
  Connection writer_;
  sqlite3*& db_ = writer_.db;
  std::string openError_;
  bool separateReaders_ = false;

  std::mutex batchMutex_;
  std::condition_variable batchDone_;
  std::vector<PendingWrite*> queued_;
  bool committing_ = false;  // a writer is committing a batch; the next one waits its turn

  std::mutex readersMutex_;
  std::condition_variable readerReturned_;
  std::vector<std::unique_ptr<Connection>> idleReaders_;
  int openReaders_ = 0;
};

}  // namespace mirthvale::server
