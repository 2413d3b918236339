/*
 * Decides when each boost type may be used again and hands out what a boost gives. OnEnable builds
 * the look-up tables from the configured cooldowns and the boost resources; the use counts and
 * times themselves live in PlayerPrefs, keyed by type and pledge. Init then subscribes to the
 * temporal boosts, runs the first checks and marks the controller initialized. Activate grants,
 * records the use and runs CheckActivatables, which tells listeners what changed. Two named
 * timers, one for cooldowns and one for expiring boosts, set themselves again after each check.
 */
#include "gameplay/BoostsController.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include "data/Boosts/BoostToken.h"
#include "data/Boosts/Building.h"
#include "data/Boosts/Decoration.h"
#include "data/Boosts/MoneyHard.h"
#include "data/Boosts/MoneySoft.h"
#include "data/Boosts/Roulette.h"
#include "data/Boosts/Upgrade.h"
#include "data/SyncTime.h"
#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "foundation/IGameAnalytics.h"

namespace Gameplay {

using Common::Pledge;
using Common::Pledges;
using Data::SyncTime;
using namespace Data::Boosts;

const std::string BoostsController::boostsPath = "Data/Boosts";

namespace {

constexpr const char* kCheckActivatablesKey = "CheckActivatables";
constexpr const char* kCheckTemporalsKey = "CheckTemporals";
constexpr double kNoTime = FLT_MAX;  // the largest single-precision value: "nothing to wait for"
constexpr float kRatioTolerance = 0.00024414063f;

// Whole seconds toward zero, held in the preference's int range.
int WholeSeconds(double t) {
  // A NaN would pass through the clamp, and converting it to int is undefined.
  if (std::isnan(t)) return 0;
  return static_cast<int>(
      std::clamp(std::trunc(t), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// The subtraction is done in double because a float near two billion moves in steps of 128. A long
// wait is cut to timeErrorMax; the check then runs early, finds the moment still ahead and sets
// the timer again. timeErrorMin is added last, so it is the wait for a moment already past.
double Delay(double until, double now) {
  return static_cast<float>(
             std::clamp(static_cast<float>(until - now), 0.f, BoostsController::timeErrorMax)) +
         BoostsController::timeErrorMin;
}

}  // namespace

// --- BoostTypeInfo

int BoostsController::BoostTypeInfo::GetAdsCooldown(int index) const {
  // No table means no cooldown, and it also keeps the remainder below from dividing by zero.
  if (adsCooldowns.empty()) return 0;
  const int n = static_cast<int>(adsCooldowns.size());
  // The table repeats: with {60, 300, 900}, index 4 gives entry 1, 300 seconds. Index -1 leaves a
  // remainder of -1, which becomes entry 2.
  int at = index % n;
  if (at < 0) at += n;  // a damaged count in the preferences
  return adsCooldowns[static_cast<size_t>(at)];
}

// --- UsageInfo

std::string BoostsController::UsageInfo::GetCountId(Pledge pledge) const {
  // The text is the key of saved data, so another format would make earlier counts read as zero.
  // It holds the type and not the boost's name, so all boosts of a type share one count and one
  // cooldown.
  return std::string("BoostsController_") + Data::ToString(type_) + "_" + Pledges::Name(pledge) + "_Count";
}

std::string BoostsController::UsageInfo::GetTimeId(Pledge pledge) const {
  return std::string("BoostsController_") + Data::ToString(type_) + "_" + Pledges::Name(pledge) + "_Time";
}

int BoostsController::UsageInfo::GetCount() const {
  // Summed in 64 bits, since several large counts could overflow an int.
  int64_t sum = 0;
  for (Pledge p : Pledges::All) sum += GetCount(p);
  return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

int BoostsController::UsageInfo::GetCount(Pledge pledge) const {
  return engine::PlayerPrefs::GetInt(GetCountId(pledge), 0);
}

int BoostsController::UsageInfo::GetTime(Pledge pledge) const {
  return engine::PlayerPrefs::GetInt(GetTimeId(pledge), 0);
}

const BoostsController::BoostTypeInfo* BoostsController::UsageInfo::Info() const {
  const BoostTypeInfo* info = nullptr;
  return owner_ && owner_->TryGet(type_, info) ? info : nullptr;
}

double BoostsController::UsageInfo::GetNextTime(Pledge pledge) const {
  double t = GetTime(pledge);
  const BoostTypeInfo* info = Info();
  // Only Ads waits for a cooldown. Use raises the count before this is read, so the wait after the
  // first view is entry 1: with {0, 60, 300} it is 60 seconds.
  if (info && pledge == Pledge::Ads) t += info->GetAdsCooldown(GetCount(Pledge::Ads));
  return t;
}

bool BoostsController::UsageInfo::IsActivatable(Pledge pledge) const {
  // Strictly later, so a pledge is not yet available at the exact moment its time is reached. A
  // pledge never used has time 0; a stored time in the future blocks any pledge.
  return GetNextTime(pledge) < SyncTime::SyncedTime();
}

bool BoostsController::UsageInfo::IsAnyActivatable(const std::vector<Pledge>& pledges) const {
  return std::any_of(pledges.begin(), pledges.end(), [this](Pledge p) { return IsActivatable(p); });
}

// Compares each pledge with the result of the last check, kept in wasActivatable_, and raises
// OnActivatable only on a change. The result is true when every pledge is available, which tells
// CheckActivatables that this type needs no timer.
bool BoostsController::UsageInfo::CheckActivatable() {
  bool all = true;
  for (Pledge pledge : Pledges::All) {
    const bool activatable = IsActivatable(pledge);
    all = all && activatable;
    if (activatable == (wasActivatable_.count(pledge) > 0)) continue;
    if (activatable)
      wasActivatable_.insert(pledge);
    else
      wasActivatable_.erase(pledge);
    // The set is updated before the event, so a listener that leads back here does not get the
    // same change twice.
    OnActivatable.Invoke(pledge, activatable);
  }
  return all;
}

void BoostsController::UsageInfo::Use(Pledge pledge, float culldownRatio) {
  // Widened before adding, so a count at INT_MAX stays there instead of overflowing.
  const int count = static_cast<int>(std::min<int64_t>(INT_MAX, int64_t{GetCount(pledge)} + 1));
  engine::PlayerPrefs::SetInt(GetCountId(pledge), count);
  double t = SyncTime::SyncedTime();
  const BoostTypeInfo* info = Info();
  // A shorter cooldown is stored as an earlier use. With a ratio of 0.5 and a 300 second cooldown
  // the time moves back 150 seconds, so GetNextTime lands 150 seconds from now. For Ads, `count`
  // is the new count, the same index GetNextTime will look up.
  if (std::fabs(culldownRatio - 1) > kRatioTolerance && info)
    t -= static_cast<float>((1 - culldownRatio) * static_cast<float>(info->GetAdsCooldown(count)));
  const int stored = WholeSeconds(t);
  engine::PlayerPrefs::SetInt(GetTimeId(pledge), stored);
  engine::Log::InfoFormat("{0} {1} {2}", Data::ToString(type_), count, stored);
}

void BoostsController::UsageInfo::SetUsageTime(Pledge pledge, int unixTime) {
  engine::PlayerPrefs::SetInt(GetTimeId(pledge), unixTime);
}

// Clears the times only. The counts stay, so the cooldown table goes on from where it was.
void BoostsController::UsageInfo::ResetUsageTime() {
  for (Pledge pledge : Pledges::All) engine::PlayerPrefs::DeleteKey(GetTimeId(pledge));
}

// --- Loading and look-ups

void BoostsController::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("boostTypes", boostTypes);
}

// Tables are rebuilt on every enabling. For duplicates the first entry wins, as emplace leaves an
// existing key alone.
void BoostsController::OnEnable() {
  typedBoostInfos.clear();
  for (const BoostTypeInfo& info : boostTypes)
    if (!typedBoostInfos.emplace(info.boostType, info).second)
      engine::Log::WarningFormat("[BoostsController] a second cooldown table for {0} is ignored",
                                 Data::ToString(info.boostType));

  namedBoosts.clear();
  for (Boost* boost : engine::Resources::LoadAll<Boost>(boostsPath))
    if (!namedBoosts.emplace(boost->name(), boost).second)
      engine::Log::WarningFormat("[BoostsController] a second boost named {0} is ignored", boost->name());

  // Replaces the UsageInfo objects, so pointers taken earlier and listeners added to them do not
  // outlive this call. The saved counts and times are unaffected.
  boostsUsage.clear();
  for (Data::BoostType type : Data::BoostTypes::All)
    boostsUsage[type] = std::make_unique<UsageInfo>(type, this);
}

std::vector<Boost*> BoostsController::All() const {
  std::vector<Boost*> out;
  for (const auto& [name, boost] : namedBoosts)
    if (boost) out.push_back(boost.get());
  return out;
}

bool BoostsController::TryGet(const std::string& name, Boost*& boost) const {
  const auto it = namedBoosts.find(name);
  boost = it == namedBoosts.end() ? nullptr : it->second.get();
  return boost != nullptr;
}

bool BoostsController::TryGet(Data::BoostType type, UsageInfo*& usage) const {
  const auto it = boostsUsage.find(type);
  usage = it == boostsUsage.end() ? nullptr : it->second.get();
  return usage != nullptr;
}

// Looks up by the boost's type, so different boosts of one type get the same usage.
bool BoostsController::TryGet(const Boost* boost, UsageInfo*& usage) const {
  usage = nullptr;
  return boost && TryGet(boost->Type(), usage);
}

bool BoostsController::TryGet(Data::BoostType type, const BoostTypeInfo*& info) const {
  const auto it = typedBoostInfos.find(type);
  // Points into the table and holds only until the next OnEnable clears it.
  info = it == typedBoostInfos.end() ? nullptr : &it->second;
  return info != nullptr;
}

// --- Init and granting

void BoostsController::Init(Data::Progress* progress) {
  if (initialized_) return;
  initialized_ = true;
  if (progress)
    progress->OnTemporalBoostsChanged.AddListener(
        this, [this](const std::vector<Data::Progress::TemporalBoostInfo>& boosts) {
          OnTemporalBoostsChanged(boosts);
        });
  // The subscription reports later changes only; boosts that are already running get their timer
  // here.
  CheckTemporals();
  CheckActivatables();
  // Marked last, so code waiting for this flag, such as BoostDecorations::Ready, finds the first
  // checks done.
  Common::InitFramework::SetInitialized(this);
}

namespace {
BoostsController::DialogOpener& Opener() {
  // A local static is built on first use, so an opener can be registered whatever the order of
  // static initialization.
  static BoostsController::DialogOpener opener;
  return opener;
}
}  // namespace

void BoostsController::SetDialogOpener(DialogOpener opener) { Opener() = std::move(opener); }

// A null boost is passed on to the opener as it is; only the log line replaces it with a text.
void BoostsController::Interact(Boost* boost, Pledge preactivatedCause) {
  if (Opener()) {
    Opener()(boost, preactivatedCause);
    return;
  }
  // A program without the interface (a tool, a lower layer's test) only records the request.
  engine::Log::InfoFormat("[BoostsController] dialog asked for {0} ({1})",
                          boost ? boost->name() : std::string("no boost"), Pledges::Name(preactivatedCause));
}

bool BoostsController::Activate(Boost* boost, Pledge cause, bool redeemToken) {
  if (!boost) {
    engine::Log::ErrorFormat("{0} activation is not implemented", "No boost");
    return false;
  }
  // The grant comes first: a boost that cannot be granted counts no use and keeps the player's token.
  if (!Grant(boost)) return false;
  UsageInfo* usage = nullptr;
  // Recorded before CheckActivatables below, so that check already sees the new cooldown. The
  // ratio of 1 keeps the cooldown at full length.
  if (TryGet(boost, usage)) usage->Use(cause, 1);
  // With redeemToken false the token is left in the progress, although the use is still counted
  // under Token.
  if (cause == Pledge::Token && redeemToken)
    if (Data::Progress* progress = Data::Progress::Instance()) progress->RedeemBoostToken(boost->Type());
  OnBoosted.Invoke(boost);
  CheckActivatables();
  return true;
}

// Tries the kinds of boost one after another and returns true once one is handled. A false result
// makes Activate stop before it counts a use, redeems a token or raises OnBoosted, so each branch
// that gives nothing must return false.
bool BoostsController::Grant(Boost* boost) {
  Data::Progress* progress = Data::Progress::Instance();
  if (!progress || !progress->CurrentState()) {
    engine::Log::ErrorFormat("[BoostsController] {0} cannot be granted before the progress is loaded",
                             boost->name());
    return false;
  }
  // Tested first, so every boost derived from TemporalBoost ends here, whatever the later branches
  // check.
  if (auto* temporal = dynamic_cast<TemporalBoost*>(boost)) {
    progress->AddBoost(temporal);
    return true;
  }
  if (auto* soft = dynamic_cast<MoneySoft*>(boost)) {
    const double amount = soft->MoneySoftAmount();
    progress->AddMoney(Common::Currency::Soft, amount);
    ShowReward(Pledge::Soft, amount, true);
    return true;
  }
  if (auto* hard = dynamic_cast<MoneyHard*>(boost)) {
    progress->AddMoney(Common::Currency::Hard, hard->Amount());
    Common::GameAnalyticsLocator::Get()->LogHardEarning(boost->name(),
                                                        Common::IGameAnalytics::Whole(hard->Amount()));
    ShowReward(Pledge::Hard, hard->Amount(), true);
    return true;
  }
  if (auto* token = dynamic_cast<BoostToken*>(boost)) {
    const std::optional<Data::BoostType> type = token->TokenType();
    if (!type) {
      engine::Log::ErrorFormat("[BoostsController] token {0} refers to no boost; nothing is given",
                               boost->name());
      return false;
    }
    progress->AddBoostTokens(*type, token->TokensCount());
    return true;
  }
  if (auto* building = dynamic_cast<Building*>(boost)) {
    const Data::Buildings::BuildingInfo* info = building->CurrentBuildingInfo();
    if (!info) {
      engine::Log::ErrorFormat("[BoostsController] building boost {0} has no building to give",
                               boost->name());
      return false;
    }
    progress->AddVacantBuilding(info->Name());
    // Called after the name has been handed over, since `info` was read from the building choice
    // before the shuffle.
    building->Shuffle();
    return true;
  }
  if (auto* decoration = dynamic_cast<Decoration*>(boost)) {
    // Index and target are copied out before Shuffle, so the reward matches the choice that was on
    // offer.
    const int index = decoration->ChosenDecorIndex();
    const std::string target = decoration->ChosenBuilding();
    if (target.empty()) {
      // The not-available toast shows here once the messages exist.
      engine::Log::WarningFormat("[BoostsController] decoration boost {0} has nothing to give",
                                 boost->name());
      // Shuffled on failure as well, so the boost is not left holding the choice that gave
      // nothing.
      decoration->Shuffle();
      return false;
    }
    progress->OwnDecor(target, index);
    ShowReward(Pledge::Star, 1, false);
    decoration->Shuffle();
    return true;
  }
  if (auto* upgrade = dynamic_cast<Upgrade*>(boost)) {
    // Both cases add to the current level, so a boost with UpgradesCount 3 takes level 5 to 8.
    // Other values drop out of the switch to the error below.
    switch (upgrade->UpgradeType()) {
      case Common::UpgradeType::ActiveIncome:
        progress->SetMoneySoftIncrementLevel(progress->MoneySoftIncrementLevel() + upgrade->UpgradesCount());
        return true;
      case Common::UpgradeType::BankTime:
        progress->SetBankTimeLevel(progress->BankTimeLevel() + upgrade->UpgradesCount());
        return true;
    }
    engine::Log::ErrorFormat("Upgrade type {0} is not implemented",
                             Common::UpgradeTypes::Name(upgrade->UpgradeType()));
    return false;
  }
  // The wheel grants the prize it lands on, through its dialog.
  if (dynamic_cast<Roulette*>(boost)) return true;
  engine::Log::ErrorFormat("{0} activation is not implemented", boost->name());
  return false;
}

void BoostsController::ShowReward(Pledge pledge, double amount, bool big) {
  // The reward swarm flies the icons here once it exists.
  engine::Log::InfoFormat("[BoostsController] reward {0} {1}{2}", Pledges::Name(pledge), amount,
                          big ? " big" : "");
}

// --- Re-checks

void BoostsController::CheckActivatables() {
  // Drops the pending timer first, so calls from Init, Activate and the timer itself never leave
  // more than one waiting.
  CancelInvoke(kCheckActivatablesKey);
  const double now = SyncTime::SyncedTime();
  double next = std::numeric_limits<double>::max();
  for (const auto& [type, usage] : boostsUsage) {
    if (usage->CheckActivatable()) continue;
    for (Pledge pledge : Pledges::All) {
      const double t = usage->GetNextTime(pledge);
      // Pledges whose time has passed need no wake-up; of the rest the nearest moment wins. With
      // now at 1000 and cooldowns ending at 1300 and 1600, next is 1300, and the check made then
      // finds 1600.
      if (t > now) next = std::min(next, t);
    }
  }
  // When nothing lies ahead, next keeps its starting value, which is above kNoTime, and no timer
  // is set.
  if (next < kNoTime) Invoke(kCheckActivatablesKey, Delay(next, now), [this] { CheckActivatables(); });
}

void BoostsController::OnTemporalBoostsChanged(const std::vector<Data::Progress::TemporalBoostInfo>& boosts) {
  CancelInvoke(kCheckTemporalsKey);
  // An empty list leaves infinity here, so the old timer is cancelled and none replaces it.
  double earliest = std::numeric_limits<double>::infinity();
  for (const auto& info : boosts) earliest = std::min(earliest, info.expireTime);
  if (earliest < kNoTime)
    Invoke(kCheckTemporalsKey, Delay(earliest, SyncTime::SyncedTime()), [this] { CheckTemporals(); });
}

// Reads the running boosts and passes them on to set the next timer. Before the progress exists
// and is initialized it does nothing; Init and the resume handlers below call it too.
void BoostsController::CheckTemporals() {
  Data::Progress* progress = Data::Progress::IsInstanced() ? Data::Progress::Instance() : nullptr;
  if (progress && Common::InitFramework::IsInitialized(progress))
    OnTemporalBoostsChanged(progress->TemporalBoosts());
}

void BoostsController::OnApplicationPause(bool paused) {
  // The wait was worked out before the pause, so on return it is measured again from the synced
  // time.
  if (!paused) CheckTemporals();
}

void BoostsController::OnApplicationFocus(bool focused) {
  if (focused) CheckTemporals();
}

}  // namespace Gameplay
