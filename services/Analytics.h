// The game's analytics: its own events and counters turned into analytics events and user properties
// handed to the services facade. The counters live in player preferences and stop at the largest int:
// rewarded videos requested per advert spot and watched to the end, completed or restored purchases, hard
// money earned and spent. The layers below reach it through the door `Common::IGameAnalytics`.
#pragma once
#include <cfloat>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/Progress.h"
#include "foundation/AnalyticsValue.h"
#include "foundation/Currency.h"
#include "foundation/Event.h"
#include "foundation/PurchaseFailureReason.h"
#include "foundation/PurchasedProduct.h"
#include "foundation/SingletonBehaviour.h"

namespace Data {
class Element;
}
namespace Quests {
class Quest;
}

namespace Gameplay {

class Building;
class FrameRateStatistics;

// The component lives on its own kept object, one per run: the copy that a reloaded game scene brings is a
// duplicate and goes. Its opening routine waits for the game to be ready, subscribes to the game's events,
// counts the session and then samples one group of user properties per second, for ever. The scene
// services it listens to (income, quests, level, menu) are heard again, once each, after every reload.
class Analytics : public Common::SingletonBehaviour<Analytics> {
  MV_OBJECT(Analytics, engine::Behaviour, "Gameplay.Analytics")
 public:
  static constexpr const char* keyIAPsCount = "IAPsCount";
  static constexpr const char* keyAdRewardedCount = "AdRewardedCount";
  static constexpr const char* keySessionsCount = "SessionsCount";
  static constexpr const char* keyInstallTime = "InstallTime";
  static constexpr const char* keyButtonHoldDuration = "button_hold_duration";
  static constexpr const char* paramUpgradesCount = "upgrades_bought_overall";
  static constexpr const char* paramUpgradesCountSinceEvent = "upgrades_bought_increment";
  static constexpr const char* paramBuildCount = "blocks_built_overall";
  static constexpr const char* paramBuildCountSinceEvent = "blocks_built_increment";

  enum class ElementEvent : int32_t { None = 0, element_started = 1, element_finished = 2 };

  // Raised after the session event, an element event, a rewarded video watched to the end and each
  // purchase report.
  static Common::EventOf<Analytics>& OnEventLogged();

  // ---- Adverts
  // The spot of the video now requested: the parameters the product-analytics wrapper adds to the next
  // advert revenue it reports.
  static void LogAdsRequested(const std::string& place);
  // place + "_ads" + 1, sent as the user property of that name.
  static void IncAdsFor(const std::string& place);
  // AdRewardedCount + 1, sent as "ad_rewarded_count".
  static void LogAdsRewardedSuccess();
  static int AdRewardedCount();

  // ---- Purchases
  static void LogIAP(const Kelvorin::PurchasedProduct& product, bool isRestoration,
                     std::optional<Kelvorin::PurchaseFailureReason> failure);
  static int IAPsCount();
  static void SetIAPsCount(int count);  // also sent as "iaps_count"

  // ---- Hard money
  // "hard_earned_total" + max(0, amount), sent as the user property of that name.
  static void LogHardEarning(const std::string& item, int amount);
  // "hard_spend_" + place + 1 and "hard_spend_total" + max(0, price), each sent as a user property; then
  // the event "hard_spend" {place, item, price}.
  static void LogHardSpend(const std::string& place, const std::string& item, int price);

  // ---- Sessions
  static int SessionsCount();
  // Device time in whole seconds since 1970 at the first session.
  static int InstallTime();

  // ---- Preference counters, never past the largest int (a damaged negative count starts again)
  static int IncPreference(const std::string& key);              // + 1, stored; the new count
  static int AddPreference(const std::string& key, int amount);  // + max(0, amount), stored; the new sum
  static int IncStatistic(const std::string& name);              // "Stat_" + name + 1; the new value
  static int ResetStatistic(const std::string& name);            // deletes "Stat_" + name; 0

  // Makes this the game's analytics door (`Common::GameAnalyticsLocator`).
  static void RegisterDoor();

  // ---- The largest balance seen, kept as its eighth root in "Money{0}Max"
  double GetMoneyMax(Common::Currency currency) const;
  // True, with `amount` set to the stored form of the new maximum, when `amount` is above the stored one.
  bool UpdateMoneyMax(Common::Currency currency, double& amount);

  // ---- Listeners (public for the events they are subscribed to)
  void OnElementStepChanged(const std::string& buildingName, Data::Element* element, int step);
  void OnUpgraded(const std::string& entity, int level);
  void OnOwnedBuildingsChanged(const std::vector<std::string>& names);
  void OnIncrementIncome();
  void LogQuestProgress(const std::shared_ptr<Quests::Quest>& quest);
  void LogQuestComplete(const std::shared_ptr<Quests::Quest>& quest);
  void OnAnyHoldableButtonHolded(bool busy);
  void OnTabSelected(int32_t tab);  // a Menu::TabType value
  // A click on an in-game offer button, named by its product's id (blank for a button without a product,
  // which counts nothing): "offer_" + id + "_click" + 1, straight to the product-analytics client.
  void OnGameplayInnapOfferClicked(const std::string& productId);
  void OnProgressStatesChanged(const std::vector<Data::Progress::IState*>& states);
  static void ResetEventBasedProperties();

  // Whether the opening routine has subscribed and counted the session.
  bool IsOpened() const { return opened_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine Open();
  engine::Routine Sample();
  void SubscribeGame();
  void SubscribeScene();
  void CheckSession();
  void CheckTutorial();
  // False, with a warning, for a value that is not finite: it is not sent.
  static bool Finite(const char* name, double value);
  static Building* GetBuilding(const std::string& name);

  bool opened_ = false;
  int progressStateSourcesCount = 0;
  double holdStartTime = DBL_MAX;
  engine::Ref<FrameRateStatistics> frameRateStatistics_;
  // The scene services heard now: each is subscribed once, and again only when a reload brings a new one.
  engine::ObjectHandle heardGameplay_, heardIncome_, heardQuests_, heardLevel_, heardMenu_, heardTutorial_;
  // One value listener per event quest, by id: the quest object it listens to and its listener.
  struct QuestListener {
    std::weak_ptr<Quests::Quest> quest;
    Common::ListenerId id{};
  };
  std::map<std::string, QuestListener> eventQuests_;
};

}  // namespace Gameplay
