// The one place where boosts are found, offered and granted. It loads every boost asset under Data/Boosts
// and indexes it by name, keeps for every boost kind a usage record (uses and last-use times per pledge, in
// player preferences), applies the advert cooldown tables to tell when a boost can be taken again, grants a
// boost by its kind, and re-checks availability and the expiry of timed boosts with delayed calls that
// reschedule themselves (never further than 10 s ahead, so clock syncs are picked up). A scene service that
// survives scene reloads; its Init runs once per run.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/Boosts/Boost.h"
#include "data/Progress.h"
#include "foundation/Event.h"
#include "foundation/InitFramework.h"
#include "foundation/Pledge.h"
#include "foundation/SingletonBehaviour.h"

namespace Gameplay {

class BoostsController : public Common::SingletonBehaviour<BoostsController>, public Common::IInitIndicator {
  MV_OBJECT(BoostsController, engine::Behaviour, "Gameplay.BoostsController")
 public:
  static constexpr float timeErrorMin = 0.33333334f;  // added to every re-check delay
  static constexpr float timeErrorMax = 10;           // the longest re-check delay
  // The resources folder of the boost assets: their namespace with dots turned into slashes.
  static const std::string boostsPath;

  // The advert cooldowns of one boost kind (editor data).
  struct BoostTypeInfo {
    Data::BoostType boostType = Data::BoostType::IncomeRate;
    std::vector<int> adsCooldowns;  // seconds; the n-th advert use waits adsCooldowns[n mod length]

    // 0 without a table.
    int GetAdsCooldown(int index) const;
    void Fields(engine::FieldVisitor& v) { v("boostType", boostType)("adsCooldowns", adsCooldowns); }
  };

  // The uses of one boost kind per pledge, kept in player preferences, and whether each pledge may be used.
  class UsageInfo {
   public:
    UsageInfo(Data::BoostType type, const BoostsController* owner) : type_(type), owner_(owner) {}
    UsageInfo(const UsageInfo&) = delete;
    UsageInfo& operator=(const UsageInfo&) = delete;

    // A pledge became usable (true) or stopped being usable (false).
    Common::EventOf<UsageInfo, Common::Pledge, bool> OnActivatable;

    Data::BoostType BoostType() const { return type_; }
    // "BoostsController_{type}_{pledge}_Count" and "..._Time".
    std::string GetCountId(Common::Pledge pledge) const;
    std::string GetTimeId(Common::Pledge pledge) const;
    int GetCount() const;  // over every pledge
    int GetCount(Common::Pledge pledge) const;
    bool IsUsed(Common::Pledge pledge) const { return GetCount(pledge) > 0; }
    int GetTime(Common::Pledge pledge) const;
    // When the pledge is usable again: its stored time, plus the advert cooldown for Ads.
    double GetNextTime(Common::Pledge pledge) const;
    bool IsActivatable(Common::Pledge pledge) const;
    bool IsAnyActivatable(const std::vector<Common::Pledge>& pledges) const;
    // Reports each pledge whose availability changed since the last check; true when every pledge is usable.
    bool CheckActivatable();
    // Records one use; a ratio below 1 shortens the next advert wait by that share of the cooldown.
    void Use(Common::Pledge pledge, float culldownRatio);
    void SetUsageTime(Common::Pledge pledge, int unixTime);
    // Forgets every last-use time (the counts stay).
    void ResetUsageTime();

   private:
    const BoostTypeInfo* Info() const;
    Data::BoostType type_;
    const BoostsController* owner_;
    std::set<Common::Pledge> wasActivatable_;
  };

  // --- Events
  Common::InitializedEvent& OnInitialized() override { return onInitialized_; }
  Common::EventOf<BoostsController, Data::Boosts::Boost*> OnBoosted;  // after every grant

  // --- Look-ups
  std::vector<Data::Boosts::Boost*> All() const;
  bool TryGet(const std::string& name, Data::Boosts::Boost*& boost) const;
  // The boost of that name when it is of class T.
  template <class T> bool TryGet(const std::string& name, T*& boost) const {
    boost = nullptr;
    Data::Boosts::Boost* found = nullptr;
    if (!TryGet(name, found)) return false;
    boost = dynamic_cast<T*>(found);
    return boost != nullptr;
  }
  bool TryGet(Data::BoostType type, UsageInfo*& usage) const;
  bool TryGet(const Data::Boosts::Boost* boost, UsageInfo*& usage) const;
  bool TryGet(Data::BoostType type, const BoostTypeInfo*& info) const;

  // --- Granting
  // Called by the start-up step "Initializing BoostsController"; once per run.
  void Init(Data::Progress* progress);
  // Opens the dialog of the boost (the wheel's, the randomized soft money's, the upgrade's or the generic
  // one); the dialog decides the pledge and calls Activate when it closes.
  static void Interact(Data::Boosts::Boost* boost, Common::Pledge preactivatedCause);
  // The dialogs live in the interface above this layer, which sets the opener at start-up.
  using DialogOpener = std::function<void(Data::Boosts::Boost*, Common::Pledge)>;
  static void SetDialogOpener(DialogOpener opener);
  // Grants the boost paid or obtained with `cause`, counts the use, redeems a token for the Token pledge and
  // raises OnBoosted. False, with nothing granted, counted or redeemed, when the boost cannot be granted.
  // A prize the wheel gave for its own token redeems none of the prize's type (`redeemToken` false).
  bool Activate(Data::Boosts::Boost* boost, Common::Pledge cause, bool redeemToken = true);

  // --- Re-checks
  void CheckActivatables();
  void CheckTemporals();
  void OnTemporalBoostsChanged(const std::vector<Data::Progress::TemporalBoostInfo>& boosts);

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  bool Grant(Data::Boosts::Boost* boost);
  void ShowReward(Common::Pledge pledge, double amount, bool big);

  std::vector<BoostTypeInfo> boostTypes;
  Common::InitializedEvent onInitialized_;
  std::map<Data::BoostType, BoostTypeInfo> typedBoostInfos;  // copies: the field may be read again
  std::map<Data::BoostType, std::unique_ptr<UsageInfo>> boostsUsage;
  std::map<std::string, engine::Ref<Data::Boosts::Boost>> namedBoosts;
  bool initialized_ = false;
};

}  // namespace Gameplay
