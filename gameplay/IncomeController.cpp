/*
 * Works out soft-currency income for online ticks, taps and time away. A session first calculates
 * the time away from the stored start stamp, then runs a loop that pays one period at a time and
 * moves the stamp forward. The stamp stands still while offline income is waiting, so an
 * uncollected amount can be calculated again. Temporal boosts feed in through bonusRate and
 * bonusOfflineDuration, and pause and focus changes do nothing until Init has run.
 */
#include "gameplay/IncomeController.h"

#include <algorithm>
#include <cmath>

#include "data/Balance.h"
#include "data/Boosts/IncomeRate.h"
#include "data/Boosts/OfflineIncome.h"
#include "data/SyncTime.h"
#include "engine/io/Log.h"
#include "foundation/Extensions.h"
#include "gameplay/BoostsController.h"

namespace Gameplay {

using Data::Progress;
using Data::SyncTime;

namespace {
constexpr const char* kResetIgnoreKey = "IncomeController.ResetOfflineIgnoreDuration";
}

std::string IncomeController::OfflineIncomeInfo::ToString() const {
  return "(" + Common::Extensions::ToPostfixNotation(Amount, false) + " / " +
         Common::Extensions::ToTimeMinutes(Duration, true) + " [" + (IsVerified ? "True" : "False") + "])";
}

void IncomeController::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("onlineIncomePeriod", onlineIncomePeriod);
}

void IncomeController::Awake() {
  SingletonBehaviour::Awake();
  // A duplicate that lost the singleton race must not take over as the income source.
  if (Instance() == this) Data::IIncomeSource::Register(this, this);
}

void IncomeController::OnDestroy() {
  // Clears the registration only if it is still this object's, so a successor keeps its own.
  if (Data::IIncomeSource::Current() == this) Data::IIncomeSource::Register(nullptr, nullptr);
  if (syncListener_) SyncTime::OnSync.RemoveListener(syncListener_);
  syncListener_ = 0;
  SingletonBehaviour::OnDestroy();
}

void IncomeController::Init() {
  if (initialized_) return;
  initialized_ = true;
  // Written as a negation so that NaN is caught along with zero and negative values.
  if (!(onlineIncomePeriod > 0) || !std::isfinite(onlineIncomePeriod)) {
    engine::Log::ErrorFormat(
        "IncomeController: the online income period {0} is not a positive time; 1 s is used",
        onlineIncomePeriod);
    onlineIncomePeriod = 1;
  }
  // Comes before the session starts, because the offline calculation caps the time with
  // bonusOfflineDuration, which the boosts decide.
  if (Progress* progress = Progress::Instance())
    Common::ExtensionsEvent::AddListener(
        progress->OnTemporalBoostsChanged, this,
        [this](const std::vector<Progress::TemporalBoostInfo>& boosts) { OnTemporalBoostsChanged(boosts); },
        progress->TemporalBoosts());
  StartIncomeSession();
  Common::InitFramework::SetInitialized(this);
}

// --- Income

double IncomeController::Finite(double value, const char* what) const {
  // NaN or infinity added to the player's money would spoil it for good, so such a value is
  // replaced by 0.
  if (std::isfinite(value)) return value;
  // Once per kind of value: a broken balance would otherwise log on every tick.
  if (nonFiniteLogged_.insert(what).second)
    engine::Log::ErrorFormat(
        "IncomeController: the {0} came out as {1}; 0 is paid until the balance is sound", what, value);
  return 0;
}

double IncomeController::GetIncomePerSecond(const std::string& buildingName, bool useBonusRate) const {
  const Progress* progress = Progress::Instance();
  const Data::Balance* balance = Data::Balance::Instance();
  if (!progress || !balance) return 0;
  const Data::Balance::BuildingBalance& building = (*balance)[buildingName];
  double income = 0;
  for (Data::Element* element : progress->GetElements(buildingName))
    income += building[element].Profit() * progress->GetElementStep(buildingName, element);
  // Decor rates multiply one another. Elements paying 10 at step 3 and 5 at step 2 sum to 40; one
  // owned decor of rate 2 makes 80, and a bonus rate of 1.5 makes 120.
  for (int index = 0; index < Progress::DecorCountMax; ++index)
    if (progress->IsDecorOwned(buildingName, index)) income *= balance->GetBuildingIncomeRate(index);
  if (useBonusRate) income *= bonusRate;
  return Finite(income, "income per second");
}

double IncomeController::GetIncomeForDuration(double seconds, Rate rate) const {
  const Progress* progress = Progress::Instance();
  const Data::Balance* balance = Data::Balance::Instance();
  if (!progress || !balance) return 0;
  double income = 0;
  // Asked for without the bonus, which is applied once below; passing true here would square it.
  for (const std::string& name : progress->OwnedBuildings()) income += GetIncomePerSecond(name, false);
  if (HasFlag(rate, Rate::Offline)) income *= balance->BankRate();
  if (HasFlag(rate, Rate::Bonus)) income *= bonusRate;
  return Finite(income * seconds, "income");
}

double IncomeController::FullOfflineTime() const {
  const Progress* progress = Progress::Instance();
  const Data::Balance* balance = Data::Balance::Instance();
  // Without progress or balance there is no bank level to look up, and just the boost's part
  // remains.
  if (!progress || !balance) return bonusOfflineDuration;
  return balance->BankTime().GetValue(progress->BankTimeLevel()) + bonusOfflineDuration;
}

double IncomeController::ApplyIncrementIncome(double rate) {
  Progress* progress = Progress::Instance();
  const Data::Balance* balance = Data::Balance::Instance();
  if (!progress || !balance) return 0;
  int level = progress->MoneySoftIncrementLevel();
  const Data::Balance::UpgradableValue& track =
      balance->GetMoneySoftIncrement(progress->OwnedBuildings(), level);
  // A track value of 4 with bonus rate 2 and rate 1 pays 8.
  const double paid = Finite(track.GetValue(level) * bonusRate * rate, "tap income");
  progress->AddMoney(Common::Currency::Soft, paid);
  OnIncrementIncome.Invoke();
  return paid;
}

double IncomeController::ApplyOnlineIncome(const std::string& buildingName, double seconds) {
  Progress* progress = Progress::Instance();
  if (!progress) return 0;
  const double paid = Finite(GetIncomePerSecond(buildingName, true) * seconds, "online income");
  progress->AddMoney(Common::Currency::Soft, paid);
  return paid;
}

// --- Sessions

void IncomeController::StartIncomeSession() {
  StopIncomeSession();
  sessionRunning_ = true;
  // Must run before the loop, whose first tick may overwrite the start stamp that the time away is
  // measured from.
  UpdateOfflineIncome();
  routine_ = StartCoroutine(IncomeRoutine());
}

void IncomeController::StopIncomeSession() {
  if (routine_) StopCoroutine(routine_);
  routine_ = {};
  sessionRunning_ = false;
}

engine::Routine IncomeController::IncomeRoutine() {
  // Money must not be added to progress that has not finished loading.
  co_await engine::WaitUntil{[] {
    const Progress* progress = Progress::Instance();
    return progress && Common::InitFramework::IsInitialized(progress);
  }};
  while (true) {
    // Fetched on each tick, since the current progress can be replaced while the loop waits.
    if (Progress* progress = Progress::Instance()) {
      // The payment precedes the wait, so a session's first tick pays a whole period at once.
      if (isActive)
        progress->AddMoney(Common::Currency::Soft, GetIncomeForDuration(onlineIncomePeriod, Rate::Bonus));
      // Stamping on each tick means that an app killed without a pause event loses about one
      // period at most.
      StampOfflineStart();
    }
    OnOnlineIncome.Invoke();
    co_await engine::WaitForSeconds{onlineIncomePeriod};
  }
}

void IncomeController::StampOfflineStart() {
  Progress* progress = Progress::Instance();
  // An unsynchronised clock is not written, as a wrong device time would distort the next
  // calculation.
  if (progress && !offlineIncome.IsAny() && SyncTime::IsSynced())
    progress->SetOfflineIncomeStartTime(SyncTime::SyncedTime());
}

// Pause and focus loss stop the session; resume and focus gain start one. Coming back usually raises both,
// and only the first of them may start a session, so the time away is paid once.
void IncomeController::OnApplicationPause(bool paused) {
  if (!initialized_) return;
  if (paused) {
    // When pause and focus loss both arrive, the second finds no session and leaves the stamp
    // alone.
    if (sessionRunning_) {
      StopIncomeSession();
      StampOfflineStart();
    }
  } else if (!sessionRunning_) {
    StartIncomeSession();
  }
}

void IncomeController::OnApplicationFocus(bool focused) { OnApplicationPause(!focused); }

// --- Offline income

void IncomeController::UpdateOfflineIncome() {
  Progress* progress = Progress::Instance();
  if (!progress || !Common::InitFramework::IsInitialized(progress) || !isActive) return;

  offlineIncome = {};
  offlineIncome.CalculationTime = SyncTime::SyncedTime();
  offlineIncome.IsVerified = SyncTime::IsSynced();
  const double start = progress->OfflineIncomeStartTime();
  const double elapsed = offlineIncome.CalculationTime - start;
  if (!std::isfinite(start) || !std::isfinite(elapsed)) {
    // A damaged stamp says nothing about the time away: nothing is paid and the stamp starts anew.
    engine::Log::ErrorFormat(
        "IncomeController: the offline income start time {0} is not a time; nothing is paid", start);
  } else if (elapsed >= offlineIgnoreDuration) {
    double cap = FullOfflineTime();
    if (!(cap >= 0) || !std::isfinite(cap)) {
      engine::Log::ErrorFormat(
          "IncomeController: the offline bank time {0} is not a duration; nothing is paid", cap);
      cap = 0;
    }
    offlineIncome.Duration = std::min(elapsed, cap);
    offlineIncome.Amount = std::max(0.0, GetIncomeForDuration(offlineIncome.Duration, Rate::Offline));
    // Less than one unit counts as nothing: 0.9 becomes 0, while 1.5 stays 1.5.
    if (offlineIncome.Amount < 1) offlineIncome.Amount = 0;
  }
  engine::Log::InfoFormat("Offline income is {0}", offlineIncome.ToString());

  // Listeners are told on both branches, since MarkOfflineIncomeReceived raises the event itself.
  // It also sets IsVerified, so the sync listener below is added only while an unverified amount
  // is waiting.
  if (offlineIncome.IsAny())
    OnOfflineIncomeChanged.Invoke(offlineIncome);
  else
    MarkOfflineIncomeReceived();

  // Computed on an unsynchronised clock: the next sync replaces it with a verified one. One listener at
  // most, owned by this controller, so a scene reload leaves none behind.
  if (!offlineIncome.IsVerified && !syncListener_)
    syncListener_ = SyncTime::OnSync.AddListener(this, [this](engine::DateTime) {
      // Unsubscribed and zeroed first, so that the recalculation can subscribe again if its result
      // is still unverified.
      SyncTime::OnSync.RemoveListener(syncListener_);
      syncListener_ = 0;
      UpdateOfflineIncome();
    });
}

// Adds no money itself. The stamp moves to the present on a synchronised clock, otherwise to the
// moment of the last calculation.
void IncomeController::MarkOfflineIncomeReceived() {
  offlineIncome.Amount = 0;
  offlineIncome.Duration = 0;
  offlineIncome.IsVerified = true;
  if (SyncTime::IsSynced()) offlineIncome.CalculationTime = SyncTime::SyncedTime();
  if (Progress* progress = Progress::Instance())
    progress->SetOfflineIncomeStartTime(offlineIncome.CalculationTime);
  OnOfflineIncomeChanged.Invoke(offlineIncome);
}

void IncomeController::StartOfflineIgnoreCooldown() {
  // Until the delay has passed, absences shorter than the maximum pay nothing; after that the
  // minimum applies again.
  offlineIgnoreDuration = offlineIgnoreDurationMax;
  Invoke(kResetIgnoreKey, offlineIgnoreResetDelay,
         [this] { offlineIgnoreDuration = offlineIgnoreDurationMin; });
}

// --- Boost factors

void IncomeController::SetBonusOfflineDuration(double seconds) {
  bonusOfflineDuration = seconds;
  OnBonusOfflineDurationChanged.Invoke(seconds);
}

void IncomeController::OnTemporalBoostsChanged(const std::vector<Progress::TemporalBoostInfo>& boosts) {
  const double oldRate = bonusRate, oldOffline = bonusOfflineDuration;
  // Rebuilt from neutral values on each change, so an expired boost simply drops out. Rates
  // multiply and durations add: rates 2 and 1.5 give 3, while 3600 and 1800 give 5400. A boost the
  // controller cannot find changes nothing.
  double rate = 1, offline = 0;
  BoostsController* controller = BoostsController::Instance();
  for (const auto& info : Progress::TemporalBoostInfo::GetActive(Data::BoostType::IncomeRate, boosts)) {
    Data::Boosts::IncomeRate* boost = nullptr;
    if (controller && controller->TryGet(info.name, boost)) rate *= boost->Rate();
  }
  for (const auto& info : Progress::TemporalBoostInfo::GetActive(Data::BoostType::OfflineIncome, boosts)) {
    Data::Boosts::OfflineIncome* boost = nullptr;
    if (controller && controller->TryGet(info.name, boost)) offline += boost->AddDuration();
  }
  // Set before the call below raises its event, so listeners already see the new rate.
  bonusRate = rate;
  SetBonusOfflineDuration(offline);
  engine::Log::Info(
      "IncomeController.bonusRate" + engine::Format(" {0} {1}->{2}", "bonusRate", oldRate, bonusRate) +
      engine::Format(" {0} {1}->{2}", "bonusOfflineDuration", oldOffline, bonusOfflineDuration) +
      engine::Format(" using {0} boosts", boosts.size()));
}

}  // namespace Gameplay
