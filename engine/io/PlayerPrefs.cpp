#include "engine/io/PlayerPrefs.h"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/io/Files.h"
#include "engine/io/Log.h"

// Storage choice: write-through into a WAL database, with every value mirrored in memory for reads.
// A Set is one small commit to the write-ahead log (no fsync under synchronous=NORMAL), so a crashed or
// killed process loses nothing it was told, whether Save ran or not; Save checkpoints, which fsyncs the
// log and the database, so saved values survive power loss too. A cache written only on Save would lose
// every unsaved Set to a crash and would put the whole table's write on the frame that calls Save.

namespace engine {
namespace {

// The variant's index is the `kind` column, so the order is part of the file format.
using Value = std::variant<int, float, std::string>;

constexpr const char* kFileName = "prefs.sqlite";
// `value` has no declared type, so SQLite keeps what was bound; `kind` says which getter owns it.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

struct PrefsState {
  std::mutex mutex;
  bool opened = false;  // tried this session; with db null the values live in memory only
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  std::string path;
  std::unordered_map<std::string, Value> values;
  // Changes a failed write left only in memory, for Save to store again. Only these are rewritten, so rows
  // this version cannot read (skipped on load) survive unless the game itself replaces or deletes them.
  std::set<std::string> unsavedKeys;
  bool unsavedDeleteAll = false;

  bool Unsaved() const { return unsavedDeleteAll || !unsavedKeys.empty(); }
};

PrefsState& State() {
  static PrefsState s;
  return s;
}

// Holds the lock for one public call and opens the store on first use. Log lines wait until the lock is
// released, so a log subscriber may read preferences without deadlocking.
class Access {
 public:
  static constexpr bool kIfOpen = false;

  explicit Access(bool open = true) : s_(State()), lock_(s_.mutex) {
    if (open) EnsureOpen();
  }
  ~Access() {
    lock_.unlock();
    for (auto& [level, text] : lines_) Log::Write(level, text);
  }
  Access(const Access&) = delete;
  Access& operator=(const Access&) = delete;

  template <class T> const T* Find(const std::string& key) const {
    auto it = s_.values.find(key);
    return it == s_.values.end() ? nullptr : std::get_if<T>(&it->second);
  }
  bool Has(const std::string& key) const { return s_.values.count(key) != 0; }

  void Store(const std::string& key, Value value) {
    auto& slot = s_.values[key];
    slot = std::move(value);
    if (s_.db && !WriteRow(key, slot)) WriteFailed(key);
  }

  void Erase(const std::string& key) {
    s_.values.erase(key);
    // The row goes even when memory skipped it as unreadable.
    if (s_.db && !DeleteRow(key)) WriteFailed(key);
  }

  void EraseAll() {
    s_.values.clear();
    if (!s_.db || Exec("DELETE FROM prefs")) return;
    LogWriteFailure("(all keys)");
    s_.unsavedKeys.clear();  // each is gone now, and a key set later is added again
    s_.unsavedDeleteAll = true;
  }

  // The rows of the kept keys stay as they are on disk, also those memory skipped as unreadable.
  void EraseAllExcept(const std::set<std::string>& kept) {
    std::erase_if(s_.values, [&](const auto& entry) { return kept.count(entry.first) == 0; });
    if (!s_.db) return;
    // One placeholder per kept key: the keys are bound, never written into the statement.
    std::string sql = "DELETE FROM prefs";
    for (size_t i = 0; i < kept.size(); ++i)
      sql += (i == 0 ? " WHERE key NOT IN (?" : ", ?") + std::to_string(i + 1) +
             (i + 1 == kept.size() ? ")" : "");
    sqlite3_stmt* st = nullptr;
    bool ok = Prepare(sql.c_str(), &st);
    int index = 1;
    for (const std::string& key : kept)
      ok = ok && sqlite3_bind_text(st, index++, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) ==
                     SQLITE_OK;
    ok = ok && sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    if (ok) return;
    LogWriteFailure("(all keys but the kept ones)");
    // Save replays a whole deletion, and then writes the kept values back from memory.
    s_.unsavedKeys.clear();
    s_.unsavedDeleteAll = true;
    for (const std::string& key : kept)
      if (s_.values.count(key)) s_.unsavedKeys.insert(key);
  }

  void Save() {
    if (!s_.db) return;
    if (s_.Unsaved()) StoreUnsaved();
    // Under synchronous=NORMAL a checkpoint fsyncs the log before copying it and the database after.
    int rc = sqlite3_wal_checkpoint_v2(s_.db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK) Error(Format("PlayerPrefs: cannot flush {0}: {1}", s_.path, sqlite3_errmsg(s_.db)));
  }

  void Close() {
    if (!s_.opened) return;  // nothing to save, and no reason to create the file just to close it
    Save();
    CloseDb();
    s_.opened = false;
    s_.values.clear();
    s_.unsavedKeys.clear();
    s_.unsavedDeleteAll = false;
  }

 private:
  void EnsureOpen() {
    if (s_.opened) return;
    s_.opened = true;
    const std::string& dir = Files::DataPath();
    s_.path = Files::Combine(dir, kFileName);
    if (FileResult r = Files::EnsureDirectory(dir); !r.Ok()) return OpenFailed(r.message);
    int rc = sqlite3_open_v2(s_.path.c_str(), &s_.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return OpenFailed(s_.db ? sqlite3_errmsg(s_.db) : sqlite3_errstr(rc));
    // Another copy of the game on the same folder holds the lock only for one small commit; waiting longer
    // would stall the frame.
    sqlite3_busy_timeout(s_.db, 200);
    // A garbage file passes sqlite3_open and fails here; quick_check catches damage past the header, which
    // the load below might not read. The file is never rewritten then: whatever it holds stays on disk.
    bool ok = Exec("PRAGMA journal_mode=WAL") && Exec("PRAGMA synchronous=NORMAL");
    if (ok) {
      std::string check = QuickCheck();
      if (check != "ok") return OpenFailed(check.empty() ? sqlite3_errmsg(s_.db) : "damaged: " + check);
    }
    ok = ok && Exec(kSchema) &&
         Prepare("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", &s_.upsert) &&
         Prepare("DELETE FROM prefs WHERE key = ?1", &s_.erase) && Load();
    if (!ok) OpenFailed(sqlite3_errmsg(s_.db));
  }

  void OpenFailed(const std::string& reason) {
    Error(Format("PlayerPrefs: cannot open {0} ({1}); preferences are kept in memory for this run", s_.path,
                 reason));
    CloseDb();
    s_.values.clear();
  }

  void CloseDb() {
    sqlite3_finalize(s_.upsert);
    sqlite3_finalize(s_.erase);
    s_.upsert = s_.erase = nullptr;
    sqlite3_close(s_.db);
    s_.db = nullptr;
  }

  // "ok", the first problem found, or empty when the check itself could not run.
  std::string QuickCheck() {
    sqlite3_stmt* st = nullptr;
    if (!Prepare("PRAGMA quick_check(1)", &st)) return "";
    std::string result = sqlite3_step(st) == SQLITE_ROW ? Text(st, 0) : "";
    sqlite3_finalize(st);
    for (char& c : result) c = c == '\n' ? ' ' : c;  // one log line
    return result;
  }

  bool Load() {
    sqlite3_stmt* st = nullptr;
    if (!Prepare("SELECT key, kind, value FROM prefs", &st)) return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      std::string key = Text(st, 0);
      std::optional<Value> value = Read(st, sqlite3_column_int64(st, 1));
      if (value) {
        s_.values[key] = std::move(*value);
      } else {
        lines_.emplace_back(LogLevel::Warning,
                            Format("PlayerPrefs: ignoring unreadable value of \"{0}\"", key));
      }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
  }

  static std::optional<Value> Read(sqlite3_stmt* st, sqlite3_int64 kind) {
    switch (kind) {
      case 0: {
        sqlite3_int64 v = sqlite3_column_int64(st, 2);
        if (sqlite3_column_type(st, 2) != SQLITE_INTEGER || v < INT_MIN || v > INT_MAX) return std::nullopt;
        return Value(static_cast<int>(v));
      }
      case 1: {
        // SQLite stores NaN as NULL.
        if (sqlite3_column_type(st, 2) == SQLITE_NULL) return Value(std::numeric_limits<float>::quiet_NaN());
        double v = sqlite3_column_double(st, 2);
        if (std::fabs(v) > FLT_MAX)
          v = std::copysign(HUGE_VAL, v);  // an out-of-range cast would be undefined
        return Value(static_cast<float>(v));
      }
      case 2:
        return Value(Text(st, 2));
      default:
        return std::nullopt;
    }
  }

  static std::string Text(sqlite3_stmt* st, int column) {
    // Text and length separately: a string may hold NUL bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, column))) : std::string();
  }

  bool DeleteRow(const std::string& key) {
    sqlite3_stmt* st = s_.erase;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE;
  }

  bool WriteRow(const std::string& key, const Value& value) {
    sqlite3_stmt* st = s_.upsert;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(st, 2, static_cast<int>(value.index()));
    if (const int* i = std::get_if<int>(&value)) {
      sqlite3_bind_int(st, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      if (std::isnan(*f)) {
        sqlite3_bind_null(st, 3);
      } else {
        sqlite3_bind_double(st, 3, *f);
      }
    } else {
      const std::string& s = std::get<std::string>(value);
      sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE;
  }

  // The change stays in memory for this run; Save stores it again.
  void WriteFailed(const std::string& key) {
    LogWriteFailure(key);
    s_.unsavedKeys.insert(key);
  }

  void LogWriteFailure(const std::string& key) {
    // One line per failing stretch: a full disk would otherwise log on every Set.
    if (s_.Unsaved()) return;
    Error(Format("PlayerPrefs: cannot store \"{0}\" in {1}: {2}; it is kept in memory until the next Save",
                 key, s_.path, sqlite3_errmsg(s_.db)));
  }

  void StoreUnsaved() {
    bool ok = Exec("BEGIN IMMEDIATE") && (!s_.unsavedDeleteAll || Exec("DELETE FROM prefs"));
    for (auto key = s_.unsavedKeys.begin(); ok && key != s_.unsavedKeys.end(); ++key) {
      auto it = s_.values.find(*key);
      ok = it == s_.values.end() ? DeleteRow(*key) : WriteRow(*key, it->second);
    }
    if (ok && Exec("COMMIT")) {
      s_.unsavedKeys.clear();
      s_.unsavedDeleteAll = false;
      return;
    }
    Error(Format("PlayerPrefs: cannot save {0}: {1}", s_.path, sqlite3_errmsg(s_.db)));
    sqlite3_exec(s_.db, "ROLLBACK", nullptr, nullptr, nullptr);
  }

  bool Exec(const char* sql) { return sqlite3_exec(s_.db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  bool Prepare(const char* sql, sqlite3_stmt** st) {
    return sqlite3_prepare_v2(s_.db, sql, -1, st, nullptr) == SQLITE_OK;
  }
  void Error(std::string text) { lines_.emplace_back(LogLevel::Error, std::move(text)); }

  PrefsState& s_;
  std::unique_lock<std::mutex> lock_;
  std::vector<std::pair<LogLevel, std::string>> lines_;
};

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  Access a;
  const int* v = a.Find<int>(key);
  return v ? *v : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) { Access().Store(key, value); }

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  Access a;
  const float* v = a.Find<float>(key);
  return v ? *v : defaultValue;
}

void PlayerPrefs::SetFloat(const std::string& key, float value) { Access().Store(key, value); }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  Access a;
  const std::string* v = a.Find<std::string>(key);
  return v ? *v : defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Access().Store(key, value); }

bool PlayerPrefs::HasKey(const std::string& key) { return Access().Has(key); }

void PlayerPrefs::DeleteKey(const std::string& key) { Access().Erase(key); }

void PlayerPrefs::DeleteAll() { Access().EraseAll(); }

void PlayerPrefs::DeleteAllExcept(const std::set<std::string>& kept) { Access().EraseAllExcept(kept); }

namespace {
std::set<std::string>& KeptOnResetKeys() {
  static std::set<std::string> keys;
  return keys;
}
}  // namespace

void PlayerPrefs::KeepOnReset(const std::string& key) { KeptOnResetKeys().insert(key); }

std::set<std::string> PlayerPrefs::KeptOnReset() { return KeptOnResetKeys(); }

void PlayerPrefs::Save() { Access().Save(); }

void PlayerPrefs::Close() { Access(Access::kIfOpen).Close(); }

}  // namespace engine
