/*
 * Sells the listed products through the platform store and turns finished purchases into boosts.
 * Purchase passes a request on, OnStoreAnswer receives the reply, and GrantUnconfirmed runs Grant
 * on the transactions the store still holds, at start-up as well as after a completed purchase.
 * Grant can be repeated for one transaction: a preference key fixes its count, the progress
 * remembers that its boosts were given, and the store is told to forget it after both are saved.
 * Promotions run beside this on a stored start time.
 */
#include "gameplay/ShopController.h"

#include <climits>
#include <cmath>
#include <set>

#include "data/Progress.h"
#include "data/ProgressDistributor.h"
#include "data/ProgressSlots.h"
#include "data/ProgressState.h"
#include "data/SyncTime.h"
#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "foundation/IGameAnalytics.h"
#include "foundation/Localizator.h"
#include "foundation/MessageModal.h"
#include "gameplay/BoostsController.h"

namespace Gameplay {
namespace {

// The grant of one store purchase in progress: the count it set (or -1: counted nothing, grants nothing).
// Written before the count, so a crash between the two is finished rather than counted again.
std::string GrantKey(const std::string& transactionId) { return "ShopController::Grant::" + transactionId; }

// A local static is built at the first call, so the hook can be set before a shop exists.
ShopController::GrantShower& Shower() {
  static ShopController::GrantShower shower;
  return shower;
}

Kelvorin::PurchaseFailureReason ToReason(Platform::StoreFailure failure) {
  switch (failure) {
    case Platform::StoreFailure::Cancelled:
      return Kelvorin::PurchaseFailureReason::Cancelled;
    case Platform::StoreFailure::Declined:
      return Kelvorin::PurchaseFailureReason::Declined;
    case Platform::StoreFailure::ProductUnavailable:
      return Kelvorin::PurchaseFailureReason::ProductUnavailable;
    case Platform::StoreFailure::Duplicate:
      return Kelvorin::PurchaseFailureReason::Duplicate;
    case Platform::StoreFailure::StoreUnavailable:
      return Kelvorin::PurchaseFailureReason::StoreUnavailable;
    case Platform::StoreFailure::None:
      break;
  }
  return Kelvorin::PurchaseFailureReason::Unknown;
}

Kelvorin::PurchasedProduct ToPurchased(const Platform::StoreTransaction& t) {
  Kelvorin::PurchasedProduct p;
  p.id = t.productId;
  p.transactionId = t.transactionId;
  p.localizedPrice = t.price;
  p.isoCurrencyCode = t.isoCurrencyCode;
  p.receipt = t.receipt;
  p.signature = t.signature;
  return p;
}

// The save holding the grant's boosts is on disk: the local store wrote every slot it had to.
bool LocalSaveIsClean(Data::Progress& progress) {
  Data::Progress::State* state = progress.CurrentState();
  if (!state) return false;
  for (const auto& [name, slot] : state->Slots())
    if (slot->IsDirty(0)) return false;
  return true;
}

}  // namespace

// --- ProductEntity

void ShopController::ProductEntity::Fields(engine::FieldVisitor& v) {
  v("id", id)("offerModalTemplate", offerModalTemplate)("icon", icon)("iconThumbNail", iconThumbNail);
  v("content", content)("promoDuration", promoDuration);
  v("consumable", consumable)("storePrice", storePrice)("storeCurrency", storeCurrency);
  v("priceTier", priceTier)("description", description);
}

std::vector<Data::Boosts::Boost*> ShopController::ProductEntity::Content() const {
  std::vector<Data::Boosts::Boost*> out;
  for (const auto& boost : content)
    if (boost) out.push_back(boost.get());
  return out;
}

std::string ShopController::ProductEntity::PriceText() const {
  // The price comes from the store, not from storePrice, and is empty while the store does not
  // know the product.
  const std::optional<Platform::StoreProduct> sold = Platform::InAppStore::Instance().Find(id);
  return sold ? sold->localizedPriceText : std::string();
}

int ShopController::ProductEntity::PurchaseCount() const {
  return engine::PlayerPrefs::GetInt(KeyPurchaseCount(), 0);
}

void ShopController::ProductEntity::SetPurchaseCount(int count) {
  engine::PlayerPrefs::SetInt(KeyPurchaseCount(), count);
}

bool ShopController::ProductEntity::Reconsume(bool oneTime) {
  if (oneTime && PurchaseCount() > 0) return false;
  SetPurchaseCount(PurchaseCount() + 1);
  return true;
}

const std::vector<Data::Boosts::Boost*>& ShopController::ProductEntity::OwnedContent() {
  // The result is a member rebuilt by this call, so a reference kept from an earlier call changes
  // under its holder.
  ownedContent.clear();
  Data::Progress* progress = Data::Progress::Instance();
  if (!progress) return ownedContent;
  const std::vector<Data::Boosts::Boost*> boosts = Content();
  for (const Data::Progress::TemporalBoostInfo& running : progress->TemporalBoosts())
    for (Data::Boosts::Boost* boost : boosts)
      if (boost->name() == running.name) {
        ownedContent.push_back(boost);
        break;
      }
  return ownedContent;
}

// A product without boosts counts as owned (0 == 0), so PromoController starts no promotion for
// it.
bool ShopController::ProductEntity::IsOwned() { return OwnedContent().size() == Content().size(); }
bool ShopController::ProductEntity::IsOwnedPartially() { return !OwnedContent().empty(); }

int ShopController::ProductEntity::PromoStartTime() const {
  return engine::PlayerPrefs::GetInt(KeyPromoStartTime(), PromoNever);
}

void ShopController::ProductEntity::SetPromoStartTime(double time) {
  // Converting a double outside the range of int is undefined, so it is bounded first: NaN, the
  // infinities and values from INT_MAX up become PromoNever, and finite values too low become
  // INT_MIN.
  const double whole = std::trunc(time);
  const int stored = !std::isfinite(whole) || whole >= static_cast<double>(INT_MAX) ? PromoNever
                     : whole <= static_cast<double>(INT_MIN)                        ? INT_MIN
                                                                                    : static_cast<int>(whole);
  engine::PlayerPrefs::SetInt(KeyPromoStartTime(), stored);
  if (ShopController* shop = ShopController::Instance()) shop->OnPromo.Invoke(this);
}

double ShopController::ProductEntity::PromoFinishTime() const {
  const double t = PromoStartTime();
  // A start of 1000 with a duration of 600 finishes at 1600; a start of 0 or less gets no duration
  // added.
  return t > 0 ? t + promoDuration : t;
}

// The margin makes the strict comparisons hold at the very moment of a start: at time 1000 a start
// of 1000 is below 1000.1.
double ShopController::ProductEntity::NearFuture() { return Data::SyncTime::SyncedTime() + 0.1; }

bool ShopController::ProductEntity::IsPromoting() const {
  const double near = NearFuture();
  return PromoStartTime() < near && near < PromoFinishTime();
}
bool ShopController::ProductEntity::IsPromoStarted() const { return PromoStartTime() < NearFuture(); }
bool ShopController::ProductEntity::IsPromoFinished() const { return PromoFinishTime() < NearFuture(); }
void ShopController::ProductEntity::StartPromo() {
  SetPromoStartTime(std::trunc(Data::SyncTime::SyncedTime()));
}
void ShopController::ProductEntity::FinishPromo() { SetPromoStartTime(PromoFinished); }

// --- ShopController

void ShopController::SetGrantShower(GrantShower shower) { Shower() = std::move(shower); }

void ShopController::Fields(engine::FieldVisitor& v) {
  DataAsset::Fields(v);
  v("iapInfos", iapInfos);
}

void ShopController::OnEnable() {
  namedIapInfos.clear();
  for (size_t i = 0; i < iapInfos.size(); ++i) {
    const std::string& id = iapInfos[i].id;
    // A blank id fails before emplace and a repeated id inside it, so neither changes the index;
    // the entry listed first keeps its place.
    if (id.empty() || !namedIapInfos.emplace(id, i).second)
      engine::Log::ErrorFormat(
          "ShopController: product \"{0}\" is blank or listed twice; the first one is sold", id);
  }
}

bool ShopController::TryGet(const std::string& productId, ProductEntity*& product) {
  auto it = namedIapInfos.find(productId);
  // Points into iapInfos, so it holds only while that list keeps its elements where they are.
  product = it == namedIapInfos.end() ? nullptr : &iapInfos[it->second];
  return product != nullptr;
}

void ShopController::Init() {
  if (initialized_) return;
  initialized_ = true;
  std::vector<Platform::StoreProduct> sold;
  for (const ProductEntity& e : iapInfos) {
    // The address test drops the later entry of a repeated id, so the store is given one product
    // for each id.
    if (!namedIapInfos.count(e.id) || &iapInfos[namedIapInfos[e.id]] != &e) continue;
    const std::string text = e.description.empty() ? std::string() : Common::Localizator::s(e.description);
    sold.push_back({e.id, e.consumable, e.storePrice, e.storeCurrency, "", e.priceTier, text});
  }
  Platform::InAppStore& store = Platform::InAppStore::Instance();
  store.SetProducts(std::move(sold));
  // Captures nothing: the shop is looked up when an answer comes, and without one the answer is
  // dropped.
  store.SetListener([](const Platform::PurchaseResult& result) {
    if (ShopController* shop = ShopController::Instance()) shop->OnStoreAnswer(result);
  });
  // Purchases left unconfirmed by an earlier run are picked up here, with no new answer from the
  // store needed.
  GrantUnconfirmed();
  Common::InitFramework::SetInitialized(this);
}

void ShopController::Purchase(const std::string& productId) {
  ProductEntity* product = nullptr;
  if (!TryGet(productId, product)) {
    engine::Log::WarningFormat("ShopController: no product \"{0}\" to buy", productId);
    return;
  }
  // The id stays in the set until an answer other than Pending, so repeated taps send one request.
  if (!purchasing_.insert(productId).second) {
    engine::Log::InfoFormat("ShopController: {0} is being bought already", productId);
    return;
  }
  engine::Log::InfoFormat("ShopController: buying {0}", productId);
  Platform::InAppStore::Instance().Purchase(productId);
}

void ShopController::OnStoreAnswer(const Platform::PurchaseResult& result) {
  using Status = Platform::PurchaseResult::Status;
  if (result.status != Status::Pending && purchasing_.erase(result.productId) > 0) {
    // A listener may destroy the shop; the reference turns empty then, and nothing of this object
    // is touched after it.
    engine::Ref<ShopController> self(this);
    OnPurchaseSettled.Invoke(result.productId);
    if (!self) return;
  }
  switch (result.status) {
    case Status::Completed:
      // Earlier purchases left unconfirmed go first, so the grants keep the store's order.
      GrantUnconfirmed();
      return;
    case Status::Pending:
      engine::Log::InfoFormat("ShopController: the purchase of {0} is pending", result.productId);
      return;
    case Status::Cancelled:
    case Status::Failed:
      engine::Log::InfoFormat("ShopController: the purchase of {0} did not complete ({1})", result.productId,
                              Kelvorin::Name(ToReason(result.failure)));
      Kelvorin::PurchasedProduct product;
      product.id = result.productId;
      Report(product, ToReason(result.failure));
      return;
  }
}

void ShopController::GrantUnconfirmed() {
  Platform::InAppStore& store = Platform::InAppStore::Instance();
  std::set<std::string> held;
  for (const Platform::StoreTransaction& t : store.Unconfirmed()) {
    // An id held back keeps its record, because the store will hand that purchase over again and
    // the record is what stops its boosts from being given twice.
    if (!Grant(t)) held.insert(t.transactionId);
  }
  // Grants the store no longer hands over need no record; the slot is written with the next save.
  if (Data::Progress* progress = Data::Progress::Instance()) progress->KeepGrantedPurchases(held);
}

bool ShopController::Grant(const Platform::StoreTransaction& transaction) {
  ProductEntity* entity = nullptr;
  if (!TryGet(transaction.productId, entity)) {
    // Left unconfirmed: a later catalogue that sells it grants it then.
    engine::Log::ErrorFormat("ShopController: purchase {0} is of unknown product \"{1}\"; nothing is granted",
                             transaction.transactionId, transaction.productId);
    return false;
  }
  Data::Progress* progress = Data::Progress::Instance();
  BoostsController* boosts = BoostsController::Instance();
  // Returning before anything is written leaves the purchase untouched for the next try.
  if (!progress || !progress->CurrentState() || !boosts) {
    engine::Log::WarningFormat("ShopController: purchase {0} of {1} waits for the progress to load",
                               transaction.transactionId, transaction.productId);
    return false;
  }

  // 1. The count, with the decision recorded first.
  const std::string key = GrantKey(transaction.transactionId);
  int counted = engine::PlayerPrefs::GetInt(key, INT_MIN);
  if (counted == INT_MIN) {
    // INT_MIN means undecided. A repeatable product with a count of 3 is set to 4, and a second
    // try after a crash reads 4 and sets 4 again; a one-time product with a count of 1 gets -1.
    counted = entity->IsOneTime() && entity->PurchaseCount() > 0 ? -1 : entity->PurchaseCount() + 1;
    engine::PlayerPrefs::SetInt(key, counted);
  }
  const bool grants = counted >= 0;
  if (grants)
    entity->SetPurchaseCount(counted);
  else
    engine::Log::InfoFormat("ShopController: {0} is bought once only; purchase {1} grants nothing",
                            entity->id, transaction.transactionId);

  // 2. The boosts and the record of their grant, in one slot.
  std::vector<Data::Boosts::Boost*> given;
  // The count can be settled by an earlier try while the boosts are not, so they have a record of
  // their own.
  if (grants && !progress->IsPurchaseGranted(transaction.transactionId)) {
    for (Data::Boosts::Boost* boost : entity->Content()) {
      if (boosts->Activate(boost, Common::Pledge::Real))
        given.push_back(boost);
      else
        engine::Log::ErrorFormat("ShopController: {0} of purchase {1} could not be granted", boost->name(),
                                 transaction.transactionId);
    }
    // Recorded even if a boost failed to activate, so a repeat does not give the others a second
    // time.
    progress->AddGrantedPurchase(transaction.transactionId);
  }
  // Both halves are written before the check below: the progress by the local store, the count and
  // its key by the preferences.
  if (Data::Progress::Distributor* stores = progress->GetDistributor()) stores->SaveLocalNow();
  engine::PlayerPrefs::Save();
  if (!LocalSaveIsClean(*progress)) {
    engine::Log::WarningFormat(
        "ShopController: purchase {0} of {1} is granted but not saved yet; it is confirmed after a save",
        transaction.transactionId, transaction.productId);
    // The key and the record stay, so the next try passes both steps without effect and comes back
    // to this check.
    return false;
  }

  // 3. Only now the store may forget it.
  if (!Platform::InAppStore::Instance().Confirm(transaction.transactionId)) {
    engine::Log::WarningFormat("ShopController: the store holds no unconfirmed purchase {0}",
                               transaction.transactionId);
  } else {
    // Deleted after the confirmation, since until then the store could hand the purchase over
    // again and a missing key would count it a second time.
    engine::PlayerPrefs::DeleteKey(key);
    engine::Log::InfoFormat("ShopController: purchase {0} of {1} granted and confirmed",
                            transaction.transactionId, entity->id);
    // A purchase that grants nothing is confirmed too, to end its return, but raises no report,
    // message or event.
    if (grants) {
      Report(ToPurchased(transaction), std::nullopt);
      // Until the purchase result dialog fills the hook, a toast tells the player the purchase arrived.
      if (Shower())
        for (Data::Boosts::Boost* boost : given) Shower()(*entity, boost);
      else
        UI::Modals::MessageModal::Show("Message_PurchaseGranted");
      OnPurchased.Invoke(entity);
    }
  }
  return true;
}

void ShopController::Report(const Kelvorin::PurchasedProduct& product,
                            std::optional<Kelvorin::PurchaseFailureReason> failure) {
  // An empty failure stands for a purchase that succeeded.
  Common::GameAnalyticsLocator::Get()->LogIAP(product, false, failure);
}

}  // namespace Gameplay
