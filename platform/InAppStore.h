// Stand-in for the device's in-app purchase store. It lists the products it sells with their price texts in
// the device's language, runs a purchase that completes, is cancelled, fails or stays pending (a setting or
// a test hook chooses), and keeps every completed purchase in its own SQLite file until the game confirms
// it, so a purchase completed just before a crash is handed over again at the next start. Nothing is
// charged. Answers reach the listener on the main thread, one frame after the call, as a store's do.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// One product as the store sells it.
struct StoreProduct {
  std::string id;
  bool consumable = true;  // false: bought once and owned for good
  double price = 0;
  std::string isoCurrencyCode = "USD";
  std::string localizedPriceText;  // filled by the store for the device's language
  int priceTier = 0;               // the store's price step; 0: the price as given
  std::string localizedDescription;
};

// A purchase the store completed; `receipt` and `signature` are what revenue reports carry.
struct StoreTransaction {
  std::string transactionId;
  std::string productId;
  double price = 0;
  std::string isoCurrencyCode;
  std::string receipt;
  std::string signature;  // base64 HMAC-SHA256 of the receipt; empty without "StoreSigningKey"
};

enum class PurchaseOutcome { Complete, Cancel, Fail, Pending };

// Why a purchase did not complete.
enum class StoreFailure { None, Cancelled, Declined, ProductUnavailable, Duplicate, StoreUnavailable };

// What became of one Purchase call.
struct PurchaseResult {
  enum class Status { Completed, Cancelled, Failed, Pending };
  Status status = Status::Failed;
  std::string productId;
  std::optional<StoreTransaction> transaction;  // Completed, and Pending (its id, for ResolvePending)
  StoreFailure failure = StoreFailure::None;
};

class InAppStore {
 public:
  using Listener = std::function<void(const PurchaseResult&)>;

  // The store of this run; its file "store.sqlite" lives in the data folder and opens on first use.
  static InAppStore& Instance();
  // Closes the file and forgets the products, the listener and the test hooks (between worlds).
  static void Reset();

  // --- Catalogue
  // Replaces what the store sells. Price texts are written here for the device's language; with the setting
  // "StoreCurrency" (the store's country, "RUB" for a Russian account) a product with a price tier sells
  // at that tier in that currency.
  void SetProducts(std::vector<StoreProduct> products);
  const std::vector<StoreProduct>& Products() const { return products_; }
  std::optional<StoreProduct> Find(const std::string& productId) const;
  // "$1.99" in English; "1,99 $" in Russian and the other languages.
  static std::string PriceText(double price, const std::string& isoCurrencyCode, const std::string& language);
  // The price of a tier in a currency: tier n is n - 0.01 in dollars, euros and pounds, a rounded step in
  // roubles (tier 2 is 149); 0 below tier 1.
  static double TierPrice(int tier, const std::string& isoCurrencyCode);

  // --- Purchases
  // Receives every answer: of Purchase, of a resolved pending purchase.
  void SetListener(Listener listener) { listener_ = std::move(listener); }
  // The outcome comes from the test hook when set, else the setting "StoreOutcome" ("complete", "cancel",
  // "fail", "pending"), else completes. An unknown product fails with ProductUnavailable; a non-consumable
  // one already bought fails with Duplicate; a file that cannot be written fails with StoreUnavailable. A
  // completed purchase is on file before the answer is sent.
  void Purchase(const std::string& productId);
  // Settles a pending purchase: Complete files it and answers Completed; the others answer and drop it.
  bool ResolvePending(const std::string& transactionId, PurchaseOutcome outcome);

  // --- Completed purchases not yet confirmed, oldest first
  std::vector<StoreTransaction> Unconfirmed();
  // The game has granted it: the store stops handing it over. False when it is not an unconfirmed one.
  bool Confirm(const std::string& transactionId);
  // Every completed purchase on file, confirmed or not (for the store's own checks and tests).
  std::vector<StoreTransaction> Completed();

  // --- Test hooks
  void SetNextOutcome(std::optional<PurchaseOutcome> outcome) { nextOutcome_ = outcome; }

 private:
  PurchaseOutcome ChooseOutcome() const;
  void Answer(PurchaseResult result);

  std::vector<StoreProduct> products_;
  Listener listener_;
  std::optional<PurchaseOutcome> nextOutcome_;
};

}  // namespace Platform
