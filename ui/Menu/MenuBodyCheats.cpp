/*
 * Carries out the developer actions that the menu's buttons call by name. Register ties each name
 * to a method, and the methods then act directly on the progress, on controllers and on other
 * scene objects. Controllers that may be absent are looked up through Existing, and most actions
 * that need one report its absence through Missing and change nothing. The song label is the
 * body's own view state, refreshed when the body is enabled and after a song is switched here.
 */
#include "ui/Menu/MenuBodyCheats.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "data/Buildings.h"
#include "data/Progress.h"
#include "data/SyncTime.h"
#include "engine/core/TypeInfo.h"
#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/ui/UIEvent.h"
#include "foundation/CurrencyExtensions.h"
#include "foundation/RectTransformNotchAdapter.h"
#include "foundation/SmallExtensions.h"
#include "gameplay/BoostsController.h"
#include "gameplay/GameplayController.h"
#include "gameplay/IncomeController.h"
#include "gameplay/MusicController.h"
#include "gameplay/ShopController.h"
#include "gameplay/Swarm.h"
#include "gameplay/Vibrator.h"
#include "ui/Modals/BonusModal.h"

namespace UI::Menu {

namespace {

constexpr double kForeverSeconds = 2592001;  // promotions this long or longer show as forever
constexpr int64_t kVibrationMs = 100;

// Asks whether the object exists before touching Instance, so a scene without it yields null for
// the caller to handle.
template <class T> T* Existing() { return T::IsInstanced() ? T::Instance() : nullptr; }

// Returns void, which lets an action log the problem and leave in one `return Missing(...)`
// statement.
void Missing(const char* action, const char* what) {
  engine::Log::WarningFormat("Cheats: {0} needs the {1}, which is not in the scene", action, what);
}

// Belongs to the progress asset, which outlives the game scene that the restart reloads.
engine::Task<> DeleteLocalAndRestart(Data::Progress* progress) {
  // The steps depend on their order: the local progress is gone before the preferences are
  // cleared, and the cleared preferences are saved before the stores restart. The keys from
  // KeptOnReset survive.
  co_await progress->Delete(Data::Progress::StateSource::Local);
  engine::PlayerPrefs::DeleteAllExcept(engine::PlayerPrefs::KeptOnReset());
  engine::PlayerPrefs::Save();
  co_await progress->RestartStores();
}

}  // namespace

void MenuBodyCheats::Register() {
  engine::RegisterType<MenuBodyCheats>();
  using Argument = engine::UICallArgument;
  // The action is a plain function pointer, so the lambdas below cannot capture anything; the body
  // arrives as their first parameter.
  auto add = [](const char* name, void (*action)(MenuBodyCheats&, const Argument&)) {
    engine::UICalls::Register<MenuBodyCheats>(name, action);
  };
  // The step count comes from the button's integer argument; Vibrate below takes its power from
  // the float argument in the same way.
  add("AddSteps", [](MenuBodyCheats& b, const Argument& a) { b.AddSteps(a.intValue); });
  add("GetOfflineIncome", [](MenuBodyCheats& b, const Argument&) { b.GetOfflineIncome(); });
  add("AddMoneySoft", [](MenuBodyCheats& b, const Argument&) { b.AddMoneySoft(); });
  add("AddMoneyHard", [](MenuBodyCheats& b, const Argument&) { b.AddMoneyHard(); });
  add("SubMoneySoft", [](MenuBodyCheats& b, const Argument&) { b.SubMoneySoft(); });
  add("SubMoneyHard", [](MenuBodyCheats& b, const Argument&) { b.SubMoneyHard(); });
  add("OwnAllBuildings", [](MenuBodyCheats& b, const Argument&) { b.OwnAllBuildings(); });
  add("ResetBoostsAdsCooldown", [](MenuBodyCheats& b, const Argument&) { b.ResetBoostsAdsCooldown(); });
  add("RemoveTemporalBoosts", [](MenuBodyCheats& b, const Argument&) { b.RemoveTemporalBoosts(); });
  add("DeleteProgressLocal", [](MenuBodyCheats& b, const Argument&) { b.DeleteProgressLocal(); });
  add("DeleteProgressRemote", [](MenuBodyCheats& b, const Argument&) { b.DeleteProgressRemote(); });
  add("ResetHeaderBar", [](MenuBodyCheats& b, const Argument&) { b.ResetHeaderBar(); });
  add("ShowRateUs", [](MenuBodyCheats& b, const Argument&) { b.ShowRateUs(); });
  add("AlmostFinalizeShopPromos", [](MenuBodyCheats& b, const Argument&) { b.AlmostFinalizeShopPromos(); });
  add("Vibrate", [](MenuBodyCheats& b, const Argument& a) { b.Vibrate(a.floatValue); });
  add("PrevSong", [](MenuBodyCheats& b, const Argument&) { b.PrevSong(); });
  add("NextSong", [](MenuBodyCheats& b, const Argument&) { b.NextSong(); });
  add("ResetDailyBoostTime", [](MenuBodyCheats& b, const Argument&) { b.ResetDailyBoostTime(); });
}

void MenuBodyCheats::Fields(engine::FieldVisitor& v) {
  MenuBody::Fields(v);
  v("activeSongText", activeSongText_);
}

void MenuBodyCheats::OnEnable() {
  // The base call makes this the menu's active body; without it the panel would keep the settings
  // of the previous one.
  MenuBody::OnEnable();
  UpdateView();
}

// Gives an empty name when there is no gameplay controller.
std::string MenuBodyCheats::BuildingName() const {
  Gameplay::GameplayController* gameplay = Existing<Gameplay::GameplayController>();
  return gameplay ? gameplay->CurrentBuildingName() : std::string();
}

// The pointer leads into the shared balance and is not the caller's to delete. It is null when no
// balance is instanced.
const Data::Balance::BuildingBalance* MenuBodyCheats::BuildingBalance() const {
  Data::Balance* balance = Data::Balance::IsInstanced() ? Data::Balance::Instance() : nullptr;
  return balance ? &(*balance)[BuildingName()] : nullptr;
}

void MenuBodyCheats::UpdateView() {
  if (!activeSongText_) return;
  Gameplay::MusicController* music = Existing<Gameplay::MusicController>();
  engine::AudioClip* track = music ? music->ActiveTrack() : nullptr;
  // With no music controller or no active track the label is emptied, so an old title does not
  // linger.
  activeSongText_->SetText(track ? track->name() : std::string());
}

void MenuBodyCheats::AddSteps(int count) {
  if (count <= 0) {
    engine::Log::WarningFormat("Cheats: AddSteps needs a step count above 0, not {0}", count);
    return;
  }
  Gameplay::GameplayController* gameplay = Existing<Gameplay::GameplayController>();
  Gameplay::Building* building = gameplay ? gameplay->CurrentBuilding() : nullptr;
  // Covers both cases: no gameplay controller, and a controller with no current building.
  if (!building) return Missing("AddSteps", "building in view");
  building->AddSteps(count, true, true);
}

void MenuBodyCheats::GetOfflineIncome() {
  Gameplay::IncomeController* income = Existing<Gameplay::IncomeController>();
  if (!income) return Missing("GetOfflineIncome", "income controller");
  Gameplay::IncomeController::OfflineIncomeInfo info;
  // The amount below is computed from this duration, so it has to be set first for the two to
  // agree.
  info.Duration = income->FullOfflineTime();
  info.Amount = income->GetIncomeForDuration(info.Duration, Gameplay::Rate::Offline);
  info.IsVerified = true;
  info.CalculationTime = 0;
  income->OfferOfflineIncome(info);
}

// Multiplies the balance by ten and, when a swarm exists, shows the gain as a flight of currency.
void MenuBodyCheats::AddMoney(Common::Currency currency) {
  Data::Progress* progress = Data::Progress::Instance();
  const double money = progress->GetMoney(currency);
  // Zero times ten would stay zero, so the result is at least 1: 0 becomes 1, and 5 becomes 50.
  const double next = std::max(1.0, money * 10);
  const bool soft = currency == Common::Currency::Soft;
  // The stores write soft money as a double and hard money as a whole number the dialogs read as int.
  if (soft ? !std::isfinite(next) : !(next <= INT_MAX)) {
    engine::Log::WarningFormat("Cheats: {0} money {1} times 10 is out of range; it stays as it is",
                               soft ? "soft" : "hard", money);
    return;
  }
  progress->SetMoney(currency, next);
  Gameplay::Swarm* swarm = Existing<Gameplay::Swarm>();
  // The flight is only a display: the money is already set, so a missing swarm needs no warning.
  if (!swarm) return;
  Gameplay::Swarm::Description flight;
  // A tenfold rise adds nine times the old balance: from 5 to 50 is 45.
  flight.amount = money * 9;
  swarm->Spawn(Common::CurrencyExtensions::ToPledge(currency), flight);
}

// The counterpart of AddMoney: 50 goes back to 5. Dividing cannot overflow, so no range check is
// needed.
void MenuBodyCheats::SubMoney(Common::Currency currency) {
  Data::Progress* progress = Data::Progress::Instance();
  progress->SetMoney(currency, progress->GetMoney(currency) / 10);
}

void MenuBodyCheats::OwnAllBuildings() {
  Data::Progress* progress = Data::Progress::Instance();
  // The missing names are gathered before anything is bought, so the ownership test is not
  // affected by purchases made along the way. Buildings already owned are left alone.
  std::vector<std::string> names;
  for (const Data::Buildings::BuildingInfo* info : Data::Buildings::Instance()->All())
    if (info && !progress->IsBuildingOwned(info->Name())) names.push_back(info->Name());
  // The buildings are gained in random order, not in the order of the list.
  Common::ExtensionsList::Shuffle(names);
  for (const std::string& name : names) progress->OwnBuilding(name);
}

void MenuBodyCheats::ResetBoostsAdsCooldown() {
  Gameplay::BoostsController* boosts = Existing<Gameplay::BoostsController>();
  if (!boosts) return Missing("ResetBoostsAdsCooldown", "boosts controller");
  for (Data::Boosts::Boost* boost : boosts->All()) {
    Gameplay::BoostsController::UsageInfo* usage = nullptr;
    // Boosts without usage information are passed over, as there is no usage time to reset.
    if (boosts->TryGet(boost, usage) && usage) usage->ResetUsageTime();
  }
}

void MenuBodyCheats::RemoveTemporalBoosts() { Data::Progress::Instance()->RemoveBoosts(); }

// Hands back the free function's task and is not a coroutine itself, so nothing in the running
// task refers to this body, which goes away with the reloaded scene.
engine::Task<> MenuBodyCheats::DeleteProgressLocal() {
  return DeleteLocalAndRestart(Data::Progress::Instance());
}

// Unlike the local deletion, this neither clears the preferences nor restarts the stores.
void MenuBodyCheats::DeleteProgressRemote() {
  Data::Progress::Instance()->Delete(Data::Progress::StateSource::Remote);
}

void MenuBodyCheats::ResetHeaderBar() {
  for (auto* adapter : engine::FindObjectsOfType<Common::UI::RectTransformNotchAdapter>(true))
    adapter->ResetPosition();
}

void MenuBodyCheats::ShowRateUs() {
  auto& rateUs = Modals::BonusHooks::Get().rateUs;
  // The modal is reached through a hook that may be empty; in that case its name is reported and
  // nothing opens.
  if (!rateUs) return Modals::BonusHooks::NotBuilt("RateUsModal");
  rateUs(true);
}

void MenuBodyCheats::AlmostFinalizeShopPromos() {
  // Read once, so all promotions are measured against the same moment.
  const double now = Data::SyncTime::SyncedTime();
  for (Gameplay::ShopController::ProductEntity& product :
       Gameplay::ShopController::Instance()->ProductEntities())
    if (product.PromoDuration() < kForeverSeconds)
      product.SetPromoStartTime(now - product.PromoDuration() + 60);
}

void MenuBodyCheats::Vibrate(float power) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(power >= 0 && power <= 1)) {
    engine::Log::WarningFormat("Cheats: Vibrate needs a power within 0..1, not {0}", power);
    return;
  }
  Gameplay::Vibrator::Vibrate(kVibrationMs, power);
}

void MenuBodyCheats::PrevSong() {
  Gameplay::MusicController* music = Existing<Gameplay::MusicController>();
  if (!music) return Missing("PrevSong", "music controller");
  music->PlayPrevious();
  // The label does not follow the player by itself, so it is refreshed after the switch; NextSong
  // does the same.
  UpdateView();
}

void MenuBodyCheats::NextSong() {
  Gameplay::MusicController* music = Existing<Gameplay::MusicController>();
  if (!music) return Missing("NextSong", "music controller");
  music->PlayNext();
  UpdateView();
}

void MenuBodyCheats::ResetDailyBoostTime() { Data::Progress::Instance()->SetDailyBoostNextTime(-1); }

}  // namespace UI::Menu
