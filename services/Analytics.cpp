/*
 * Turns game events and a sampling loop into analytics events and user properties, keeping its
 * counters in player preferences so that they carry on across runs. Start launches Open, which
 * waits for an initialized game, subscribes, reports the session and the tutorial, and then starts
 * Sample. Update calls SubscribeScene again when the gameplay object changes, and the stored
 * handles prevent double listening. The static loggers need no instance; they meet the component
 * through OnEventLogged, to which SubscribeGame attaches a listener. Values that might not be
 * finite pass through Finite before they are sent.
 */
#include "services/Analytics.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "data/Balance.h"
#include "data/QuestStatus.h"
#include "data/SyncTime.h"
#include "data/UserController.h"
#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "foundation/Extensions.h"
#include "foundation/IGameAnalytics.h"
#include "foundation/InitFramework.h"
#include "foundation/KelvorinLocator.h"
#include "gameplay/AudioController.h"
#include "gameplay/Building.h"
#include "gameplay/DeviceAudio.h"
#include "gameplay/GameplayController.h"
#include "gameplay/IncomeController.h"
#include "gameplay/LevelController.h"
#include "gameplay/Vibrator.h"
#include "platform/ProductAnalyticsClient.h"
#include "quests/Entities/QuestsCount.h"
#include "quests/Quest.h"
#include "quests/QuestsController.h"
#include "quests/Tutorial.h"
#include "services/AmplitudeAnalytics.h"
#include "services/FrameRateStatistics.h"
#include "services/NotificationsController.h"
#include "ui/Menu/Menu.h"
#include "ui/Offers/GameplayOfferButton.h"
#include "ui/UIController.h"

namespace Gameplay {

namespace {
// An increment that cannot wrap a damaged or huge stored count into a negative one.
int Incremented(const std::string& key) {
  // The limit is tested before adding, since signed overflow is undefined. A stored -7 gives 1,
  // because the present event counts; 4 gives 5; the largest int stays as it is.
  const int now = engine::PlayerPrefs::GetInt(key, 0);
  return now < 0 ? 1 : now == INT32_MAX ? now : now + 1;
}

// Whole seconds as the int preferences keep them: cut toward zero, within int, 0 for NaN.
int WholeSeconds(double seconds) { return Common::IGameAnalytics::Whole(seconds); }

// Looked up at each use, so no pointer to the plugin is kept in the component between calls.
Kelvorin::IKelvorin* Kit() { return Kelvorin::KelvorinLocator::getPlugin(); }

// The product-analytics client when it runs; properties "straight to the client" skip it otherwise.
Platform::ProductAnalyticsClient* ProductClient() {
  // Callers must test for null before each use. A null skips only the report: counters kept in
  // preferences are still written by the callers.
  Platform::ProductAnalyticsClient& client = Platform::ProductAnalyticsClient::Instance();
  return client.IsStarted() ? &client : nullptr;
}

// Any source other than Remote is reported as "Local".
const char* SourceName(Data::Progress::StateSource source) {
  return source == Data::Progress::StateSource::Remote ? "Remote" : "Local";
}

// These words become part of the preference keys for the stored maxima, so changing them would
// orphan the values players already have.
const char* CurrencyName(Common::Currency currency) {
  return currency == Common::Currency::Hard ? "Hard" : "Soft";
}

// Gives "MoneySoftMax" or "MoneyHardMax"; reading and writing the maximum both go through here so
// that the keys agree.
std::string MoneyMaxKey(Common::Currency currency) {
  return std::string("Money") + CurrencyName(currency) + "Max";
}

// Adapter that lets code knowing only the interface reach the static functions of Analytics. It
// holds no state of its own, so one object serves the whole game.
class Door final : public Common::IGameAnalytics {
 public:
  void LogHardEarning(const std::string& item, int amount) override {
    Analytics::LogHardEarning(item, amount);
  }
  void LogHardSpend(const std::string& place, const std::string& item, int price) override {
    Analytics::LogHardSpend(place, item, price);
  }
  void LogIAP(const Kelvorin::PurchasedProduct& product, bool isRestoration,
              std::optional<Kelvorin::PurchaseFailureReason> failure) override {
    Analytics::LogIAP(product, isRestoration, failure);
  }
  int AdRewardedCount() const override { return Analytics::AdRewardedCount(); }
};
}  // namespace

void Analytics::RegisterDoor() {
  // A function-local static lives until the program exits, so the registered pointer stays valid,
  // and a repeated call registers the same object again.
  static Door door;
  Common::GameAnalyticsLocator::Register(&door);
}

int Analytics::IncPreference(const std::string& key) {
  // The new count is stored before it is returned, so a caller that sends the result reports what
  // the preferences hold.
  const int count = Incremented(key);
  engine::PlayerPrefs::SetInt(key, count);
  return count;
}

int Analytics::AddPreference(const std::string& key, int amount) {
  // The sum is made in 64 bits so that it cannot overflow before the cap is applied: 2147483000
  // stored plus 1000 gives 2147483647. A negative amount adds nothing, and a negative stored value
  // counts as 0.
  const int64_t now = std::max(0, engine::PlayerPrefs::GetInt(key, 0));
  const int sum = static_cast<int>(std::min<int64_t>(INT32_MAX, now + std::max(0, amount)));
  engine::PlayerPrefs::SetInt(key, sum);
  return sum;
}

int Analytics::IncStatistic(const std::string& name) { return IncPreference("Stat_" + name); }

int Analytics::ResetStatistic(const std::string& name) {
  // A deleted key reads as 0 by default, so the next IncStatistic gives 1. The returned 0 lets the
  // caller put the reset straight into a property list.
  engine::PlayerPrefs::DeleteKey("Stat_" + name);
  return 0;
}

void Analytics::LogHardEarning(const std::string&, int amount) {
  const int total = AddPreference("hard_earned_total", amount);
  Kit()->SetUserProperty("hard_earned_total", total);
}

void Analytics::LogHardSpend(const std::string& place, const std::string& item, int price) {
  Kelvorin::IKelvorin* kit = Kit();
  // Each place has its own counter of purchases, while the total adds up prices. With 100 already
  // spent, a price of 30 in "shop" raises hard_spend_shop by one and makes hard_spend_total 130.
  // The event carries the price as given, even a negative one that the total ignores.
  const std::string placeKey = "hard_spend_" + place;
  kit->SetUserProperty(placeKey, IncPreference(placeKey));
  kit->SetUserProperty("hard_spend_total", AddPreference("hard_spend_total", price));
  kit->SendEvent("hard_spend", {{"place", place}, {"item", item}, {"price", price}}, {});
}

Common::EventOf<Analytics>& Analytics::OnEventLogged() {
  // Created on first use, so the static loggers can raise it before the component has started;
  // with no listeners yet, nothing is reset.
  static Common::EventOf<Analytics> event;
  return event;
}

void Analytics::LogAdsRequested(const std::string& place) {
  // The whole parameter set is replaced, so nothing from the previously requested spot remains in
  // it.
  Kelvorin::AmplitudeAnalytics::impressionEventDataParameters() =
      Kelvorin::AnalyticsParameters{{"place", place}};
}

void Analytics::IncAdsFor(const std::string& place) {
  const std::string key = place + "_ads";
  Kelvorin::KelvorinLocator::getPlugin()->SetUserProperty(key, IncPreference(key));
}

void Analytics::LogAdsRewardedSuccess() {
  // The count is stored before the event is raised, so a listener that reads AdRewardedCount
  // already sees the new value.
  const int count = IncPreference(keyAdRewardedCount);
  Kelvorin::KelvorinLocator::getPlugin()->SetUserProperty("ad_rewarded_count", count);
  OnEventLogged().Invoke();
}

int Analytics::AdRewardedCount() { return engine::PlayerPrefs::GetInt(keyAdRewardedCount, 0); }

int Analytics::IAPsCount() { return engine::PlayerPrefs::GetInt(keyIAPsCount, 0); }

void Analytics::SetIAPsCount(int count) {
  // The count is stored as given, without a clamp; LogIAP gets its capped value from Incremented
  // before calling.
  engine::PlayerPrefs::SetInt(keyIAPsCount, count);
  Kelvorin::KelvorinLocator::getPlugin()->SetUserProperty("iaps_count", count);
}

void Analytics::LogIAP(const Kelvorin::PurchasedProduct& product, bool isRestoration,
                       std::optional<Kelvorin::PurchaseFailureReason> failure) {
  Kelvorin::IKelvorin* kit = Kelvorin::KelvorinLocator::getPlugin();
  // A failure sends its cause and leaves the purchase count alone. A success raises the count
  // whether it is new or restored, but only a new purchase goes to ImpressionLevelTrackPurchase,
  // so restoring does not track it there a second time.
  if (failure) {
    kit->SendEvent("IAP_failed", {{"cause", Kelvorin::Name(*failure)}, {"restore", isRestoration}}, {});
  } else {
    if (isRestoration) {
      kit->SendEventPurchaseRestored(product);
    } else {
      kit->ImpressionLevelTrackPurchase(product);
      kit->SendEventPurchaseReceived(product);
    }
    SetIAPsCount(Incremented(keyIAPsCount));
  }
  OnEventLogged().Invoke();
}

int Analytics::SessionsCount() { return engine::PlayerPrefs::GetInt(keySessionsCount, 0); }
int Analytics::InstallTime() { return engine::PlayerPrefs::GetInt(keyInstallTime, 0); }

// ---- The component

void Analytics::Start() {
  // A reloaded game scene's copy is a duplicate on its way out: the run keeps one routine.
  if (Instance() != this) return;
  StartCoroutine(Open());
}

engine::Routine Analytics::Open() {
  co_await engine::WaitUntil{[] { return GameplayController::IsInstanced(); }};
  // Being instanced is not enough, because the handlers need an initialized game. The instance is
  // looked up again at each poll, since the object may be gone or replaced since the first wait
  // ended.
  co_await engine::WaitUntil{[] {
    GameplayController* gameplay =
        GameplayController::IsInstanced() ? GameplayController::Instance() : nullptr;
    return gameplay && Common::InitFramework::IsInitialized(gameplay);
  }};
  // The order matters. CheckSession raises OnEventLogged, so the listener added by SubscribeGame
  // must already be in place to hear it. SubscribeScene runs while opened_ is still false and so
  // leaves the tutorial to CheckTutorial, which must also report one that has already finished.
  SubscribeGame();
  SubscribeScene();
  CheckSession();
  CheckTutorial();
  Kit()->SetUserProperty("install_source", Kit()->GetReferrer());
  frameRateStatistics_ = FrameRateStatistics::Instance();
  // The offer buttons share one static event: heard once for the run, whatever scene the button is in.
  UI::GameplayOfferButton::OnClicked().AddListener(this, [this](UI::GameplayOfferButton* button) {
    Gameplay::ShopController::ProductEntity* product = button ? button->Product() : nullptr;
    OnGameplayInnapOfferClicked(product ? product->Id() : std::string());
  });
  if (Data::UserController* users = Data::UserController::Instance())
    users->OnUserInfoAvailabled.AddListener(this, [](std::shared_ptr<Data::IUserInfo> info) {
      // The property is sent only when there is both a user record and an id in it, so an absent
      // id never overwrites an earlier one.
      if (!info) return;
      if (const std::optional<std::string> id = info->Id()) Kit()->SetUserProperty("server_user_id", *id);
    });
  if (Data::Progress* progress = Data::Progress::Instance())
    Common::ExtensionsEvent::AddListener(
        progress->OnStatesChanged, this,
        [this](const std::vector<Data::Progress::IState*>& states) { OnProgressStatesChanged(states); },
        progress->States());
  // Set only after the subscriptions are made, so that Update cannot call SubscribeScene while the
  // opening is still under way.
  opened_ = true;
  StartCoroutine(Sample());
}

void Analytics::SubscribeGame() {
  OnEventLogged().AddListener(this, [] { ResetEventBasedProperties(); });
  Data::Progress* progress = Data::Progress::Instance();
  if (!progress) return;
  progress->OnElementStepChanged.AddListener(
      this, [this](const std::string& building, Data::Element* element, int step) {
        OnElementStepChanged(building, element, step);
      });
  progress->OnMoneySoftIncrementLevelChanged.AddListener(this,
                                                         [this](int level) { OnUpgraded("tap", level); });
  progress->OnBankTimeLevelChanged.AddListener(this, [this](int level) { OnUpgraded("bank", level); });
  progress->OnOwnedBuildingsChanged.AddListener(
      this, [this](const std::vector<std::string>& names) { OnOwnedBuildingsChanged(names); });
}

void Analytics::Update() {
  // A reload of the game scene brings new scene services: hear them once it is ready.
  if (!opened_ || !GameplayController::IsInstanced()) return;
  // The handle differs only after the gameplay object was replaced, so on most frames this ends at
  // the comparison. A new object that is not yet initialized is tried again on the next frame.
  GameplayController* gameplay = GameplayController::Instance();
  if (gameplay && gameplay->handle() != heardGameplay_ && Common::InitFramework::IsInitialized(gameplay))
    SubscribeScene();
}

void Analytics::SubscribeScene() {
  // Recording the handle tells Update that this gameplay object has been dealt with; without it
  // the scene would be processed on every frame.
  if (GameplayController::IsInstanced()) heardGameplay_ = GameplayController::Instance()->handle();
  // Each service once: one still heard (it survived the reload) is not subscribed again.
  auto fresh = [](engine::ObjectHandle& heard, const engine::Object* now) {
    // A true answer also records the handle, so ask once per service and subscribe at once: a
    // second call for the same live object says false.
    if (!now || (heard == now->handle() && engine::Object::IsAlive(heard))) return false;
    heard = now->handle();
    return true;
  };
  if (IncomeController::IsInstanced()) {
    IncomeController* income = IncomeController::Instance();
    if (fresh(heardIncome_, income))
      income->OnIncrementIncome.AddListener(this, [this] { OnIncrementIncome(); });
  }
  if (Quests::QuestsController::IsInstanced()) {
    Quests::QuestsController* quests = Quests::QuestsController::Instance();
    if (fresh(heardQuests_, quests)) {
      quests->OnQuestStarted.AddListener(
          this, [this](Quests::QuestsController::QuestPtr q) { LogQuestProgress(q); });
      quests->OnQuestComplete.AddListener(
          this, [this](Quests::QuestsController::QuestPtr q) { LogQuestComplete(q); });
      // The quests that started before we listened (restored ones run from the start-up on).
      for (const auto& quest : quests->ActiveQuests()) LogQuestProgress(quest);
    }
  }
  if (LevelController::IsInstanced()) {
    LevelController* level = LevelController::Instance();
    if (fresh(heardLevel_, level))
      level->OnLevelChanged.AddListener(this, [](int n) { Kit()->SetUserProperty("levels_count", n); });
  }
  // A reloaded scene's tutorial: its last scenario's end is heard again (the first one is checked at
  // the opening).
  if (opened_ && Quests::Tutorial::IsInstanced()) {
    Quests::Tutorial* tutorial = Quests::Tutorial::Instance();
    Quests::Tutorial::Scenario* last = tutorial->LastScenario();
    // The handle test stands first, so the tutorial is marked as heard even when it has no last
    // scenario or that scenario has already ended.
    if (fresh(heardTutorial_, tutorial) && last && !last->IsFinalized())
      last->OnFinalized.AddListener(this, [] { Kit()->SetUserProperty("tutorial_finished", true); });
  }
  if (UI::UIController::IsInstanced()) {
    UI::Menu::Menu* menu = UI::UIController::Instance()->menu();
    if (menu && fresh(heardMenu_, menu)) {
      menu->OnUIBusy.AddListener(this, [this](bool busy) { OnAnyHoldableButtonHolded(busy); });
      // The tab travels as a plain integer because the header does not include the menu's type.
      menu->OnTabSelected.AddListener(
          this, [this](UI::Menu::Menu::TabType tab) { OnTabSelected(static_cast<int32_t>(tab)); });
    }
  }
}

void Analytics::CheckSession() {
  // Counted before anything is sent, so the very first run is session 1, which is also how the
  // first run is recognized below.
  const int sessions = IncPreference(keySessionsCount);
  Kelvorin::IKelvorin* kit = Kit();
  kit->SetUserProperty("sessions_count", sessions);
  kit->SendEvent("app_start", {{"session", sessions}}, {});
  kit->SetUserNew(sessions == 1);
  if (sessions == 1) {
    // The install time is written in the first session alone; later durations are measured from
    // it.
    engine::PlayerPrefs::SetInt(keyInstallTime, WholeSeconds(Data::SyncTime::DeviceTime()));
    SetIAPsCount(0);
    // The largest int stands in until OnOwnedBuildingsChanged sends the real duration.
    kit->SetUserProperty("first_building_duration", INT32_MAX);
  }
  // Raised after the session count and the first-run values are stored, so listeners read finished
  // data.
  OnEventLogged().Invoke();
  engine::Log::InfoFormat("Session #{0}", sessions);
}

void Analytics::CheckTutorial() {
  Quests::Tutorial* tutorial = Quests::Tutorial::IsInstanced() ? Quests::Tutorial::Instance() : nullptr;
  // Recording the handle here keeps a later SubscribeScene from adding a second listener to the
  // same tutorial.
  if (tutorial) heardTutorial_ = tutorial->handle();
  Quests::Tutorial::Scenario* last = tutorial ? tutorial->LastScenario() : nullptr;
  // A tutorial finished in an earlier run has removed itself before we look: finished all the same.
  if ((last && last->IsFinalized()) || (!tutorial && Quests::Tutorial::IsLastScenarioFinishedStored())) {
    Kit()->SetUserProperty("tutorial_finished", true);
    return;
  }
  // Sent as false even when there is no scenario to listen to, so the property has a value from
  // the opening on; the listener turns it to true if the last scenario ends during this run.
  Kit()->SetUserProperty("tutorial_finished", false);
  if (last) last->OnFinalized.AddListener(this, [] { Kit()->SetUserProperty("tutorial_finished", true); });
}

Building* Analytics::GetBuilding(const std::string& name) {
  // Null is an ordinary result here, for instance while no gameplay object exists, and the callers
  // test for it.
  if (!GameplayController::IsInstanced()) return nullptr;
  GameplayController* gameplay = GameplayController::Instance();
  return gameplay ? gameplay->GetBuilding(name) : nullptr;
}

void Analytics::OnElementStepChanged(const std::string& buildingName, Data::Element* element, int step) {
  Building* building = GetBuilding(buildingName);
  // For an element with 4 steps, step 1 reports the start and step 4 the finish, while steps 2 and
  // 3 send no event and only raise the block counters at the end.
  ElementEvent kind = ElementEvent::None;
  if (step == 1)
    kind = ElementEvent::element_started;
  else if (building && element && step == building->GetStepsCount(element))
    kind = ElementEvent::element_finished;
  if (kind != ElementEvent::None) {
    Kelvorin::IKelvorin* kit = Kit();
    const char* name = kind == ElementEvent::element_started ? "element_started" : "element_finished";
    const std::string elementName = element ? element->name() : "";
    kit->SendEvent(name, {{"element", elementName}, {"building", buildingName}}, {});
    engine::Log::InfoFormat("{0} {1} {2}", name, elementName, buildingName);
    if (kind == ElementEvent::element_finished) {
      engine::Log::Info("FB&AF element complete");
      // The finish is also sent under a separate name to each of these two networks, on top of the
      // general event above.
      kit->SendEvent("fb_mobile_achievement_unlocked", Kelvorin::AnalyticsNetwork::Facebook);
      kit->SendEvent("el_complete", Kelvorin::AnalyticsNetwork::AppsFlyer);
    }
    // Looked at only after a start or a finish, so the steps in between cannot report a completed
    // building.
    if (building && building->Step() >= building->StepsCount()) {
      kit->SendEvent("building_complete", {{"building", buildingName}}, {});
      kit->SendEvent("fb_mobile_search", Kelvorin::AnalyticsNetwork::Facebook);
      kit->SendEvent("floor_complete", Kelvorin::AnalyticsNetwork::AppsFlyer);
      engine::Log::Info("building_complete " + buildingName);
    }
    OnEventLogged().Invoke();
  }
  // Reached on every step change, with or without an event. Both counters are raised and stored
  // while the list is being built, and their new values go out in one call.
  Kit()->SetUserProperties({{paramBuildCount, IncStatistic(paramBuildCount)},
                            {paramBuildCountSinceEvent, IncStatistic(paramBuildCountSinceEvent)}});
}

// The entity is part of the property name: "tap" at level 5 sends upgrade_tap_level = 5. The level
// comes from the event, while the two counters are kept in preferences across all upgrade kinds.
void Analytics::OnUpgraded(const std::string& entity, int level) {
  Kit()->SetUserProperties({{"upgrade_" + entity + "_level", level},
                            {paramUpgradesCount, IncStatistic(paramUpgradesCount)},
                            {paramUpgradesCountSinceEvent, IncStatistic(paramUpgradesCountSinceEvent)}});
}

void Analytics::ResetEventBasedProperties() {
  Kit()->SetUserProperties({{paramUpgradesCount, ResetStatistic(paramUpgradesCount)},
                            {paramUpgradesCountSinceEvent, ResetStatistic(paramUpgradesCountSinceEvent)}});
}

void Analytics::OnOwnedBuildingsChanged(const std::vector<std::string>& names) {
  // An emptied list names no newest building: nothing to report.
  if (names.empty()) return;
  // The last name in the list is taken as the newest building and the list's length as its order:
  // {"a", "b", "c"} reports "c" with order 3.
  const std::string& last = names.back();
  const int order = static_cast<int>(std::min<size_t>(names.size(), INT32_MAX));
  Kit()->SendEvent("building_started", {{"building", last}, {"order", order}}, {});
  // A second building marks the end of the first one, timed from the install: device time 5000 and
  // install time 3200 give 1800 seconds. The subtraction is done in double, so it cannot overflow
  // an int.
  if (names.size() == 2)
    Kit()->SetUserProperty("first_building_duration",
                           WholeSeconds(Data::SyncTime::DeviceTime() - static_cast<double>(InstallTime())));
  engine::Log::Info("building_started " + last);
}

void Analytics::OnProgressStatesChanged(const std::vector<Data::Progress::IState*>& states) {
  const int count = static_cast<int>(std::min<size_t>(states.size(), INT32_MAX));
  // Only a change in the number of sources is reported. Going from 1 to 2 sends the conflict, from
  // 2 back to 1 the resolution with the source that remains, and from 0 to 1 nothing. The count
  // must be remembered on every path, or the next change would be judged against an old number.
  if (count > 1 && count > progressStateSourcesCount) {
    Kit()->SendEvent("progress_conflict", {}, {Kelvorin::AnalyticsNetwork::Amplitude});
    progressStateSourcesCount = count;
    return;
  }
  if (count == 1 && count < progressStateSourcesCount && states.front())
    Kit()->SendEvent("progress_resolved", {{"source", SourceName(states.front()->Source())}}, {});
  progressStateSourcesCount = count;
}

void Analytics::OnIncrementIncome() {
  // No preference is kept for these taps, so those made while the client is not running are not
  // counted.
  if (Platform::ProductAnalyticsClient* client = ProductClient())
    client->AddUserProperty("taps_for_income_count", 1);
}

void Analytics::LogQuestProgress(const std::shared_ptr<Quests::Quest>& quest) {
  // Only quests whose entity is a QuestsCount are followed. The cast of a null entity gives null,
  // so a quest without an entity is left out as well.
  if (!quest || !dynamic_cast<Quests::Entities::QuestsCount*>(quest->Entity())) return;
  // An unknown id gets an empty entry here, whose weak pointer locks to null and so leads on to a
  // first subscription.
  QuestListener& listener = eventQuests_[quest->Id()];
  std::shared_ptr<Quests::Quest> heard = listener.quest.lock();
  // One value listener per event quest: the same quest started again keeps the one it has; a new run of
  // the quest moves the listener over.
  if (heard == quest) return;
  if (heard) heard->OnChanged.RemoveListener(listener.id);
  // The listener is held by the quest's own event, so capturing a shared pointer would form a
  // cycle and keep the quest alive for good. The weak one lets it go.
  std::weak_ptr<Quests::Quest> weak = quest;
  listener.quest = quest;
  listener.id = quest->OnChanged.AddListener(this, [weak] {
    if (std::shared_ptr<Quests::Quest> q = weak.lock()) {
      const double value = q->Value();
      if (Finite("event_quests", value)) Kit()->SetUserProperty("event_quests", value);
    }
  });
}

void Analytics::LogQuestComplete(const std::shared_ptr<Quests::Quest>& quest) {
  // A quest completed by force sends neither the event nor a new total.
  if (!quest || quest->ForceComplete()) return;
  Kit()->SendEvent("quest_complete",
                   {{"id", quest->Id()}, {"entity", quest->Entity() ? quest->Entity()->Id() : ""}}, {});
  Data::Progress* progress = Data::Progress::Instance();
  // The total is taken from the progress data at each completion instead of a counter kept here,
  // and it is 0 when there is no progress object.
  const size_t complete = progress ? progress->GetQuests(Data::QuestStatus::Complete, true).size() : 0;
  Kit()->SetUserProperty("quests_complete", static_cast<int>(std::min<size_t>(complete, INT32_MAX)));
}

void Analytics::OnAnyHoldableButtonHolded(bool busy) {
  const double now = engine::Time::realtimeSinceStartup();
  // Busy marks the start of a hold, and the next call with false ends it and measures its length.
  if (busy) {
    holdStartTime = now;
    return;
  }
  // The start time is the largest double until the first hold, so a release without a press gives
  // a hugely negative duration and fails the test below.
  const double duration = now - holdStartTime;
  // Only a new record goes further: with 2.5 stored, a hold of 2 is dropped and one of 3 replaces
  // it. The negated comparison also drops NaN.
  if (!(duration > engine::PlayerPrefs::GetFloat(keyButtonHoldDuration, 0))) return;
  engine::Log::InfoFormat("{0} = {1}", keyButtonHoldDuration, duration);
  // Stored even when the client is not running, so a later hold must beat this one to be reported.
  engine::PlayerPrefs::SetFloat(keyButtonHoldDuration, static_cast<float>(duration));
  if (Platform::ProductAnalyticsClient* client = ProductClient())
    client->SetUserProperty(keyButtonHoldDuration, static_cast<float>(duration));
}

void Analytics::OnTabSelected(int32_t tab) {
  if (tab != static_cast<int32_t>(UI::Menu::Menu::TabType::Shop)) return;
  // The count goes up even when the client is not running, so the next report includes the clicks
  // it missed.
  const int count = Incremented("tab_shop_clicked");
  if (Platform::ProductAnalyticsClient* client = ProductClient())
    client->SetUserProperty("tab_shop_clicked", count);
  engine::PlayerPrefs::SetInt("tab_shop_clicked", count);
}

void Analytics::OnGameplayInnapOfferClicked(const std::string& productId) {
  if (productId.empty()) return;
  // Each product has its own counter: id "gems" is kept and sent as offer_gems_click.
  const std::string key = "offer_" + productId + "_click";
  const int count = Incremented(key);
  if (Platform::ProductAnalyticsClient* client = ProductClient()) client->SetUserProperty(key, count);
  engine::PlayerPrefs::SetInt(key, count);
}

double Analytics::GetMoneyMax(Common::Currency currency) const {
  // Undoes the conversion made in UpdateMoneyMax. A missing key reads as 0, the state before any
  // balance was recorded.
  return Common::Extensions::FitToDouble(engine::PlayerPrefs::GetFloat(MoneyMaxKey(currency), 0));
}

bool Analytics::UpdateMoneyMax(Common::Currency currency, double& amount) {
  // Balances are compared in their stored float form, so a gain too small to change that form is
  // not a new maximum.
  const float x = Common::Extensions::FitToFloat(amount);
  // An infinite or broken balance is no maximum worth keeping.
  if (!std::isfinite(x)) return Finite(MoneyMaxKey(currency).c_str(), x);
  if (!(x > engine::PlayerPrefs::GetFloat(MoneyMaxKey(currency), 0))) return false;
  engine::PlayerPrefs::SetFloat(MoneyMaxKey(currency), x);
  // Converted back from the stored form, so the caller reports the same figure that GetMoneyMax
  // returns later. On a false result the amount is left untouched.
  amount = Common::Extensions::FitToDouble(x);
  return true;
}

bool Analytics::Finite(const char* name, double value) {
  if (std::isfinite(value)) return true;
  engine::Log::WarningFormat("Analytics: {0} is not a finite number ({1}); not sent", name, value);
  return false;
}

engine::Routine Analytics::Sample() {
  // Each group of properties is followed by a wait, which spreads the work: a full round takes
  // about six seconds, or about three while there is no building. Every path back to the top must
  // contain a wait, or the loop would never yield.
  const engine::WaitForSeconds second{1};
  while (true) {
    Data::Progress* progress = Data::Progress::Instance();
    for (Common::Currency currency : {Common::Currency::Soft, Common::Currency::Hard}) {
      double amount = progress ? progress->GetMoney(currency) : 0;
      // Only a new maximum is sent, so spending money never lowers the property.
      if (UpdateMoneyMax(currency, amount)) {
        const double rounded = Common::Extensions::Rounded(amount, 3);
        std::string name = std::string("money_") + (currency == Common::Currency::Hard ? "hard" : "soft");
        if (Finite(name.c_str(), rounded)) Kit()->SetUserProperty(name, rounded);
      }
      co_await second;
    }
    // Looked up again because two waits have passed since the start of the round.
    progress = Data::Progress::Instance();
    Building* building = progress ? GetBuilding(progress->OwnedBuildingLast()) : nullptr;
    if (!building || !progress) {
      co_await second;
      continue;
    }
    const double owned = static_cast<double>(progress->OwnedBuildings().size());
    // The newest building counts by its progress and the earlier ones as whole: 3 owned with a
    // progress of 0.5 give 2.5. The size was made a double first, so an empty list cannot wrap
    // below zero.
    const double absoluteProgress = (owned - 1) + static_cast<double>(building->CompleteProgress());
    if (Finite("buildings_count", absoluteProgress))
      Kit()->SetUserProperty("buildings_count", static_cast<float>(absoluteProgress));
    co_await second;

    // Tried again each round until the statistics object exists, as it may appear after the
    // opening.
    if (!frameRateStatistics_ && FrameRateStatistics::IsInstanced())
      frameRateStatistics_ = FrameRateStatistics::Instance();
    if (FrameRateStatistics* fps = frameRateStatistics_.get()) {
      int value = 0;
      // Each getter says whether it has a value, and only then is the shared variable sent;
      // otherwise it could still hold the previous getter's number.
      if (fps->GetMin(value)) Kit()->SetUserProperty("fps_min", value);
      if (fps->GetMax(value)) Kit()->SetUserProperty("fps_max", value);
      if (fps->GetMode(value)) Kit()->SetUserProperty("fps_mode", value);
    }
    co_await second;

    // The settings are read afresh each round, so a change shows up in the next one without any
    // listener.
    Kit()->SetUserProperties({{"audio_sound", AudioController::SoundEnabled()},
                              {"audio_music", AudioController::MusicEnabled()},
                              {"device_volume", DeviceAudio::Volume()},
                              {"notifications", Services::NotificationsController::IsEnabled()},
                              {"vibration", Vibrator::IsEnabled()}});
    co_await second;

    // Adding 1.0 keeps the divisor above zero and moves the sum to double, where the largest
    // session count cannot overflow.
    const double rate = absoluteProgress / (SessionsCount() + 1.0);
    // Build speed weighted by progress, plus bonuses for a large hard balance and for repeated
    // purchases; max keeps a bonus from going negative. Progress 2.5 in session 4 gives a rate of
    // 0.5 and a weight of 0.75, so 0.375. A hard maximum of 2000 adds 1 and 6 purchases add 2,
    // making 3.375.
    const double chindex = rate * std::clamp(absoluteProgress * 0.3, 0.0, 1.0) +
                           std::max(0.0, (GetMoneyMax(Common::Currency::Hard) - 1500) / 500) +
                           std::max(0.0, (IAPsCount() - 1) / 2.5);
    if (Finite("build_rate", rate)) {
      Kit()->SetUserProperty("build_rate", static_cast<float>(rate));
      Kit()->SetUserProperty("build_rate_smoothed", static_cast<float>(rate));
    }
    if (Finite("chindex", chindex)) Kit()->SetUserProperty("chindex", chindex);
    co_await second;
  }
}

}  // namespace Gameplay
