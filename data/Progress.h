// The single owner of the player's saved state: money, owned and won buildings, element steps,
// decorations, timed boosts and tokens, quests, level counters, upgrade levels and a few stamps. Other
// code reads it only through these accessors and changes it only through these mutators; each mutator
// marks the save slot holding the value dirty and, except the three stamps and the quest records, raises
// an event so screens react instead of polling.
//
// It plays on one current State; further copies that the stores deliver wait in the concurrent list
// until the player chooses. Every accessor and mutator works on the current state; before the first one
// exists they answer neutral values and change nothing (users wait for readiness anyway).
#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/Balance.h"
#include "data/BoostType.h"
#include "data/Boosts/Boost.h"
#include "data/Element.h"
#include "data/QuestStatus.h"
#include "engine/time/Task.h"
#include "foundation/Currency.h"
#include "foundation/Event.h"
#include "foundation/InitFramework.h"
#include "foundation/SingletonAsset.h"

namespace Data {

class Progress : public Common::SingletonAsset<Progress>,
                 public Common::IInitIndicator,
                 public Common::IDependOnInit<Balance> {
  MV_OBJECT(Progress, engine::DataAsset, "Data.Progress")
 public:
  enum class StateSource : int32_t { Local = 0, Remote = 1 };  // the slot files, the back-end copy
  enum class ErrorType : int32_t { Unknown = 0, DiskFull = 1 };

  // One running or queued timed boost, in synced seconds; a permanent one expires at +infinity.
  struct TemporalBoostInfo {
    BoostType type = BoostType::IncomeRate;
    std::string name;  // the boost asset's name
    double startTime = 0;
    double expireTime = 0;

    bool IsInfinite() const { return std::isinf(expireTime); }
    // Finite records sort before infinite ones, then by start time.
    int CompareTo(const TemporalBoostInfo& other) const;
    // The records of `type` that count now: the first finite one met (the running one; later finite
    // ones are queued behind it) and every infinite one, in list order.
    static std::vector<TemporalBoostInfo> GetActive(BoostType type,
                                                    const std::vector<TemporalBoostInfo>& list);

    void Fields(engine::FieldVisitor& v);
  };

  // A copy of the progress as the conflict dialog shows it.
  class IState {
   public:
    virtual ~IState() = default;
    virtual StateSource Source() const = 0;
    virtual const std::vector<std::string>& OwnedBuildings() const = 0;
    virtual int MoneyHard() const = 0;      // the hard balance truncated toward zero
    virtual double ChangeTime() const = 0;  // seconds since the epoch of the copy's last change
  };

  // Save slots and the full set of them (data/ProgressSlots.h, data/ProgressState.h).
  class Slot;
  class GlobalSlot;
  class QuestsSlot;
  class BuildingSlot;
  class State;
  // The stores and the migration steps (data/ProgressDistributor.h, data/ProgressMigrator.h).
  class Distributor;
  class Migrator;

  static constexpr double TimeError = 0.25;  // seconds of tolerance when timed boosts start and expire
  static constexpr int DecorCountMax = 6;    // decoration places per building
  static const std::vector<Element*> NoneElements;

  // --- Events (all exist from construction; Progress never removes a listener) ---
  Common::EventOf<Progress, ErrorType> OnError;  // a local save failed with a storage error
  Common::EventOf<Progress, Common::Currency, double> OnMoneyChanged;
  Common::EventOf<Progress, double> OnDailyBoostNextTimeChanged;
  Common::EventOf<Progress, const std::vector<std::string>&> OnOwnedBuildingsChanged;
  Common::EventOf<Progress, const std::string&> OnNewBuildingOwned;
  Common::EventOf<Progress, const std::vector<std::string>&> OnVacantBuildingsChanged;
  Common::EventOf<Progress, int> OnMoneySoftIncrementLevelChanged;
  Common::EventOf<Progress, int> OnBankTimeLevelChanged;
  Common::EventOf<Progress> OnLevelProgressChanged;
  Common::EventOf<Progress, int> OnLevelChanged;
  Common::EventOf<Progress, const std::string&, int> OnDecorCountChanged;
  Common::EventOf<Progress, const std::string&, Element*, int> OnElementStepChanged;
  Common::EventOf<Progress, const std::string&, Element*, bool> OnElementRewardStatusChanged;
  Common::EventOf<Progress, const std::vector<TemporalBoostInfo>&> OnTemporalBoostsChanged;
  Common::EventOf<Progress, BoostType, int> OnBoostTokensChanged;
  Common::EventOf<Progress, IState*> OnCurrentStateChanged;
  Common::EventOf<Progress, const std::vector<IState*>&> OnStatesChanged;

  // The save-data version every new slot is stamped with; the migration steps lead up to it.
  int Version() const { return version; }
  // True: slot documents are written compact; false: pretty-printed.
  bool Obfuscate() const { return obfuscate; }

  // --- Money (never below 0) ---
  double GetMoney(Common::Currency currency) const;
  void SetMoney(Common::Currency currency, double amount);
  void AddMoney(Common::Currency currency, double delta);
  // Pays only when the balance covers the whole amount; false changes nothing.
  bool TryPayMoney(Common::Currency currency, double amount);
  bool IsEnoughMoney(Common::Currency currency, double amount) const;

  // --- Buildings, by scene name; a known building is one with a slot (every catalogue building) ---
  const std::vector<std::string>& OwnedBuildings() const;  // in order of ownership
  std::string OwnedBuildingLast() const;
  bool IsBuildingOwned(const std::string& name) const;
  int GetBuildingOwnedIndex(const std::string& name) const;  // -1 when not owned
  void OwnBuilding(const std::string& name);
  const std::vector<std::string>& VacantBuildings() const;  // won but not yet built; never shrinks
  bool IsBuildingVacant(const std::string& name) const;
  void AddVacantBuilding(const std::string& name);
  int GetBuildingStep(const std::string& name) const;  // steps of all its elements
  static int GetBuildingStep(const std::string& name, const State& state);
  bool IsBuildingComplete(const std::string& name) const;
  float GetBuildingCompleteProgress(const std::string& name) const;
  static float GetBuildingCompleteProgress(const std::string& name, const State& state);

  // --- Elements of a building (records are made on demand; nothing happens for unknown buildings) ---
  int GetElementStep(const std::string& name, const Element* element) const;
  void SetElementStep(const std::string& name, Element* element, int step);
  void AddElementSteps(const std::string& name, Element* element, int delta);
  std::vector<Element*> GetElements(const std::string& name) const;  // those with a record
  bool GetElementRewardStatus(const std::string& name, const Element* element) const;
  void SetElementRewardStatus(const std::string& name, Element* element, bool value);

  // --- Decorations: the set bits of a building's decorBits, the index taken modulo 32 ---
  bool IsDecorOwned(const std::string& name, int index) const;
  void OwnDecor(const std::string& name, int index);
  int GetDecorCount(const std::string& name) const;
  int GetDecorCount() const;  // over the owned buildings

  // --- Timed boosts and tokens ---
  // Drops the expired records first (raising OnTemporalBoostsChanged when any went), then the sorted list.
  const std::vector<TemporalBoostInfo>& TemporalBoosts();
  // Queues the boost behind the running one of its kind, or starts it TimeError seconds ago; a permanent
  // boost (infinite duration) runs for good. No boost adds nothing.
  void AddBoost(const Boosts::TemporalBoost* boost);
  void RemoveBoosts();  // developer cheat
  int GetBoostTokens(BoostType type) const;
  void AddBoostTokens(BoostType type, int count);  // the count never goes below 0
  void RedeemBoostToken(BoostType type) { AddBoostTokens(type, -1); }

  // --- Store purchases granted (no events): written with the grant, so both reach the disk together ---
  bool IsPurchaseGranted(const std::string& transactionId) const;
  void AddGrantedPurchase(const std::string& transactionId);
  // Forgets every granted purchase not in `transactionIds` (those the store no longer hands over).
  void KeepGrantedPurchases(const std::set<std::string>& transactionIds);

  // --- Quests (no events) ---
  void StartQuest(const std::string& id, int thread, double initialValue);
  // Ids in recording order whose status equals `status` (includeStatus) or differs from it.
  std::vector<std::string> GetQuests(QuestStatus status, bool includeStatus) const;
  // Ids whose status is in `include` (when given) and not in `exclude` (when given).
  std::vector<std::string> GetQuests(const std::optional<std::set<QuestStatus>>& include,
                                     const std::optional<std::set<QuestStatus>>& exclude) const;
  QuestStatus GetQuestStatus(const std::string& id) const;  // Inactive when not recorded
  void SetQuestStatus(const std::string& id, QuestStatus status);
  int GetQuestThread(const std::string& id) const;
  double GetQuestInitialValue(const std::string& id) const;  // NaN when not recorded

  // --- Counters and stamps of the global slot ---
  int LevelUp() const;
  void SetLevelUp(int level);
  int LevelUpCombo() const;
  void SetLevelUpCombo(int count);
  int TapsForLevel() const;
  void SetTapsForLevel(int taps);
  float LevelUpTimeProgress() const;
  void SetLevelUpTimeProgress(float progress);
  int LevelUpRewardVideosAfterRestart() const;
  void SetLevelUpRewardVideosAfterRestart(int count);
  double LevelComboFinishTime() const;
  void SetLevelComboFinishTime(double time);
  double OfflineIncomeStartTime() const;
  void SetOfflineIncomeStartTime(double time);
  double DailyBoostNextTime() const;
  void SetDailyBoostNextTime(double time);
  int BankTimeLevel() const;
  void SetBankTimeLevel(int level);
  int MoneySoftIncrementLevel() const;
  void SetMoneySoftIncrementLevel(int level);

  // --- States ---
  // Only makes sure the asset is loaded; the start-up then waits for readiness.
  void Init() {}
  State* CurrentState() const { return currentState_.get(); }
  // The same, shared: a store keeps the state it is writing alive while the player's choice replaces it.
  std::shared_ptr<State> CurrentStateShared() const { return currentState_; }
  // Setting another state raises OnCurrentStateChanged (and so readiness again); the same one does nothing.
  void SetCurrentState(std::shared_ptr<State> state);
  std::vector<IState*> States() const;  // the concurrent copies
  // Where each store hands in the copy it loaded: migrated, then made current, taken as a past of the
  // current state (its store may be overwritten) or kept among the concurrent copies.
  void AddState(std::shared_ptr<State> state);
  // The player's choice between concurrent copies: the first one from `source` becomes current, alone in
  // the list, and every store may write it. Nothing happens when no copy came from there.
  void ResolveConflict(StateSource source);
  // Developer cheat: that store stops for good and its saved copy is erased. The task ends once the copy
  // is gone; a caller that does not wait for it leaves it running on by itself.
  engine::Task<> Delete(StateSource source);
  // Stops every store, waits for their loops to end, forgets the copies in play and starts the stores
  // again, so play goes on from what they hold now (the new current state reloads the game). After a
  // local deletion this is the only way back to a local store that saves.
  engine::Task<> RestartStores();
  // The stores; none until Balance is ready.
  Distributor* GetDistributor() const { return distributor_.get(); }
  // The current global slot's document exactly as it would be saved.
  std::string GetGlobalSlotAsJson() const;
  // Developer hook: overwrites the current state's slot `name` from a document, leaving it clean.
  void SetSlotData(const std::string& name, const std::string& json);

  Common::InitializedEvent& OnInitialized() override { return onInitialized_; }
  void Fields(engine::FieldVisitor& v) override;
  void OnEnable() override;

 private:
  void SetUp();
  void StartStores();
  void OnNewCurrentState(IState* state);
  void RaiseStatesChanged();
  GlobalSlot* Global() const;
  QuestsSlot* Quests() const;
  BuildingSlot* Building(const std::string& name) const;

  int version = 7;
  bool obfuscate = true;
  Common::InitializedEvent onInitialized_;
  bool setUp_ = false;
  std::shared_ptr<Distributor> distributor_;
  std::shared_ptr<Migrator> migrator_;
  std::shared_ptr<State> currentState_;
  std::vector<std::shared_ptr<State>> concurrentStates_;
};

// "Local" / "Remote"; "Unknown" / "DiskFull": the names logs and messages use.
const char* ToString(Progress::StateSource source);
const char* ToString(Progress::ErrorType error);

}  // namespace Data
