// Pays the player's soft money: the online income every `onlineIncomePeriod` seconds while the game runs,
// the money per tap on request of the touch surface, and the offline income that accrued while the game was
// closed or in the background, capped by the bank time. It holds the factors running boosts give (income-
// rate boosts multiply income, offline-income boosts lengthen the bank) and the `Rate` flags with which
// callers ask for income with or without them. A scene service of the game scene: it dies with it, and the
// next scene computes the offline income again at its Init.
//
// Every amount it pays is finite: a balance value or factor that is not a number pays nothing and is logged.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "data/IIncomeSource.h"
#include "data/Progress.h"
#include "foundation/Event.h"
#include "foundation/InitFramework.h"
#include "foundation/SingletonBehaviour.h"

namespace Gameplay {

// Income flags: Bonus multiplies by the running income-rate boosts, Offline by the balance's bank rate.
enum class Rate : int32_t { None = 0, Bonus = 1, Offline = 2 };
constexpr Rate operator|(Rate a, Rate b) {
  return static_cast<Rate>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasFlag(Rate value, Rate flag) {
  return (static_cast<int32_t>(value) & static_cast<int32_t>(flag)) != 0;
}

class IncomeController : public Common::SingletonBehaviour<IncomeController>,
                         public Common::IInitIndicator,
                         public Data::IIncomeSource {
  MV_OBJECT(IncomeController, engine::Behaviour, "Gameplay.IncomeController")
 public:
  // What the player earned while away, offered until collected.
  struct OfflineIncomeInfo {
    double Amount = 0;           // soft money; 0 when there is none
    double Duration = 0;         // seconds paid for, after the ignore window and the cap
    bool IsVerified = false;     // computed on a clock synchronised with the time server
    double CalculationTime = 0;  // synced seconds when it was computed

    bool IsAny() const { return Amount > 1; }
    // "({amount} / {minutes} [{verified}])".
    std::string ToString() const;
  };

  static constexpr int offlineIgnoreDurationMin = 60;  // seconds away that pay nothing
  static constexpr int offlineIgnoreDurationMax = 90;  // the same just after an advert
  static constexpr double offlineIgnoreResetDelay = 90 * 1.618034;

  bool Destroyable() const override { return true; }

  // --- Events
  Common::InitializedEvent& OnInitialized() override { return onInitialized_; }
  Common::EventOf<IncomeController, OfflineIncomeInfo> OnOfflineIncomeChanged;  // computed and pending, or collected
  Common::EventOf<IncomeController> OnOnlineIncome;
  Common::EventOf<IncomeController> OnIncrementIncome;
  Common::EventOf<IncomeController, double> OnBonusOfflineDurationChanged;

  // Subscribes to the timed boosts, starts an income session and announces readiness; once only.
  void Init();

  // --- Income
  double GetIncomePerSecond(const std::string& buildingName, bool useBonusRate) const;
  double GetIncomeForDuration(double seconds, Rate rate) const;
  double GetIncomeForDuration(double seconds) override { return GetIncomeForDuration(seconds, Rate::None); }
  // The bank time at the player's bank level plus the running offline-income boosts.
  double FullOfflineTime() const;
  // One tap: the active income at the player's level × the bonus rate × `rate` (the combo), paid at once.
  double ApplyIncrementIncome(double rate);
  double ApplyOnlineIncome(const std::string& buildingName, double seconds);

  // --- Offline income
  const OfflineIncomeInfo& OfflineIncome() const { return offlineIncome; }
  // The player collected (the dialog pays the amount): the record empties and the time away starts anew.
  void MarkOfflineIncomeReceived();
  // Tells the listeners of an offer as if it had been computed (the developer cheats' offline income);
  // the offline-income dialog opens for it. The stored record is not changed.
  void OfferOfflineIncome(const OfflineIncomeInfo& info) { OnOfflineIncomeChanged.Invoke(info); }
  // An advert sent the game to the background: a return within 90 s pays nothing for the next 145.6 s.
  void StartOfflineIgnoreCooldown();
  int OfflineIgnoreDuration() const { return offlineIgnoreDuration; }

  // --- Factors and settings
  double BonusRate() const { return bonusRate; }
  double BonusOfflineDuration() const { return bonusOfflineDuration; }
  void SetBonusOfflineDuration(double seconds);
  float OnlineIncomePeriod() const { return onlineIncomePeriod; }
  bool IsActive() const { return isActive; }
  void SetIsActive(bool active) { isActive = active; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  void StartIncomeSession();
  void StopIncomeSession();
  engine::Routine IncomeRoutine();
  void UpdateOfflineIncome();
  void OnTemporalBoostsChanged(const std::vector<Data::Progress::TemporalBoostInfo>& boosts);
  // Stamps the start of the time away, unless an offer waits or the clock is not synchronised.
  void StampOfflineStart();
  // The value when finite; else 0, with one error line for each kind of value.
  double Finite(double value, const char* what) const;

  float onlineIncomePeriod = 1;
  bool isActive = true;
  Common::InitializedEvent onInitialized_;
  int offlineIgnoreDuration = offlineIgnoreDurationMin;
  OfflineIncomeInfo offlineIncome;
  double bonusRate = 1;
  double bonusOfflineDuration = 0;

  bool initialized_ = false;
  bool sessionRunning_ = false;
  engine::RoutineHandle routine_;
  Common::ListenerId syncListener_ = 0;  // the one pending re-computation after a clock sync
  mutable std::set<std::string> nonFiniteLogged_;
};

}  // namespace Gameplay
