// The store stand-in on its real SQLite file: outcomes chosen by the setting and the hook, answers one
// frame later, completed purchases kept until confirmed (across a reopen), pending purchases settled
// later, owned one-time products refused, price texts per language and signed receipts.
#include "platform/InAppStore.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <vector>

#include "engine/io/Application.h"
#include "engine/io/Settings.h"
#include "engine/util/Base64.h"
#include "tests/support/World.h"

namespace {

using Platform::InAppStore;
using Platform::PurchaseOutcome;
using Platform::PurchaseResult;
using Platform::StoreFailure;
using Status = Platform::PurchaseResult::Status;

// Collects what the store's listener is told, in order of arrival, so a test can check both an
// answer and the lack of one. The store is a single shared instance, reached through Instance or
// through what Open and Reopen return.
class InAppStoreTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Open();
  }
  // The store as a new run finds it: the same file, the catalogue set again.
  InAppStore& Open() {
    // The two products differ in the flag that matters here: gems can be bought again and again,
    // no_ads only once.
    InAppStore& store = InAppStore::Instance();
    store.SetProducts({{"gems", true, 0.99, "USD", ""}, {"no_ads", false, 2.99, "USD", ""}});
    store.SetListener([this](const PurchaseResult& r) { answers.push_back(r); });
    return store;
  }
  // Reset drops the instance together with answers not yet delivered, while purchases stay on
  // file. Open has to follow, since products and listener must be set again.
  InAppStore& Reopen() {
    InAppStore::Reset();
    return Open();
  }
  // Buys and waits for the answer.
  PurchaseResult Buy(const std::string& id) {
    // The count is taken before the purchase to prove two things: nothing arrives inside the call,
    // and exactly one answer arrives with the next frame.
    const size_t before = answers.size();
    InAppStore::Instance().Purchase(id);
    EXPECT_EQ(answers.size(), before) << "a store answers later, never inside the call";
    Step();
    EXPECT_EQ(answers.size(), before + 1);
    // The checks above do not stop the function, and back on an empty vector is undefined, so a
    // missing answer yields a default result.
    return answers.empty() ? PurchaseResult{} : answers.back();
  }

  std::vector<PurchaseResult> answers;
};

TEST_F(InAppStoreTest, ACompletedPurchaseStaysOnFileUntilConfirmedEvenAcrossAReopen) {
  const PurchaseResult r = Buy("gems");
  ASSERT_EQ(r.status, Status::Completed);
  ASSERT_TRUE(r.transaction);
  EXPECT_EQ(r.transaction->productId, "gems");
  EXPECT_EQ(r.transaction->price, 0.99);
  EXPECT_NE(r.transaction->receipt.find(r.transaction->transactionId), std::string::npos);

  // After the reopen the list can come only from the file. Id and receipt must equal those of the
  // answer, because a purchase is confirmed by this id.
  std::vector<Platform::StoreTransaction> held = Reopen().Unconfirmed();
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].transactionId, r.transaction->transactionId);
  EXPECT_EQ(held[0].receipt, r.transaction->receipt);

  EXPECT_TRUE(InAppStore::Instance().Confirm(held[0].transactionId));
  EXPECT_FALSE(InAppStore::Instance().Confirm(held[0].transactionId));  // once
  EXPECT_FALSE(InAppStore::Instance().Confirm("not-a-purchase"));
  EXPECT_TRUE(Reopen().Unconfirmed().empty());
  // Confirming takes a purchase off the unconfirmed list but does not delete it; it still counts
  // as completed.
  EXPECT_EQ(InAppStore::Instance().Completed().size(), 1u);
}

TEST_F(InAppStoreTest, TheHookThenTheSettingChooseTheOutcome) {
  // An unknown setting completes the purchase, and a hook beats the setting, as the row with
  // cancel and Complete shows.
  struct Case {
    const char* setting;
    std::optional<PurchaseOutcome> hook;
    Status status;
    StoreFailure failure;
  };
  const Case cases[] = {
      {"", std::nullopt, Status::Completed, StoreFailure::None},
      {"cancel", std::nullopt, Status::Cancelled, StoreFailure::Cancelled},
      {"fail", std::nullopt, Status::Failed, StoreFailure::Declined},
      {"pending", std::nullopt, Status::Pending, StoreFailure::None},
      {"nonsense", std::nullopt, Status::Completed, StoreFailure::None},
      {"cancel", PurchaseOutcome::Complete, Status::Completed, StoreFailure::None},
      {"", PurchaseOutcome::Fail, Status::Failed, StoreFailure::Declined},
  };
  // The rows share one store, so completed purchases add up: one after the first row, two after
  // the fifth and three after the sixth, which is still the number after the last.
  size_t completed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + (c.hook ? " with hook" : ""));
    // An empty text in the table stands for the normal outcome and is written as complete. The
    // setting is written for each row, as the value of the row before would otherwise remain.
    engine::Settings::Set("StoreOutcome", *c.setting ? c.setting : "complete");
    InAppStore::Instance().SetNextOutcome(c.hook);
    const PurchaseResult r = Buy("gems");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.failure, c.failure);
    // A pending purchase has a transaction too, since its id is needed to settle it later.
    EXPECT_EQ(r.transaction.has_value(), c.status == Status::Completed || c.status == Status::Pending);
    if (c.status == Status::Completed) ++completed;
    // Only completed purchases are handed over; cancelled, failed and pending ones are not.
    EXPECT_EQ(InAppStore::Instance().Unconfirmed().size(), completed);
  }
}

TEST_F(InAppStoreTest, APendingPurchaseIsSettledLater) {
  // Set once, the hook serves both purchases: the second can be settled below as well, which works
  // only for a pending one.
  InAppStore::Instance().SetNextOutcome(PurchaseOutcome::Pending);
  const PurchaseResult first = Buy("gems");
  const PurchaseResult second = Buy("gems");
  ASSERT_TRUE(first.transaction && second.transaction);
  InAppStore& store = Reopen();  // pending purchases outlive the run too
  // Removes the two pending answers, so the count below covers only what settling brings.
  answers.clear();

  // The return value says at once whether the id was pending; the outcome itself reaches the
  // listener with the next frame, as for a purchase.
  ASSERT_TRUE(store.ResolvePending(first.transaction->transactionId, PurchaseOutcome::Complete));
  Step();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, Status::Completed);
  ASSERT_TRUE(answers[0].transaction);
  EXPECT_FALSE(answers[0].transaction->receipt.empty());
  ASSERT_EQ(store.Unconfirmed().size(), 1u);

  ASSERT_TRUE(store.ResolvePending(second.transaction->transactionId, PurchaseOutcome::Cancel));
  Step();
  EXPECT_EQ(answers.back().status, Status::Cancelled);
  // Still one: the cancelled purchase is never handed over, and the completed one is waiting for
  // its confirmation.
  EXPECT_EQ(store.Unconfirmed().size(), 1u);
  // Settled purchases and unknown ids settle no more.
  EXPECT_FALSE(store.ResolvePending(second.transaction->transactionId, PurchaseOutcome::Complete));
  EXPECT_FALSE(store.ResolvePending(first.transaction->transactionId, PurchaseOutcome::Complete));
  EXPECT_FALSE(store.ResolvePending("unknown", PurchaseOutcome::Complete));
}

TEST_F(InAppStoreTest, UnknownProductsAndOwnedOneTimeProductsAreRefused) {
  EXPECT_EQ(Buy("nothing").failure, StoreFailure::ProductUnavailable);
  EXPECT_EQ(Buy("no_ads").status, Status::Completed);
  const PurchaseResult again = Buy("no_ads");
  EXPECT_EQ(again.status, Status::Failed);
  EXPECT_EQ(again.failure, StoreFailure::Duplicate);
  // Confirmed, it is still owned.
  InAppStore::Instance().Confirm(InAppStore::Instance().Unconfirmed().at(0).transactionId);
  // Ownership does not depend on the confirmation, so the one-time product stays refused, while
  // gems can be bought twice in a row.
  EXPECT_EQ(Buy("no_ads").failure, StoreFailure::Duplicate);
  EXPECT_EQ(Buy("gems").status, Status::Completed);
  EXPECT_EQ(Buy("gems").status, Status::Completed);
}

TEST_F(InAppStoreTest, PriceTextsFollowTheDeviceLanguage) {
  // The language decides the decimal sign and the place of the symbol: Russian has a comma and
  // puts the symbol last, after a no-break space. A code without a known symbol is written as it
  // is. The double nearest to 1.005 lies slightly below it, so it becomes 1.00, and a negative
  // price is shown as zero.
  struct Case {
    double price;
    const char* code;
    const char* language;
    const char* text;
  };
  const Case cases[] = {
      {0.99, "USD", "English", "$0.99"},
      {149, "RUB", "Russian", "149,00\u00a0\u20bd"},
      {2.5, "EUR", "Russian", "2,50\u00a0\u20ac"},
      {1.005, "XYZ", "English", "XYZ1.00"},
      {-3, "USD", "English", "$0.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InAppStore::PriceText(c.price, c.code, c.language), c.text) << c.price << " " << c.language;

  // The platform information outlives worlds: put the language back.
  const std::string language = engine::Application::info().systemLanguage;
  engine::Application::info().systemLanguage = "Russian";
  InAppStore& store = Open();
  // The language is back before the product is looked up, and the text is still Russian: it is
  // made when Open sets the products, not when it is read.
  engine::Application::info().systemLanguage = language;
  EXPECT_EQ(store.Find("gems")->localizedPriceText, "0,99\u00a0$");
  EXPECT_FALSE(store.Find("nothing"));
}

TEST_F(InAppStoreTest, ReceiptsAreSignedWithTheConfiguredKey) {
  // Without a key the signature stays empty. The key set next applies to the following purchase
  // without a reopen.
  EXPECT_TRUE(Buy("gems").transaction->signature.empty());
  engine::Settings::Set("StoreSigningKey", "local-test-key");
  const Platform::StoreTransaction t = *Buy("gems").transaction;
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // Computes the expected signature independently: HMAC-SHA256 over the receipt's bytes, with the
  // 14 characters of the key, then standard Base64.
  HMAC(EVP_sha256(), "local-test-key", 14, reinterpret_cast<const unsigned char*>(t.receipt.data()),
       t.receipt.size(), mac, &length);
  EXPECT_EQ(t.signature, engine::Base64::Encode(std::string_view(reinterpret_cast<char*>(mac), length)));
}

TEST_F(InAppStoreTest, AnAnswerQueuedBeforeAResetReachesNobody) {
  // No frame runs between purchase and reopen, so the answer is still queued at the reset. The new
  // listener fills the same vector, where a late answer would show.
  InAppStore::Instance().Purchase("gems");
  Reopen();
  Step();
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(InAppStore::Instance().Unconfirmed().size(), 1u);  // filed all the same
}

}  // namespace
