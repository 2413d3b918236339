// The shipped quest chain played through the game's own code from a fresh data folder: buying steps
// completes the first quest, its claim pays into the saved progress, and the chain starts the next one.
#include <gtest/gtest.h>

#include "engine/ui/PointerEventData.h"
#include "foundation/HoldableButton.h"
#include "ui/Menu/Menu.h"
#include "ui/Menu/MenuBodyElements.h"
#include "ui/UIController.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "engine/io/Json.h"
#include "foundation/Localizator.h"
#include "quests/QuestsFactory.h"
#include "tests/quests/QuestsWorld.h"

namespace {

class QuestsPlayTest : public mvtest::QuestsWorld {
 protected:
  // The hard money in the global slot file as the local store last wrote it; -1 before it wrote one.
  double SavedHard() {
    std::ifstream in(dataDir / "global.slot", std::ios::binary);
    if (!in) return -1;
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    if (json.rfind("\xEF\xBB\xBF", 0) == 0) json.erase(0, 3);
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("money") || !doc["money"].IsArray() ||
        doc["money"].Size() < 2)
      return -1;
    return doc["money"][1].GetDouble();
  }
};

TEST_F(QuestsPlayTest, BuyingStepsCompletesTheFirstQuestAndItsClaimIsSavedAndTheNextStarts) {
  Quests::QuestsController* quests = StartQuests();
  ASSERT_TRUE(Ready(quests));
  const Quests::PredefinedQuests* table = quests->GetPredefinedQuests();
  ASSERT_NE(table, nullptr);
  ASSERT_GE(table->Count(), 3);
  // The chain opens with the first lesson, holding a buy button: the stone row's is held until it is done.
  const std::string holdId = (*table)[0].id;
  ASSERT_EQ(Running(quests), (std::vector<std::string>{holdId}));
  auto hold = quests->ActiveQuests().front();
  ASSERT_EQ(hold->Entity()->Id(), "MenuElementsHoldDuration");
  auto* menu = UI::UIController::Instance()->menu();
  auto* rows = menu ? menu->GetBody<UI::Menu::MenuBodyElements>(UI::Menu::Menu::TabType::Elements) : nullptr;
  ASSERT_TRUE(rows && !rows->Rows().empty() && rows->Rows().front()->buySoft());
  Common::UI::HoldableButton* buy = rows->Rows().front()->buySoft();
  engine::PointerEventData press;
  buy->OnPointerDown(press);
  EXPECT_TRUE(StepUntil([&] { return hold->IsComplete(); }, 600));
  buy->OnPointerUp(press);
  quests->FinalizeQuest(hold);
  Frames(2);

  const std::string firstId = (*table)[1].id;
  ASSERT_EQ(Running(quests), (std::vector<std::string>{firstId}));
  auto first = quests->ActiveQuests().front();
  ASSERT_EQ(first->Entity()->Id(), "BuildingStepsCount");
  const std::string building = Model().OwnedBuildings().front();

  // The starting wallet buys the steps one at a time, as a tap on the buy button does.
  const int needed = static_cast<int>(first->TargetValue() - first->Value() + 0.5);
  ASSERT_GT(needed, 0);
  for (int i = 0; i < needed; ++i) {
    EXPECT_FALSE(first->IsComplete());
    ASSERT_EQ(Buy(building, 1), 1) << "step " << i;
    Step();
  }
  EXPECT_TRUE(first->IsComplete());
  EXPECT_EQ(Model().GetQuestStatus(firstId), Data::QuestStatus::Complete);

  const double hard = Model().GetMoney(Common::Currency::Hard);
  ASSERT_GT(first->Reward()->Amount(), 0);
  quests->FinalizeQuest(first);
  EXPECT_EQ(Model().GetMoney(Common::Currency::Hard), hard + first->Reward()->Amount());
  EXPECT_EQ(Model().GetQuestStatus(firstId), Data::QuestStatus::Finished);
  ASSERT_TRUE(StepUntil([&] { return SavedHard() == hard + first->Reward()->Amount(); }, 300));

  // The next row that can run in this game is running now.
  const auto running = Running(quests);
  ASSERT_EQ(running.size(), 1u);
  EXPECT_NE(running.front(), firstId);
  EXPECT_EQ(Model().GetQuestStatus(running.front()), Data::QuestStatus::InProgress);
  // It came in when the first one completed, ahead of the claim.
  const auto at = [&](const std::string& e) {
    return std::find(events.begin(), events.end(), e) - events.begin();
  };
  EXPECT_LT(at("complete " + holdId), at("started " + firstId));
  EXPECT_LT(at("complete " + firstId), at("started " + running.front()));
  EXPECT_LT(at("started " + running.front()), at("finished " + firstId));
}

TEST_F(QuestsPlayTest, TheShippedChainCoversTheFirstBuildingsWithEveryKindAndEveryText) {
  Quests::QuestsController* quests = StartQuests();
  ASSERT_TRUE(Ready(quests));
  const Quests::PredefinedQuests& table = *quests->GetPredefinedQuests();
  std::set<std::string> kinds, ids;
  int lastIndex = 0;
  for (const auto& row : table) {
    SCOPED_TRACE(row.id);
    EXPECT_TRUE(ids.insert(row.id).second) << "id used twice";
    EXPECT_GE(row.buildingIndex, lastIndex) << "rows go up the tower";
    lastIndex = row.buildingIndex;
    kinds.insert(row.entity);
    // Every row makes a quest, and its text exists in both languages.
    auto quest = Quests::QuestsFactory::Create(row, std::numeric_limits<double>::quiet_NaN());
    if (!Quests::QuestsFactory::EntityCreators().count(row.entity)) continue;
    ASSERT_NE(quest, nullptr);
    const std::string key = quest->TranslationId();
    for (auto language : {Common::SystemLanguage::English, Common::SystemLanguage::Russian})
      EXPECT_NE(Common::Localizator::s(key, language), key) << key;
  }
  EXPECT_GE(lastIndex, 4);
  for (const auto& [kind, creator] : Quests::QuestsFactory::EntityCreators())
    EXPECT_TRUE(kinds.count(kind)) << kind;
  EXPECT_TRUE(kinds.count("MenuElementsHoldDuration"));
  for (const char* key : {"Quest_Complete_Hint"})
    EXPECT_NE(Common::Localizator::s(key, Common::SystemLanguage::Russian), key);
}

}  // namespace
