// The game's real content on a fresh data folder with a quest table of the test's own rows (held in memory
// in place of the shipped table), a record of the quest engine's events, and steps bought the way the
// element rows buy them: priced by the balance, paid in soft money, built into the building.
#pragma once
#include <string>
#include <vector>

#include "data/Balance.h"
#include "data/Elements.h"
#include "data/Progress.h"
#include "engine/core/Resources.h"
#include "foundation/InitFramework.h"
#include "gameplay/GameplayController.h"
#include "quests/QuestsController.h"
#include "tests/gameplay/TowerWorld.h"

namespace mvtest {

class QuestsWorld : public GameWorld {
 protected:
  // Rows as JSON objects of the table asset ("{"id": "a", "entity": "PlayerLevel", ...}").
  void Table(const std::vector<std::string>& rows) {
    std::string list;
    for (const auto& r : rows) list += (list.empty() ? "" : ",\n") + r;
    engine::Resources::AddMemory(
        "Quests/PredefinedQuests.json",
        R"({"type": "Quests.PredefinedQuests", "fetchBehaviour": 0, "descriptors": [)" + list + "]}");
  }

  // Loads the game scene, records the quest engine's events and plays until the engine is ready.
  Quests::QuestsController* StartQuests(int maxFrames = 900) {
    Gameplay::GameplayController* gameplay = StartGame();
    Quests::QuestsController* quests = Quests::QuestsController::Instance();
    if (!gameplay || !quests) {
      ADD_FAILURE() << "no game scene";
      return nullptr;
    }
    Record(quests);
    if (!StepUntil([&] { return Ready(quests); }, maxFrames))
      ADD_FAILURE() << "the quest engine never got ready";
    return quests;
  }
  void Record(Quests::QuestsController* quests) {
    quests->OnQuestStarted.AddListener([this](const auto& q) { events.push_back("started " + q->Id()); });
    quests->OnQuestComplete.AddListener([this](const auto& q) { events.push_back("complete " + q->Id()); });
    quests->OnQuestFinished.AddListener([this](const auto& q) { events.push_back("finished " + q->Id()); });
    quests->OnInitialized().AddListener([this] { events.push_back("ready"); });
  }
  static bool Ready(Quests::QuestsController* quests) {
    return quests && Common::InitFramework::IsInitialized(quests);
  }

  Data::Progress& Model() { return *Data::Progress::Instance(); }
  std::vector<std::string> Running(const Quests::QuestsController* quests) {
    std::vector<std::string> ids;
    for (const auto& q : quests->ActiveQuests()) ids.push_back(q->Id());
    return ids;
  }
  Quests::QuestsController::QuestPtr Find(const Quests::QuestsController* quests, const std::string& id) {
    for (const auto& q : quests->ActiveQuests())
      if (q->Id() == id) return q;
    return nullptr;
  }

  // Buys `steps` steps of the building's first element as the buy button does; the steps added.
  int Buy(const std::string& buildingName, int steps) {
    Gameplay::GameplayController* gameplay = Gameplay::GameplayController::Instance();
    Gameplay::Building* building = gameplay ? gameplay->GetBuilding(buildingName) : nullptr;
    if (!building || building->Elements().empty()) {
      ADD_FAILURE() << "no loaded building " << buildingName;
      return 0;
    }
    Data::Element* element = building->Elements().front();
    const int step = Model().GetElementStep(buildingName, element);
    const double price = (*Data::Balance::Instance())[buildingName][element].GetPrice(step, steps);
    if (!Model().TryPayMoney(Common::Currency::Soft, price)) {
      ADD_FAILURE() << "cannot pay " << price;
      return 0;
    }
    const int added = building->AddSteps(element, steps, false, true);
    if (added == 0) Model().AddMoney(Common::Currency::Soft, price);
    return added;
  }

  std::vector<std::string> events;
};

}  // namespace mvtest
