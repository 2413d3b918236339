/*
 * Runs purchases against a local SQLite table and sends their results to a listener through the
 * main thread's queue. A row starts as Pending or Completed; ResolvePending completes or deletes a
 * pending one, and Confirm moves a completed one to Confirmed. Those changes name the state they
 * expect in their WHERE clause, so a repeated or misplaced call alters nothing. The store object,
 * the database and a generation counter are statics that Reset clears or bumps together, while the
 * rows stay on disk.
 */
#include "platform/InAppStore.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/io/Application.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "engine/util/Base64.h"
#include "engine/util/Format.h"
#include "engine/util/Hmac.h"
#include "engine/util/Uuid.h"

namespace Platform {
namespace {

// The `state` column: part of the file format.
enum class RowState : int { Pending = 0, Completed = 1, Confirmed = 2 };

constexpr const char* kFileName = "store.sqlite";
// IF NOT EXISTS leaves the table of an existing file as it is, so a column added here does not
// reach files already made.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS purchases (transaction_id TEXT PRIMARY KEY NOT NULL, product_id TEXT NOT "
    "NULL,"
    " state INTEGER NOT NULL, price REAL NOT NULL, currency TEXT NOT NULL, receipt TEXT NOT NULL,"
    " signature TEXT NOT NULL)";

// The open file; every statement binds its values.
class Database {
 public:
  ~Database() { Close(); }

  // Does nothing once open, so the store's methods call it before they touch the file. After a
  // failure the handle is null again and the next call tries anew.
  bool Open() {
    if (db_) return true;
    const std::string folder = engine::Files::DataPath();
    engine::Files::EnsureDirectory(folder);
    const std::string path = engine::Files::Combine(folder, kFileName);
    // SQLite can hand back a handle even when opening fails. It holds the error text and still has
    // to be closed, so the text is logged before Close.
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
      engine::Log::ErrorFormat("InAppStore: cannot open {0}: {1}", path,
                               db_ ? sqlite3_errmsg(db_) : "no memory");
      Close();
      return false;
    }
    // Waits up to 2 seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    // A completed purchase must outlive a crash the moment its answer is sent: full sync on every commit.
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL") || !Exec(kSchema)) {
      engine::Log::ErrorFormat("InAppStore: cannot prepare {0}: {1}", path, sqlite3_errmsg(db_));
      Close();
      return false;
    }
    return true;
  }
  // sqlite3_close refuses while a statement is unfinalized. The statements here are locals of the
  // methods that use them, so none is left by the time this runs.
  void Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
  }

  bool Insert(const StoreTransaction& t, RowState state) {
    // No columns are named, so the values must follow the order in kSchema. A transaction id
    // already on file breaks the primary key and gives false.
    Statement st(db_, "INSERT INTO purchases VALUES (?, ?, ?, ?, ?, ?, ?)");
    if (!st) return false;
    st.Text(1, t.transactionId).Text(2, t.productId).Int(3, static_cast<int>(state)).Real(4, t.price);
    st.Text(5, t.isoCurrencyCode).Text(6, t.receipt).Text(7, t.signature);
    return st.Done();
  }
  // Rows moved from `from` to `to`.
  int Move(const std::string& id, RowState from, RowState to) {
    Statement st(db_, "UPDATE purchases SET state = ? WHERE transaction_id = ? AND state = ?");
    if (!st) return 0;
    st.Int(1, static_cast<int>(to)).Text(2, id).Int(3, static_cast<int>(from));
    // The count is read only after success, because a failed statement leaves the count of an
    // earlier one in place.
    return st.Done() ? sqlite3_changes(db_) : 0;
  }
  bool Update(const StoreTransaction& t, RowState from, RowState to) {
    // Product, price and currency stay as first filed; a pending row gains just its receipt and
    // signature.
    Statement st(
        db_,
        "UPDATE purchases SET state = ?, receipt = ?, signature = ? WHERE transaction_id = ? AND state = ?");
    if (!st) return false;
    st.Int(1, static_cast<int>(to)).Text(2, t.receipt).Text(3, t.signature).Text(4, t.transactionId);
    st.Int(5, static_cast<int>(from));
    return st.Done() && sqlite3_changes(db_) == 1;
  }
  bool Delete(const std::string& id, RowState state) {
    Statement st(db_, "DELETE FROM purchases WHERE transaction_id = ? AND state = ?");
    if (!st) return false;
    st.Text(1, id).Int(2, static_cast<int>(state));
    return st.Done() && sqlite3_changes(db_) == 1;
  }
  // Rows in the order they were filed.
  std::vector<StoreTransaction> Select(const char* where, int state) {
    std::vector<StoreTransaction> out;
    // `where` becomes part of the SQL, so it must be fixed text from the code, with its value left
    // to the placeholder. A TEXT primary key leaves the table a separate rowid that grows with
    // each insert, which gives the filing order.
    Statement st(db_,
                 std::string("SELECT transaction_id, product_id, price, currency, receipt, signature FROM "
                             "purchases ") +
                     where + " ORDER BY rowid");
    if (!st) return out;
    // A negative state means that the clause has no placeholder to fill.
    if (state >= 0) st.Int(1, state);
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
      StoreTransaction t;
      t.transactionId = Column(st.get(), 0);
      t.productId = Column(st.get(), 1);
      t.price = sqlite3_column_double(st.get(), 2);
      t.isoCurrencyCode = Column(st.get(), 3);
      t.receipt = Column(st.get(), 4);
      t.signature = Column(st.get(), 5);
      out.push_back(std::move(t));
    }
    return out;
  }
  std::optional<RowState> StateOf(const std::string& id) {
    Statement st(db_, "SELECT state FROM purchases WHERE transaction_id = ?");
    // None stands for an unknown id as well as for a statement that could not be prepared.
    if (!st) return std::nullopt;
    st.Text(1, id);
    if (sqlite3_step(st.get()) != SQLITE_ROW) return std::nullopt;
    return static_cast<RowState>(sqlite3_column_int(st.get(), 0));
  }
  bool Owns(const std::string& productId) {
    // The 0 is RowState::Pending written out and must change with it. A purchase still pending
    // does not make the product owned.
    Statement st(db_, "SELECT 1 FROM purchases WHERE product_id = ? AND state <> 0");
    if (!st) return false;
    st.Text(1, productId);
    return sqlite3_step(st.get()) == SQLITE_ROW;
  }
  const char* Error() const { return db_ ? sqlite3_errmsg(db_) : "not open"; }

 private:
  class Statement {
   public:
    // A null db leaves the statement null too, so the callers' one test covers both a closed file
    // and bad SQL.
    Statement(sqlite3* db, const std::string& sql) {
      if (db && sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK) st_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(st_); }
    explicit operator bool() const { return st_ != nullptr; }
    sqlite3_stmt* get() const { return st_; }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may die before the statement
    // runs. Placeholders count from 1, result columns from 0.
    Statement& Text(int i, const std::string& s) {
      sqlite3_bind_text(st_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      return *this;
    }
    Statement& Int(int i, int v) {
      sqlite3_bind_int(st_, i, v);
      return *this;
    }
    Statement& Real(int i, double v) {
      sqlite3_bind_double(st_, i, v);
      return *this;
    }
    // For statements that return no rows: a row or an error both give false.
    bool Done() { return sqlite3_step(st_) == SQLITE_DONE; }

   private:
    sqlite3_stmt* st_ = nullptr;
  };
  // The text belongs to SQLite and is valid only until the next step or finalize, hence the copy.
  // NULL reads as empty.
  static std::string Column(sqlite3_stmt* st, int i) {
    const unsigned char* text = sqlite3_column_text(st, i);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
  }
  bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  sqlite3* db_ = nullptr;
};

std::unique_ptr<InAppStore>& Held() {
  static std::unique_ptr<InAppStore> held;
  return held;
}
// Bumped by every reset, so an answer queued for an earlier store is dropped.
int& Generation() {
  static int generation = 0;
  return generation;
}
Database& Db() {
  static Database db;
  return db;
}

// The signature covers the receipt's exact text, so the receipt must be finished before signing
// and kept unchanged afterwards.
std::string Sign(const std::string& receipt) {
  const std::string key = engine::Settings::Get("StoreSigningKey");
  if (key.empty()) return "";
  const auto mac = engine::Hmac::Sha256(key, receipt);
  // The MAC is raw bytes and may contain zeros, so its length is passed along.
  return engine::Base64::Encode(std::string_view(reinterpret_cast<const char*>(mac.data()), mac.size()));
}

// The receipt a store hands over: which store, which purchase, and a payload only the store reads.
std::string Receipt(const StoreTransaction& t) {
  std::string out;
  engine::JsonWriter w(out);
  w.StartObject();
  w.Key("Store");
  w.String("StandInStore");
  w.Key("TransactionID");
  w.String(t.transactionId);
  w.Key("ProductID");
  w.String(t.productId);
  w.Key("Payload");
  // Product "gems" in transaction "42" gives "gems:42" before encoding.
  w.String(engine::Base64::Encode(t.productId + ":" + t.transactionId));
  w.EndObject();
  return out;
}

// These words are also what ChooseOutcome matches the setting against, so changing one changes the
// accepted settings.
const char* Name(PurchaseOutcome outcome) {
  switch (outcome) {
    case PurchaseOutcome::Complete:
      return "complete";
    case PurchaseOutcome::Cancel:
      return "cancel";
    case PurchaseOutcome::Fail:
      return "fail";
    case PurchaseOutcome::Pending:
      return "pending";
  }
  return "?";
}

}  // namespace

InAppStore& InAppStore::Instance() {
  // Outlives Reset, which keeps the hook from being added again for each new store.
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    engine::Engine::AddResetHook([] { Reset(); });
  }
  if (!Held()) Held() = std::make_unique<InAppStore>();
  return *Held();
}

// Destroys the store object, so a reference taken from Instance earlier must not be used
// afterwards. The next Instance call makes an empty store, and the file opens again when needed.
void InAppStore::Reset() {
  Db().Close();
  Held().reset();
  ++Generation();
}

void InAppStore::SetProducts(std::vector<StoreProduct> products) {
  const std::string language = engine::Application::info().systemLanguage;
  const std::string currency = engine::Settings::Get("StoreCurrency", "");
  for (StoreProduct& p : products) {
    // Tier 0, or no currency set, keeps the price as given; tier 2 with "RUB" sells at 149. The
    // text is written after this step because it has to show the final price and currency.
    if (!currency.empty() && p.priceTier >= 1) {
      p.price = TierPrice(p.priceTier, currency);
      p.isoCurrencyCode = currency;
    }
    p.localizedPriceText = PriceText(p.price, p.isoCurrencyCode, language);
  }
  products_ = std::move(products);
}

std::optional<StoreProduct> InAppStore::Find(const std::string& productId) const {
  for (const StoreProduct& p : products_)
    if (p.id == productId) return p;
  return std::nullopt;
}

std::string InAppStore::PriceText(double price, const std::string& code, const std::string& language) {
  // A currency without a symbol here shows its code: 5 JPY in English is "JPY5.00".
  const std::string symbol = code == "USD"   ? "$"
                             : code == "EUR" ? "\u20ac"
                             : code == "RUB" ? "\u20bd"
                             : code == "GBP" ? "\u00a3"
                                             : code;
  // NaN, infinity and negative prices are shown as zero.
  if (!std::isfinite(price) || price < 0) price = 0;
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.2f", price);
  std::string amount = digits;
  if (language == "English") return symbol + amount;
  for (char& c : amount)
    if (c == '.') c = ',';
  // The no-break space keeps the amount and its symbol on one line.
  return amount + "\u00a0" + symbol;
}

double InAppStore::TierPrice(int tier, const std::string& code) {
  if (tier < 1) return 0;
  if (code == "RUB") {
    static constexpr double roubles[] = {75, 149, 229, 299, 379, 449, 529, 599, 699, 749};
    constexpr int count = static_cast<int>(std::size(roubles));
    // Past the table each tier adds 75: tier 12 is 749 + 75 * 2 = 899.
    return tier <= count ? roubles[tier - 1] : roubles[count - 1] + 75.0 * (tier - count);
  }
  return tier - 0.01;
}

PurchaseOutcome InAppStore::ChooseOutcome() const {
  // The hook is not cleared by use; it decides each purchase until it is set to none or the store
  // is reset.
  if (nextOutcome_) return *nextOutcome_;
  const std::string setting = engine::Settings::Get("StoreOutcome", "complete");
  for (PurchaseOutcome o :
       {PurchaseOutcome::Complete, PurchaseOutcome::Cancel, PurchaseOutcome::Fail, PurchaseOutcome::Pending})
    if (setting == Name(o)) return o;
  engine::Log::WarningFormat(
      "InAppStore: StoreOutcome \"{0}\" is none of complete, cancel, fail, pending; "
      "the purchase completes",
      setting);
  return PurchaseOutcome::Complete;
}

// Every path ends in exactly one Answer. The result starts as Failed, so the early exits set just
// the reason. The catalogue, the file and ownership are checked before an outcome is chosen, so
// even a forced "complete" cannot sell an unknown or already owned product.
void InAppStore::Purchase(const std::string& productId) {
  PurchaseResult result;
  result.productId = productId;
  const std::optional<StoreProduct> product = Find(productId);
  if (!product) {
    engine::Log::WarningFormat("InAppStore: no product \"{0}\" is sold", productId);
    result.failure = StoreFailure::ProductUnavailable;
    return Answer(std::move(result));
  }
  if (!Db().Open()) {
    result.failure = StoreFailure::StoreUnavailable;
    return Answer(std::move(result));
  }
  if (!product->consumable && Db().Owns(productId)) {
    result.failure = StoreFailure::Duplicate;
    return Answer(std::move(result));
  }
  const PurchaseOutcome outcome = ChooseOutcome();
  if (outcome == PurchaseOutcome::Cancel || outcome == PurchaseOutcome::Fail) {
    result.status = outcome == PurchaseOutcome::Cancel ? PurchaseResult::Status::Cancelled
                                                       : PurchaseResult::Status::Failed;
    result.failure = outcome == PurchaseOutcome::Cancel ? StoreFailure::Cancelled : StoreFailure::Declined;
    return Answer(std::move(result));
  }

  StoreTransaction t;
  t.transactionId = engine::NewUuid();
  t.productId = productId;
  t.price = product->price;
  t.isoCurrencyCode = product->isoCurrencyCode;
  if (outcome == PurchaseOutcome::Complete) {
    // The receipt contains the transaction and product ids, so both are set above. A pending
    // purchase is filed without receipt or signature and gets them in ResolvePending.
    t.receipt = Receipt(t);
    t.signature = Sign(t.receipt);
  }
  const RowState state = outcome == PurchaseOutcome::Complete ? RowState::Completed : RowState::Pending;
  // A row that cannot be written turns the purchase into a failure, and the answer then carries no
  // transaction.
  if (!Db().Insert(t, state)) {
    engine::Log::ErrorFormat("InAppStore: cannot file the purchase of {0}: {1}", productId, Db().Error());
    result.failure = StoreFailure::StoreUnavailable;
    return Answer(std::move(result));
  }
  result.status = outcome == PurchaseOutcome::Complete ? PurchaseResult::Status::Completed
                                                       : PurchaseResult::Status::Pending;
  result.transaction = std::move(t);
  Answer(std::move(result));
}

bool InAppStore::ResolvePending(const std::string& transactionId, PurchaseOutcome outcome) {
  // An unknown id has no state, which also differs from Pending, so it is turned away here.
  if (!Db().Open() || Db().StateOf(transactionId) != RowState::Pending) return false;
  std::optional<StoreTransaction> found;
  // The returned list lives until the loop ends, so the matching row can be moved out of it.
  for (StoreTransaction& t : Db().Select("WHERE state = ?", static_cast<int>(RowState::Pending)))
    if (t.transactionId == transactionId) found = std::move(t);
  if (!found) return false;
  PurchaseResult result;
  result.productId = found->productId;
  switch (outcome) {
    // Leaves the row as it is and sends no answer.
    case PurchaseOutcome::Pending:
      return false;
    case PurchaseOutcome::Complete:
      found->receipt = Receipt(*found);
      found->signature = Sign(found->receipt);
      if (!Db().Update(*found, RowState::Pending, RowState::Completed)) return false;
      result.status = PurchaseResult::Status::Completed;
      // Moved only now, because Update still needed the values; the product id was copied out
      // before.
      result.transaction = std::move(found);
      break;
    case PurchaseOutcome::Cancel:
    case PurchaseOutcome::Fail:
      if (!Db().Delete(transactionId, RowState::Pending)) return false;
      result.status = outcome == PurchaseOutcome::Cancel ? PurchaseResult::Status::Cancelled
                                                         : PurchaseResult::Status::Failed;
      result.failure = outcome == PurchaseOutcome::Cancel ? StoreFailure::Cancelled : StoreFailure::Declined;
      break;
  }
  // Reached only once the file has changed, so the listener is not told of a settlement that
  // failed to be stored.
  Answer(std::move(result));
  return true;
}

// An empty list can also mean that the file could not be opened.
std::vector<StoreTransaction> InAppStore::Unconfirmed() {
  if (!Db().Open()) return {};
  return Db().Select("WHERE state = ?", static_cast<int>(RowState::Completed));
}

std::vector<StoreTransaction> InAppStore::Completed() {
  if (!Db().Open()) return {};
  return Db().Select("WHERE state <> ?", static_cast<int>(RowState::Pending));
}

bool InAppStore::Confirm(const std::string& transactionId) {
  if (!Db().Open()) return false;
  // A second call for the same id finds the row already Confirmed, moves nothing and returns
  // false.
  return Db().Move(transactionId, RowState::Completed, RowState::Confirmed) == 1;
}

void InAppStore::Answer(PurchaseResult result) {
  // Later, on the main thread, as a store's callbacks come; a store reset before then answers nobody.
  engine::MainThread::Post([generation = Generation(), result = std::move(result)] {
    // The lambda holds the generation as it was at the call. A store made after a Reset has a
    // higher one, so its listener does not hear an earlier store's answers. The listener is looked
    // up now, so one set after the purchase call still gets the result.
    if (generation == Generation() && Held() && Held()->listener_) Held()->listener_(result);
  });
}

}  // namespace Platform
