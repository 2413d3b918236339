// The tutorial of the game scene: eight scripted scenarios that teach a new player the basic actions as
// the quest chain starts quests of their kinds, and keep pieces of the interface (the "bother" objects)
// and some boosts away until the scenario that introduces them. A checker looks at one scenario a frame;
// a scenario that is done is remembered in the preference "tutor_" + its name and never runs again, and
// once all are done the tutorial removes itself. Content a scenario needs but the screen lacks ends that
// step with a warning, never the game.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/BoostType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "foundation/Event.h"
#include "foundation/InitFramework.h"
#include "foundation/MultiDictionary.h"
#include "foundation/NestedTypesCollectionExtension.h"
#include "foundation/PointerHint.h"
#include "foundation/ProgressBubble.h"
#include "foundation/SingletonBehaviour.h"

namespace UI::Menu {
class Menu;
}

namespace Quests {

class QuestsController;

class Tutorial : public Common::SingletonBehaviour<Tutorial>, public Common::IDependOnInit<QuestsController> {
  MV_OBJECT(Tutorial, engine::Behaviour, "Quests.Tutorial")
 public:
  class Scenario;
  class HowToBuild;
  class HowToEarn;
  class HowToUpgrade;
  class HowToDecorate;
  class HowToUseBooster;
  class HowToUseIncomeRate;
  class HowToUseMoneySoft;
  class HowToUseRoulette;
  class MakingOffers;

  static constexpr const char* finishedPrefix = "tutor_";

  Tutorial();
  ~Tutorial() override;
  bool Destroyable() const override { return true; }

  // Called by the interface controller during its set-up.
  void Init();
  // Stops the running checker and starts a new one.
  void CheckScenarios();

  const std::vector<Scenario*>& Scenarios() const { return scenarios_; }
  Scenario* LastScenario() const { return scenarios_.empty() ? nullptr : scenarios_.back(); }
  // Whether the last scenario's end is stored: the tutorial was finished in this run or an earlier one, also
  // once it has removed itself.
  static bool IsLastScenarioFinishedStored();
  bool IsAnyStarted() const;
  bool IsAnyFinalized() const;
  bool IsAllFinalized() const;

  // With no sub-id: whether any quest of that kind was seen; with one, whether that pair was.
  bool IsActivatedQuestEntityId(const std::string& entityId, const std::string& subEntityId = {}) const;
  bool IsCompletedQuestEntityId(const std::string& entityId, const std::string& subEntityId = {}) const;

  // --- The interface kept out of sight: scaled to nothing, still active so look-ups find it.
  void BotherHide(engine::GameObject* object);
  // The first hidden object of that name, revealed, or null; a blank name reveals everything (null).
  engine::GameObject* BotherShow(const std::string& name);
  void BotherShow(engine::GameObject* object);
  void BotherShow(const std::vector<engine::GameObject*>& objects);
  std::vector<engine::GameObject*> BotherObjects() const;

  Common::UI::PointerHint* pointerTemplate() const { return pointerTemplate_.get(); }
  // Where the look-through toggle sits in this screen's layout.
  const std::string& obscureTogglePath() const { return obscureTogglePath_; }
  bool optOut() const { return optOut_; }

  // Switches the calendar events back on when nothing that teaches runs and the last scenario is done.
  void UpdateRealEvents();

  // "optOut", "pointerTemplate", "progressBubble", "obscureTogglePath", and the eight scenarios' records
  // "howToBuild" ... "makingOffers".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnDestroy() override;

 private:
  void CollectScenarios();
  void OnQuestsController(QuestsController* quests);
  engine::Routine CheckScenariosRoutine(unsigned generation);
  // Clears what hidden boosts a killed run left behind for scenarios that are done.
  void ShowBoostsOfFinishedScenarios();

  bool optOut_ = false;
  engine::Ref<Common::UI::PointerHint> pointerTemplate_;
  engine::Ref<Common::UI::ProgressBubble> progressBubble_;
  std::string obscureTogglePath_ = "/UI/GameplayView/ObscureToggle";
  std::unique_ptr<HowToBuild> howToBuild_;
  std::unique_ptr<HowToEarn> howToEarn_;
  std::unique_ptr<HowToUpgrade> howToUpgrade_;
  std::unique_ptr<HowToDecorate> howToDecorate_;
  std::unique_ptr<HowToUseIncomeRate> howToUseIncomeRate_;
  std::unique_ptr<HowToUseMoneySoft> howToUseMoneySoft_;
  std::unique_ptr<HowToUseRoulette> howToUseRoulette_;
  std::unique_ptr<MakingOffers> makingOffers_;

  std::vector<Scenario*> scenarios_;
  Common::MultiDictionary<std::string, std::string> activatedQuestsEntityIds_;
  Common::MultiDictionary<std::string, std::string> completeQuestsEntityIds_;
  std::vector<engine::Ref<engine::GameObject>> botherObjects_;
  engine::RoutineHandle checkScenariosRoutine_;
  unsigned checkerGeneration_ = 0;
  bool questsBooked_ = false;
};

// One scripted scenario, a record of the tutorial's settings. Its scripts' waits keep their conditions small
// (the scenario and at most one handle): g++ 12 destroys the condition of an awaited wait twice, which is
// harmless only while the condition fits inside its function object without an allocation.
class Tutorial::Scenario {
 public:
  virtual ~Scenario() = default;

  Common::EventOf<Scenario> OnFinalized;

  virtual bool IsStartable() = 0;
  // By default: the player owns more than one building.
  virtual bool IsFinalizable();
  virtual std::vector<engine::GameObject*> GetBotherObjects() { return {}; }
  virtual engine::Routine Routine() = 0;
  virtual void Finally() {}
  virtual void Fields(engine::FieldVisitor&) {}
  // Teaching scenarios switch the calendar events off while they run.
  virtual bool Teaches() const { return false; }

  // The short class name ("HowToBuild"), and the full one as logs write it.
  virtual const char* Name() const = 0;
  std::string FullName() const { return std::string("Quests.Tutorial+") + Name(); }
  bool IsStarted() const;
  // Read from the preference once per run; setting it writes it, and raises OnFinalized when true.
  bool IsFinalized();
  void SetIsFinalized(bool finalized);
  void Check();
  engine::Routine RoutineWrapper();
  void Log(const std::string& text) const;
  void Warn(const std::string& text) const;
  int checksCount() const { return checks_; }

  // The scene object at an absolute path such as "/UI/GameplayView", or null.
  static engine::GameObject* Get(const std::string& path);
  template <class T> static T* Get(const std::string& path) {
    engine::GameObject* go = Get(path);
    return go ? go->GetComponent<T>() : nullptr;
  }

 protected:
  Tutorial* tutorial() const { return owner_; }
  // The bottom menu, taken once from the interface controller.
  UI::Menu::Menu* menu();
  // While a row repeat-buys or a dialog is open.
  engine::WaitWhile WaitForUserInactive();
  // A copy of the pointer template inside `parent`; null (logged) when either is missing.
  Common::UI::PointerHint* MakePointer(engine::Transform* parent, const std::string& what);
  static void Dispose(engine::Ref<Common::UI::PointerHint>& pointer);
  // Soft money now.
  static double MoneySoft();
  static int OwnedBuildingsCount();

 private:
  friend class Tutorial;
  Tutorial* owner_ = nullptr;
  engine::RoutineHandle routine_;
  std::optional<bool> finalized_;
  engine::Ref<UI::Menu::Menu> menu_;
  bool menuTaken_ = false;
  int checks_ = 0;
};

}  // namespace Quests
