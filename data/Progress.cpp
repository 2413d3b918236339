/*
 * Holds the player's current progress beside any competing copies and is where game code reads and
 * changes it. Once Balance is ready the stores start; a state that arrives goes through AddState,
 * which migrates it and then makes it current, drops it, or keeps it as a concurrent copy for
 * ResolveConflict to settle. Getters read the slots of currentState_ and fall back to neutral
 * values while there is none. Setters write the slot, mark it dirty so that a save pass picks it
 * up, and then raise their event if they have one, so listeners find the new value in place.
 */
#include "data/Progress.h"

#include <algorithm>
#include <limits>

#include "data/Buildings.h"
#include "data/ProgressDistributor.h"
#include "data/ProgressMigrator.h"
#include "data/ProgressState.h"
#include "data/SyncTime.h"
#include "engine/io/Application.h"
#include "engine/io/Log.h"

namespace Data {

const std::vector<Element*> Progress::NoneElements;

// Any value other than Remote reads as "Local", so a further source needs its own case here.
const char* ToString(Progress::StateSource source) {
  return source == Progress::StateSource::Remote ? "Remote" : "Local";
}

const char* ToString(Progress::ErrorType error) {
  return error == Progress::ErrorType::DiskFull ? "DiskFull" : "Unknown";
}

// --- TemporalBoostInfo ---

namespace {
// Start times as a total order: a NaN from a damaged document sorts first instead of breaking the sort.
double StartKey(double t) { return std::isnan(t) ? -std::numeric_limits<double>::infinity() : t; }
}  // namespace

// Finite boosts come before infinite ones, then the earlier start comes first. AddBoost sorts with
// this, and GetActive relies on the resulting order.
int Progress::TemporalBoostInfo::CompareTo(const TemporalBoostInfo& other) const {
  if (IsInfinite() != other.IsInfinite()) return IsInfinite() ? 1 : -1;
  const double a = StartKey(startTime), b = StartKey(other.startTime);
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Gives every infinite boost of the type but only the first finite one, since later finite ones
// are queued behind it. With finite starts at 100 and 160 and one infinite entry, the result is
// the entry from 100 and the infinite one. The clock is not consulted, so the list must be sorted
// and already rid of expired entries, as TemporalBoosts returns it.
std::vector<Progress::TemporalBoostInfo> Progress::TemporalBoostInfo::GetActive(
    BoostType type, const std::vector<TemporalBoostInfo>& list) {
  std::vector<TemporalBoostInfo> active;
  bool running = false;
  for (const auto& r : list) {
    if (r.type != type) continue;
    if (r.IsInfinite()) {
      active.push_back(r);
    } else if (!running) {
      running = true;
      active.push_back(r);
    }
  }
  return active;
}

void Progress::TemporalBoostInfo::Fields(engine::FieldVisitor& v) {
  v("type", type)("name", name)("startTime", startTime)("expireTime", expireTime);
}

// --- Lifecycle ---

void Progress::Fields(engine::FieldVisitor& v) { v("version", version)("obfuscate", obfuscate); }

// The state listener is added before SetUp can start the stores, so the first state to become
// current is not missed.
void Progress::OnEnable() {
  OnCurrentStateChanged.AddListener(this, [this](IState* state) { OnNewCurrentState(state); });
  // The store loop writes once a second; a quit must not wait for it, or the last second of play is lost.
  engine::Application::quitting().Add(
      [this] {
        // A quit can come before SetUp has run, and then there is no distributor to save with.
        if (distributor_) distributor_->SaveLocalNow();
      },
      this);
  Common::InitFramework::AfterInit<Balance>(this, std::function<void()>([this] { SetUp(); }));
}

// Balance may announce itself more than once; the stores start only the first time.
void Progress::SetUp() {
  if (setUp_) return;
  setUp_ = true;
  StartStores();
}

// The migrator is made before the distributor starts, because AddState skips migration when there
// is none.
void Progress::StartStores() {
  distributor_ = std::make_shared<Distributor>();
  migrator_ = std::make_shared<Migrator>();
  distributor_->Start();
}

// Progress counts as initialized only from here on, when a current state exists, not when OnEnable
// ends. The lambda looks Balance up again on each call instead of holding the pointer.
void Progress::OnNewCurrentState(IState* state) {
  if (!state) return;
  if (Balance* balance = Balance::Instance()) {
    Common::ExtensionsEvent::AddListener(
        OnOwnedBuildingsChanged, balance,
        [](const std::vector<std::string>& names) {
          if (Balance* b = Balance::Instance()) b->UpdateMultipliers(names);
        },
        state->OwnedBuildings());
  }
  Common::InitFramework::SetInitialized(this);
}

// Setting the state that is already current does nothing, so listeners are not told twice. The
// member is replaced before the event, so a listener that calls the getters reads the new state.
void Progress::SetCurrentState(std::shared_ptr<State> state) {
  if (state == currentState_) return;
  currentState_ = std::move(state);
  OnCurrentStateChanged.Invoke(currentState_.get());
}

// The raw pointers are still owned by concurrentStates_. A receiver must not keep them past the
// next change of that list, which may free the states.
std::vector<Progress::IState*> Progress::States() const {
  std::vector<IState*> states;
  for (const auto& s : concurrentStates_) states.push_back(s.get());
  return states;
}

void Progress::RaiseStatesChanged() { OnStatesChanged.Invoke(States()); }

// Sorts an arriving state into one of three outcomes. If a remote copy comes first, the list is
// {remote}; a local one that follows becomes current, and the list ends as {local} when the local
// is ahead of the remote, or {remote, local} when it is not. Two entries mean a conflict that
// waits for ResolveConflict.
void Progress::AddState(std::shared_ptr<State> state) {
  if (!state) return;
  // Migration comes before the IsFutureOf comparisons, so these see the migrated content.
  const bool migrated = migrator_ && migrator_->TryMigrate(*state);
  std::string line =
      engine::Format("Adding state from {0}, migrated={1}", ToString(state->Source()), migrated);
  if (currentState_) {
    if (currentState_->IsFutureOf(*state)) {
      // The delivering store may take the current state over its copy, which is dropped.
      if (distributor_) distributor_->SetOverwritable(*currentState_, state->Source());
      line += " [past of current]";
    } else {
      // Neither dropped nor made current: the game goes on with the current state while this copy
      // waits for a choice.
      concurrentStates_.push_back(state);
      RaiseStatesChanged();
      line += " [concurrent]";
    }
  } else if (state->Source() == StateSource::Remote) {
    // A back-end copy never becomes current by itself: the local one, which always comes, decides.
    concurrentStates_.push_back(state);
    RaiseStatesChanged();
    line += " [concurrent]";
  } else {
    SetCurrentState(state);
    if (distributor_) distributor_->SetOverwritable(*currentState_, StateSource::Local);
    // Without a current state the list can hold nothing but remote copies. If it is empty, all_of
    // is true, so a local state that comes alone also takes the "initial and future" branch.
    const bool future = std::all_of(concurrentStates_.begin(), concurrentStates_.end(),
                                    [this](const auto& other) { return currentState_->IsFutureOf(*other); });
    if (future) {
      if (distributor_) distributor_->SetOverwritable(*currentState_, std::nullopt);
      concurrentStates_.clear();
      line += " [initial and future]";
    } else {
      line += " [initial]";
    }
    // The current state is itself a member of the list, so that ResolveConflict can find it by its
    // source. This must follow the clear above, which would otherwise remove it.
    concurrentStates_.push_back(currentState_);
    RaiseStatesChanged();
  }
  line += engine::Format(" concurrents={0}", concurrentStates_.size());
  engine::Log::Info(line);
}

// Makes the first copy from the given source the current one and drops the others. If no copy has
// that source, nothing changes and no event is raised.
void Progress::ResolveConflict(StateSource source) {
  auto chosen = std::find_if(concurrentStates_.begin(), concurrentStates_.end(),
                             [source](const auto& s) { return s->Source() == source; });
  if (chosen == concurrentStates_.end()) return;
  // Takes shared ownership before the list is rewritten: the assign below overwrites the element
  // the iterator points to.
  std::shared_ptr<State> state = *chosen;
  SetCurrentState(state);
  concurrentStates_.assign(1, state);
  RaiseStatesChanged();
  // Only what was played of the chosen copy replaces the other store's copy; its initial slots do not.
  if (distributor_) distributor_->SetOverwritable(*currentState_, std::nullopt);
}

engine::Task<> Progress::Delete(StateSource source) {
  engine::Log::WarningFormat("Deleting {0} progress", ToString(source));
  if (!distributor_) return engine::Task<>::Completed();
  return distributor_->Delete(source);
}

// Stops the running stores, forgets all loaded states and starts new stores, whose first local
// state becomes current as on a fresh start.
engine::Task<> Progress::RestartStores() {
  // The old stores' loops hold their mediators: those stay alive until every loop has ended.
  std::shared_ptr<Distributor> stopped = distributor_;
  if (stopped) co_await stopped->Stop();
  // Two restarts can wait on the same distributor. The first to resume puts a new one in
  // distributor_, so the second finds a different pointer and leaves the new stores alone.
  if (stopped != distributor_) co_return;  // another restart came first
  engine::Log::Warning("Progress stores restart: the game goes on from what they hold");
  concurrentStates_.clear();
  // Must be empty before the stores start again, or AddState would weigh the reloaded state
  // against the old one instead of taking it as initial. OnCurrentStateChanged is not raised for
  // the gap; until a state arrives the getters give their neutral values.
  currentState_.reset();
  RaiseStatesChanged();
  StartStores();
}

std::string Progress::GetGlobalSlotAsJson() const {
  return currentState_ ? currentState_->Global().ToString() : std::string();
}

// Replaces a slot's content from JSON text. No change event is raised here, so listeners such as
// those of OnMoneyChanged do not hear of it from this method.
void Progress::SetSlotData(const std::string& name, const std::string& json) {
  Slot* slot = currentState_ ? currentState_->TryGetSlot(name) : nullptr;
  if (!slot) {
    engine::Log::ErrorFormat("Unknown slot name '{0}'", name);
    return;
  }
  slot->Parse(json);
}

// These pointers are null until a state is current and belong to that state. Fetch them anew for
// each use: a conflict choice or a store restart can replace the state behind them.
Progress::GlobalSlot* Progress::Global() const { return currentState_ ? &currentState_->Global() : nullptr; }
Progress::QuestsSlot* Progress::Quests() const { return currentState_ ? &currentState_->Quests() : nullptr; }
Progress::BuildingSlot* Progress::Building(const std::string& name) const {
  return currentState_ ? currentState_->TryGetBuilding(name) : nullptr;
}

// --- Money ---

namespace {
size_t Index(Common::Currency c) { return static_cast<size_t>(c); }
}  // namespace

// The size check covers a money array shorter than the currency list: a missing entry reads as 0
// and SetMoney ignores it.
double Progress::GetMoney(Common::Currency currency) const {
  const GlobalSlot* g = Global();
  return g && Index(currency) < g->money.size() ? g->money[Index(currency)] : 0;
}

void Progress::SetMoney(Common::Currency currency, double amount) {
  GlobalSlot* g = Global();
  if (!g || Index(currency) >= g->money.size()) return;
  double& balance = g->money[Index(currency)];
  // A balance never goes below zero. The argument order matters: std::max(0.0, NaN) gives 0.0, so
  // a NaN amount is not stored.
  balance = std::max(0.0, amount);
  g->SetDirty();
  OnMoneyChanged.Invoke(currency, balance);
}

// Goes through SetMoney and so shares its floor: 30 with a delta of -50 ends at 0. Use TryPayMoney
// where a shortfall must refuse the change.
void Progress::AddMoney(Common::Currency currency, double delta) {
  SetMoney(currency, GetMoney(currency) + delta);
}

bool Progress::TryPayMoney(Common::Currency currency, double amount) {
  // Without this check a price of 0 would count as paid while there is no state, since 0 - 0
  // passes the test below.
  if (!Global()) return false;
  const double rest = GetMoney(currency) - amount;
  // Written as a negation so that a NaN is refused too. A balance of 50 pays 50 and leaves 0; a
  // price of 80 leaves -30, so it returns false and changes nothing.
  if (!(rest >= 0)) return false;
  SetMoney(currency, rest);
  return true;
}

bool Progress::IsEnoughMoney(Common::Currency currency, double amount) const {
  return amount <= GetMoney(currency);
}

// --- Buildings ---

namespace {
// The getters return references, so the empty list must outlive the call; a temporary would leave
// them dangling.
const std::vector<std::string>& NoNames() {
  static const std::vector<std::string> none;
  return none;
}
}  // namespace

const std::vector<std::string>& Progress::OwnedBuildings() const {
  const GlobalSlot* g = Global();
  return g ? g->ownedBuildings : NoNames();
}

std::string Progress::OwnedBuildingLast() const {
  const auto& owned = OwnedBuildings();
  return owned.empty() ? std::string() : owned.back();
}

bool Progress::IsBuildingOwned(const std::string& name) const { return GetBuildingOwnedIndex(name) >= 0; }

// The index is the order in which buildings were acquired, because OwnBuilding only appends: the
// third one has index 2. An unknown name gives -1.
int Progress::GetBuildingOwnedIndex(const std::string& name) const {
  const auto& owned = OwnedBuildings();
  auto it = std::find(owned.begin(), owned.end(), name);
  return it == owned.end() ? -1 : static_cast<int>(it - owned.begin());
}

// Owning a building twice changes nothing and raises nothing, which keeps names unique and indices
// stable. Both events come after the list holds the name, the one for the single building first.
void Progress::OwnBuilding(const std::string& name) {
  GlobalSlot* g = Global();
  if (!g || IsBuildingOwned(name)) return;
  g->ownedBuildings.push_back(name);
  g->SetDirty();
  OnNewBuildingOwned.Invoke(name);
  OnOwnedBuildingsChanged.Invoke(g->ownedBuildings);
}

const std::vector<std::string>& Progress::VacantBuildings() const {
  const GlobalSlot* g = Global();
  return g ? g->vacantBuildings : NoNames();
}

bool Progress::IsBuildingVacant(const std::string& name) const {
  const auto& vacant = VacantBuildings();
  return std::find(vacant.begin(), vacant.end(), name) != vacant.end();
}

void Progress::AddVacantBuilding(const std::string& name) {
  GlobalSlot* g = Global();
  if (!g || IsBuildingVacant(name)) return;
  g->vacantBuildings.push_back(name);
  g->SetDirty();
  OnVacantBuildingsChanged.Invoke(g->vacantBuildings);
}

bool Progress::IsPurchaseGranted(const std::string& transactionId) const {
  const GlobalSlot* g = Global();
  return g && std::find(g->grantedPurchases.begin(), g->grantedPurchases.end(), transactionId) !=
                  g->grantedPurchases.end();
}

// An id is stored at most once, so repeated delivery of the same transaction does not make the
// list grow.
void Progress::AddGrantedPurchase(const std::string& transactionId) {
  GlobalSlot* g = Global();
  if (!g || IsPurchaseGranted(transactionId)) return;
  g->grantedPurchases.push_back(transactionId);
  g->SetDirty();
}

// Removes the ids that are not in the given set; an empty set therefore clears the whole record.
// The slot is marked dirty only if something was removed, which avoids a needless write.
void Progress::KeepGrantedPurchases(const std::set<std::string>& transactionIds) {
  GlobalSlot* g = Global();
  if (!g) return;
  const size_t before = g->grantedPurchases.size();
  std::erase_if(g->grantedPurchases, [&](const std::string& id) { return !transactionIds.count(id); });
  if (g->grantedPurchases.size() != before) g->SetDirty();
}

int Progress::GetBuildingStep(const std::string& name) const {
  return currentState_ ? GetBuildingStep(name, *currentState_) : 0;
}

// Adds up the steps of every stored entry, including those whose element pointer is null, which
// GetElements leaves out. A building without a slot counts as 0.
int Progress::GetBuildingStep(const std::string& name, const State& state) {
  const BuildingSlot* slot = state.TryGetBuilding(name);
  if (!slot) return 0;
  int sum = 0;
  for (const auto& r : slot->Elements()) sum += r.data.step;
  return sum;
}

// A name missing from the catalogue is never complete. Steps beyond the required count still are,
// because the test is "at least".
bool Progress::IsBuildingComplete(const std::string& name) const {
  const Buildings* catalogue = Buildings::Instance();
  const Buildings::BuildingInfo* info = catalogue ? catalogue->Find(name) : nullptr;
  return info && GetBuildingStep(name) >= info->StepsCount();
}

float Progress::GetBuildingCompleteProgress(const std::string& name) const {
  return currentState_ ? GetBuildingCompleteProgress(name, *currentState_) : 0.f;
}

float Progress::GetBuildingCompleteProgress(const std::string& name, const State& state) {
  const Buildings* catalogue = Buildings::Instance();
  const Buildings::BuildingInfo* info = catalogue ? catalogue->Find(name) : nullptr;
  if (!info) return 0.f;
  // A building without steps is complete, as IsBuildingComplete says, not 0/0.
  if (info->StepsCount() <= 0) return 1.f;
  // Not clamped: 3 of 4 steps give 0.75 and 5 of 4 would give 1.25. The casts avoid integer
  // division, which would give 0 for each unfinished building.
  return static_cast<float>(GetBuildingStep(name, state)) / static_cast<float>(info->StepsCount());
}

// --- Elements ---

int Progress::GetElementStep(const std::string& name, const Element* element) const {
  const BuildingSlot* slot = Building(name);
  const BuildingSlot::ElementData* data = slot ? slot->FindElement(element) : nullptr;
  return data ? data->step : 0;
}

void Progress::SetElementStep(const std::string& name, Element* element, int step) {
  BuildingSlot* slot = Building(name);
  if (!slot || !element) return;
  // Creates the entry if the element has none yet. The step is absolute here, while
  // AddElementSteps adds to the stored one; neither limits the range, and both raise the event
  // even if the value stays the same.
  slot->GetOrAddElement(element).step = step;
  slot->SetDirty();
  OnElementStepChanged.Invoke(name, element, step);
}

void Progress::AddElementSteps(const std::string& name, Element* element, int delta) {
  BuildingSlot* slot = Building(name);
  if (!slot || !element) return;
  int& step = slot->GetOrAddElement(element).step;
  step += delta;
  slot->SetDirty();
  OnElementStepChanged.Invoke(name, element, step);
}

std::vector<Element*> Progress::GetElements(const std::string& name) const {
  const BuildingSlot* slot = Building(name);
  if (!slot) return NoneElements;
  std::vector<Element*> elements;
  for (const auto& r : slot->Elements())
    if (r.element) elements.push_back(r.element.get());
  return elements;
}

bool Progress::GetElementRewardStatus(const std::string& name, const Element* element) const {
  const BuildingSlot* slot = Building(name);
  const BuildingSlot::ElementData* data = slot ? slot->FindElement(element) : nullptr;
  return data && data->isRewarded;
}

void Progress::SetElementRewardStatus(const std::string& name, Element* element, bool value) {
  BuildingSlot* slot = Building(name);
  if (!slot || !element) return;
  bool& flag = slot->GetOrAddElement(element).isRewarded;
  // Unlike the step setters, an unchanged flag ends here, with no event and no dirty mark.
  if (flag == value) return;
  flag = value;
  slot->SetDirty();
  OnElementRewardStatusChanged.Invoke(name, element, value);
}

// --- Decorations ---

namespace {
// The mask keeps the shift within 0 to 31, as shifting a 32-bit value further is undefined. Only
// indices 0 to 31 have a bit of their own: 33 shares bit 1. The unsigned type makes bit 31 usable,
// and the callers cast the stored int for the same reason.
uint32_t DecorBit(int index) { return 1u << (static_cast<unsigned>(index) & 31u); }
}  // namespace

bool Progress::IsDecorOwned(const std::string& name, int index) const {
  const BuildingSlot* slot = Building(name);
  return slot && (static_cast<uint32_t>(slot->decorBits) & DecorBit(index)) != 0;
}

// Setting a bit that is already set leaves the count as it was, but the slot is still marked dirty
// and the event raised.
void Progress::OwnDecor(const std::string& name, int index) {
  BuildingSlot* slot = Building(name);
  if (!slot) return;
  slot->decorBits = static_cast<int>(static_cast<uint32_t>(slot->decorBits) | DecorBit(index));
  slot->SetDirty();
  OnDecorCountChanged.Invoke(name, slot->DecorCount());
}

int Progress::GetDecorCount(const std::string& name) const {
  const BuildingSlot* slot = Building(name);
  return slot ? slot->DecorCount() : 0;
}

// Counts only buildings in the owned list; decorations stored for another building do not add to
// the sum.
int Progress::GetDecorCount() const {
  int sum = 0;
  for (const std::string& name : OwnedBuildings()) sum += GetDecorCount(name);
  return sum;
}

// --- Timed boosts and tokens ---

const std::vector<Progress::TemporalBoostInfo>& Progress::TemporalBoosts() {
  static const std::vector<TemporalBoostInfo> none;
  GlobalSlot* g = Global();
  if (!g) return none;
  auto& list = g->temporalBoosts;
  if (list.empty()) return list;
  // Expired boosts are removed when the list is read, not by a timer, so reading can mark the slot
  // dirty and raise the event. A finite entry stays while the synced time plus TimeError has not
  // passed its expiry; infinite ones stay regardless.
  const double now = SyncTime::SyncedTime();
  // Written as "not still running" so that a NaN expiry from a damaged document goes too.
  const size_t dropped = std::erase_if(list, [now](const TemporalBoostInfo& r) {
    return !r.IsInfinite() && !(now + TimeError <= r.expireTime);
  });
  if (dropped > 0) {
    g->SetDirty();
    OnTemporalBoostsChanged.Invoke(list);
  }
  return list;
}

void Progress::AddBoost(const Boosts::TemporalBoost* boost) {
  GlobalSlot* g = Global();
  if (!g) return;
  if (!boost) {
    engine::Log::Error("Progress: a timed boost to add is missing; nothing is added");
    return;
  }
  const BoostType type = boost->Type();
  const double duration = boost->Duration();
  auto& list = g->temporalBoosts;
  // The list is sorted by start, so the last finite match is the end of this type's queue. If that
  // entry expires at 500, a new boost of 60 runs from 500 to 560 instead of overlapping. Infinite
  // boosts do not delay it.
  const TemporalBoostInfo* queuedBehind = nullptr;
  for (const auto& r : list)
    if (r.type == type && !r.IsInfinite()) queuedBehind = &r;
  const double begin = queuedBehind ? queuedBehind->expireTime : SyncTime::SyncedTime() - TimeError;
  // The start was copied out beforehand, because push_back may move the list's storage and leave
  // queuedBehind dangling.
  list.push_back({type, boost->name(), begin, begin + duration});
  // Brings the new entry ahead of any infinite ones and restores the order GetActive needs. The
  // stable sort keeps boosts with equal starts in the order they were added.
  std::stable_sort(list.begin(), list.end(),
                   [](const TemporalBoostInfo& a, const TemporalBoostInfo& b) { return a.CompareTo(b) < 0; });
  g->SetDirty();
  // Reading through TemporalBoosts drops expired entries before listeners get the list. If it does
  // drop some, the event is raised twice.
  const auto& current = TemporalBoosts();
  OnTemporalBoostsChanged.Invoke(current);
}

// Clears every type, infinite boosts included.
void Progress::RemoveBoosts() {
  GlobalSlot* g = Global();
  if (!g) return;
  g->temporalBoosts.clear();
  g->SetDirty();
  OnTemporalBoostsChanged.Invoke(g->temporalBoosts);
}

int Progress::GetBoostTokens(BoostType type) const {
  const GlobalSlot* g = Global();
  const int index = static_cast<int>(type);
  if (!g || index < 0 || static_cast<size_t>(index) >= g->boostTokens.size()) return 0;
  return g->boostTokens[static_cast<size_t>(index)];
}

void Progress::AddBoostTokens(BoostType type, int count) {
  GlobalSlot* g = Global();
  const int index = static_cast<int>(type);
  if (!g || index < 0) return;
  auto& tokens = g->boostTokens;
  // Saved data may hold fewer token counts than there are types; the list grows up to this type,
  // with zeros in between.
  if (tokens.size() <= static_cast<size_t>(index)) tokens.resize(static_cast<size_t>(index) + 1, 0);
  int& stored = tokens[static_cast<size_t>(index)];
  // Spending more than is stored leaves 0, not a debt: 2 tokens with a count of -5 give 0.
  stored = static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(stored) + count));
  g->SetDirty();
  OnBoostTokensChanged.Invoke(type, stored);
}

// --- Quests ---

void Progress::StartQuest(const std::string& id, int thread, double initialValue) {
  QuestsSlot* q = Quests();
  // An id that has a record is left alone whatever its status, so a finished quest is not reset to
  // InProgress with a new initial value.
  if (!q || q->Find(id)) return;
  q->Put({id, thread, initialValue, QuestStatus::InProgress});
  q->SetDirty();
}

// With includeStatus true it gives the quests that have the status, with false those that have any
// other. Only quests with a record are looked at.
std::vector<std::string> Progress::GetQuests(QuestStatus status, bool includeStatus) const {
  std::vector<std::string> ids;
  if (const QuestsSlot* q = Quests())
    for (const auto& quest : q->Started())
      if ((quest.status == status) == includeStatus) ids.push_back(quest.id);
  return ids;
}

// An absent set means no filter, whereas an empty include set matches nothing. A status in both
// sets is left out, because exclude is tested as well.
std::vector<std::string> Progress::GetQuests(const std::optional<std::set<QuestStatus>>& include,
                                             const std::optional<std::set<QuestStatus>>& exclude) const {
  std::vector<std::string> ids;
  if (const QuestsSlot* q = Quests())
    for (const auto& quest : q->Started()) {
      if (include && !include->count(quest.status)) continue;
      if (exclude && exclude->count(quest.status)) continue;
      ids.push_back(quest.id);
    }
  return ids;
}

QuestStatus Progress::GetQuestStatus(const std::string& id) const {
  const QuestsSlot* q = Quests();
  const QuestsSlot::Quest* quest = q ? q->Find(id) : nullptr;
  // A quest without a record counts as Inactive, so callers need not tell "never started" from
  // "unknown id".
  return quest ? quest->status : QuestStatus::Inactive;
}

// Changes existing records only; a quest has to go through StartQuest first, otherwise the call is
// ignored.
void Progress::SetQuestStatus(const std::string& id, QuestStatus status) {
  QuestsSlot* q = Quests();
  QuestsSlot::Quest* quest = q ? q->Find(id) : nullptr;
  if (!quest) return;
  quest->status = status;
  q->SetDirty();
}

int Progress::GetQuestThread(const std::string& id) const {
  const QuestsSlot* q = Quests();
  const QuestsSlot::Quest* quest = q ? q->Find(id) : nullptr;
  return quest ? quest->thread : 0;
}

double Progress::GetQuestInitialValue(const std::string& id) const {
  const QuestsSlot* q = Quests();
  const QuestsSlot::Quest* quest = q ? q->Find(id) : nullptr;
  // NaN marks a missing quest because 0 is a valid initial value. Test it with std::isnan:
  // comparisons such as == are false for NaN.
  return quest ? quest->initialValue : std::numeric_limits<double>::quiet_NaN();
}

// --- Counters and stamps ---

namespace {
// Stores the value in the current global slot and marks it dirty; false when there is no state.
template <class T> bool Store(Progress::GlobalSlot* g, T Progress::GlobalSlot::*field, T value) {
  // The false result is what keeps the setters below from announcing a value that was not stored.
  if (!g) return false;
  // The old value is not compared, so storing an equal one still marks the slot dirty and lets the
  // caller raise its event.
  g->*field = value;
  g->SetDirty();
  return true;
}
// T{} is zero for the numeric fields read below, so a getter called without a state returns 0.
template <class T> T Read(const Progress::GlobalSlot* g, T Progress::GlobalSlot::*field) {
  return g ? g->*field : T{};
}
}  // namespace

int Progress::LevelUp() const { return Read(Global(), &GlobalSlot::level); }
void Progress::SetLevelUp(int level) {
  if (Store(Global(), &GlobalSlot::level, level)) OnLevelChanged.Invoke(level);
}
int Progress::LevelUpCombo() const { return Read(Global(), &GlobalSlot::levelUpCountAfterRestart); }
// Stored silently, like the combo finish time and the offline income start: code that shows these
// must read them itself.
void Progress::SetLevelUpCombo(int count) { Store(Global(), &GlobalSlot::levelUpCountAfterRestart, count); }
int Progress::TapsForLevel() const { return Read(Global(), &GlobalSlot::tapsForLevel); }
void Progress::SetTapsForLevel(int taps) {
  // The event carries no value and is shared with the time progress and the reward video count, so
  // listeners read all three back through the getters.
  if (Store(Global(), &GlobalSlot::tapsForLevel, taps)) OnLevelProgressChanged.Invoke();
}
float Progress::LevelUpTimeProgress() const { return Read(Global(), &GlobalSlot::levelUpProgress); }
void Progress::SetLevelUpTimeProgress(float progress) {
  if (Store(Global(), &GlobalSlot::levelUpProgress, progress)) OnLevelProgressChanged.Invoke();
}
int Progress::LevelUpRewardVideosAfterRestart() const {
  return Read(Global(), &GlobalSlot::levelUpRewardVideosAfterRestart);
}
void Progress::SetLevelUpRewardVideosAfterRestart(int count) {
  if (Store(Global(), &GlobalSlot::levelUpRewardVideosAfterRestart, count)) OnLevelProgressChanged.Invoke();
}
double Progress::LevelComboFinishTime() const { return Read(Global(), &GlobalSlot::levelComboFinishTime); }
void Progress::SetLevelComboFinishTime(double time) {
  Store(Global(), &GlobalSlot::levelComboFinishTime, time);
}
double Progress::OfflineIncomeStartTime() const {
  return Read(Global(), &GlobalSlot::offlineIncomeStartTime);
}
void Progress::SetOfflineIncomeStartTime(double time) {
  Store(Global(), &GlobalSlot::offlineIncomeStartTime, time);
}
double Progress::DailyBoostNextTime() const { return Read(Global(), &GlobalSlot::dailyBoostNextTime); }
void Progress::SetDailyBoostNextTime(double time) {
  if (Store(Global(), &GlobalSlot::dailyBoostNextTime, time)) OnDailyBoostNextTimeChanged.Invoke(time);
}
int Progress::BankTimeLevel() const { return Read(Global(), &GlobalSlot::bankLevel); }
void Progress::SetBankTimeLevel(int level) {
  if (Store(Global(), &GlobalSlot::bankLevel, level)) OnBankTimeLevelChanged.Invoke(level);
}
int Progress::MoneySoftIncrementLevel() const { return Read(Global(), &GlobalSlot::moneySoftIncrementLevel); }
void Progress::SetMoneySoftIncrementLevel(int level) {
  if (Store(Global(), &GlobalSlot::moneySoftIncrementLevel, level))
    OnMoneySoftIncrementLevelChanged.Invoke(level);
}

}  // namespace Data
