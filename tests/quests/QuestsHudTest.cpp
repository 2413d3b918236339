// The quest HUD over the real game scene, played by a scripted finger: cards queue for the one active
// place, complete cards stack with the three newest visible, a tap on a complete card claims it and the
// card flies out, a tap on another card claims nothing, other threads get no cards; and the event quest's
// widget.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "data/Progress.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "foundation/InitFramework.h"
#include "gameplay/GameplayController.h"
#include "quests/Entities/QuestsCount.h"
#include "quests/QuestEventMarker.h"
#include "quests/QuestRewardModal.h"
#include "quests/QuestsController.h"
#include "quests/QuestsCountQuest.h"
#include "quests/QuestsPanel.h"
#include "tests/support/ScreenTest.h"

using Data::QuestStatus;
using Quests::QuestDescriptor;
using Quests::QuestsController;
using Quests::QuestsPanel;
using Quests::QuestView;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An absolute target of 0 is reached at any level from 0 up, so the quest completes as it starts.
// The reward can be set so that a test can tell by the amount which quest paid.
std::string Done(const std::string& id, int reward = 1) {
  return R"({"id": ")" + id + R"(", "entity": "PlayerLevel", "targetValue": 0, "isTargetValueAbsolute": true,
             "rewardAmount": )" +
         std::to_string(reward) + "}";
}
// The target is relative: the quest completes after this many further levels, counted from its own
// start.
std::string Level(const std::string& id, int levels) {
  return R"({"id": ")" + id + R"(", "entity": "PlayerLevel", "targetValue": )" + std::to_string(levels) +
         R"(, "rewardAmount": 3})";
}

class QuestsHudTest : public mvtest::ScreenTest {
 protected:
  // The save names one owned building, which opens the rows of building index 0, the ones without
  // a buildingIndex. It has to be on disk before StartGame loads the scene.
  void SetUp() override {
    ScreenTest::SetUp();
    engine::Assets::SetRoot(MV_SOURCE_ASSETS);
    std::ofstream(dataDir / "global.slot", std::ios::binary)
        << R"({"version": 7, "ownedBuildings": ["towerbase"], "money": [1000, 10]})";
  }
  // The game scene beside the screen's canvas, ready with a table of the test's rows.
  QuestsController* StartGame(const std::vector<std::string>& rows) {
    // The rows are joined with commas into one table, which must be registered before the scene is
    // loaded, since the quest engine reads it while it initializes.
    std::string list;
    for (const auto& r : rows) list += (list.empty() ? "" : ",\n") + r;
    engine::Resources::AddMemory(
        "Quests/PredefinedQuests.json",
        R"({"type": "Quests.PredefinedQuests", "fetchBehaviour": 0, "descriptors": [)" + list + "]}");
    engine::SceneManager::LoadScene("Game", engine::LoadSceneMode::Additive);
    QuestsController* quests = nullptr;
    // The instance is fetched anew on each try, because it does not exist until the scene has
    // loaded. EXPECT is used since ASSERT cannot stand in a function that returns a value; after a
    // timeout the result may be null, so tests check it before use.
    EXPECT_TRUE(StepUntil(
        [&] {
          quests = QuestsController::IsInstanced() ? QuestsController::Instance() : nullptr;
          return quests && Common::InitFramework::IsInitialized(quests);
        },
        900));
    return quests;
  }
  // The game screen's own panel of chain quests.
  QuestsPanel* OpenPanel() {
    QuestsPanel* panel = engine::FindObjectOfType<QuestsPanel>();
    EXPECT_NE(panel, nullptr);
    return panel;
  }
  // Null means that the quest has no card at the moment: it may still be queued, have flown out,
  // or belong to another thread.
  static QuestView* Card(QuestsPanel* panel, const std::string& id) {
    for (QuestView* v : panel->Views())
      if (v->GetQuest()->Id() == id) return v;
    return nullptr;
  }
  Data::Progress& Model() { return *Data::Progress::Instance(); }
  // Counts 60 frames to the second. The cast drops the fraction and the extra frame makes up for
  // it, so 0.1 seconds is 6 + 1 = 7 frames.
  void Seconds(float s) { Frames(static_cast<int>(s * 60) + 1); }
};

TEST_F(QuestsHudTest, ASecondQuestWaitsForTheActivePlaceUntilTheFirstCompletes) {
  QuestsController* quests = StartGame({Level("first", 1)});
  ASSERT_NE(quests, nullptr);
  QuestsPanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  Step();
  ASSERT_NE(Card(panel, "first"), nullptr);
  // Started on thread 0 like the chain, so it competes for the same active place. It is given
  // straight to the engine because the table's chain would not start it beside "first".
  auto second =
      quests->StartQuest(QuestDescriptor{.id = "second", .entity = "PlayerLevel", .targetValue = 5}, 0, kNaN);
  ASSERT_NE(second, nullptr);
  // Long enough for a second card to have come in if the active place did not hold it back.
  Seconds(4);
  EXPECT_EQ(panel->ActiveQuest()->Id(), "first");
  EXPECT_EQ(Card(panel, "second"), nullptr);
  QuestView* first = Card(panel, "first");
  EXPECT_NEAR(first->GetAlpha(), 1, 1e-4);
  EXPECT_EQ(first->GetAnchor(), engine::Vector2(0.5f, 0.82f));
  EXPECT_EQ(first->Title()->ID(), "Quest_PlayerLevel");

  // Completion: the look changes, the card stands aside and the waiting quest comes in.
  Model().SetLevelUp(Model().LevelUp() + 1);
  // The new look is there within a second, while moving aside and letting the next card in takes
  // longer. That is why the position and the second card are checked after a further wait.
  Seconds(1);
  EXPECT_TRUE(first->IsDesignedComplete());
  Seconds(6);
  // A complete card no longer shows its task or its progress; the title becomes the hint and the
  // bar is switched off.
  EXPECT_EQ(first->Title()->ID(), "Quest_Complete_Hint");
  EXPECT_FALSE(first->Progress()->gameObject()->activeSelf());
  ASSERT_NE(Card(panel, "second"), nullptr);
  EXPECT_EQ(panel->ActiveQuest()->Id(), "second");
  EXPECT_NEAR(Card(panel, "second")->GetAlpha(), 1, 1e-4);
}

TEST_F(QuestsHudTest, ACompletingCardSweepsItsColoursAndLeavesNothingBehind) {
  QuestsController* quests = StartGame({Level("first", 1)});
  ASSERT_NE(quests, nullptr);
  QuestsPanel* panel = OpenPanel();
  Seconds(4);
  QuestView* card = Card(panel, "first");
  ASSERT_NE(card, nullptr);
  engine::Transform* base = card->transform()->Find("Base");
  engine::Transform* bar = card->Progress()->transform();
  // Taken before the sweep. The coloured parts are temporary children, and comparing with this
  // number afterwards shows that nothing was left under the card.
  const int baseChildren = base->childCount();
  // Counts the direct children whose names begin with "Color("; rfind with position 0 can match
  // only at the start of the name.
  auto colourParts = [](engine::Transform* t) {
    int n = 0;
    for (int i = 0; i < t->childCount(); ++i)
      if (t->GetChild(i)->gameObject()->name().rfind("Color(", 0) == 0) n++;
    return n;
  };

  Model().SetLevelUp(Model().LevelUp() + 1);
  // Seven frames in, the sweep is under way and its parts exist; by the check three seconds later
  // they must all be gone.
  Seconds(0.1f);
  // Three strips over the bar (two gradient keys and the background's colour), three circles in the card.
  EXPECT_EQ(colourParts(bar), 3);
  EXPECT_EQ(colourParts(base), 3);
  // The card's own parts stay drawn over the circles.
  EXPECT_EQ(base->GetChild(base->childCount() - 1)->gameObject()->name(), "CompleteMark");
  Seconds(3);
  EXPECT_EQ(colourParts(bar), 0);
  EXPECT_EQ(colourParts(base), 0);
  EXPECT_EQ(base->childCount(), baseChildren);
  // The sweep ends with the card's background in the lasting colour of a complete card, a green of
  // about 0.55 over a red of 0.2.
  const engine::Color done = base->gameObject()->GetComponent<engine::Image>()->color();
  EXPECT_NEAR(done.g, 0.55f, 1e-3);
  EXPECT_NEAR(done.r, 0.2f, 1e-3);
  EXPECT_TRUE(base->Find("CompleteMark")->gameObject()->activeSelf());
}

TEST_F(QuestsHudTest, FourCompleteCardsStackWithTheThreeNewestVisible) {
  QuestsController* quests = StartGame({Done("a"), Done("b"), Done("c"), Done("d")});
  ASSERT_NE(quests, nullptr);
  // Each of the four quests is complete as it starts, so the chain runs through the whole table
  // before readiness and none has been claimed.
  ASSERT_EQ(quests->ActiveQuests().size(), 4u);
  QuestsPanel* panel = OpenPanel();
  // The cards pass through the one active place in turn before they join the stack, so four of
  // them need much longer than one.
  Seconds(30);
  ASSERT_EQ(panel->Views().size(), 4u);
  const engine::Vector2 indent(0, -22);
  // The place in the stack, counted from the newest. "d" completed last and lies one indent down
  // at -22, "c" at -44 and "b" at -66. "a" is fourth at -88: it keeps its place and its view but
  // is faded out completely.
  struct Case {
    const char* id;
    int steps;
    float alpha;
  } cases[] = {{"d", 1, 1}, {"c", 2, 1}, {"b", 3, 1}, {"a", 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    QuestView* card = Card(panel, c.id);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->IsDesignedComplete());
    const engine::Vector2 at = card->RectTransform()->anchoredPosition();
    EXPECT_NEAR(at.y, indent.y * static_cast<float>(c.steps), 0.01);
    EXPECT_NEAR(card->GetAlpha(), c.alpha, 1e-3);
  }
}

TEST_F(QuestsHudTest, TappingACompleteCardClaimsItAndTheCardFliesOut) {
  QuestsController* quests = StartGame({Done("done", 4), Level("later", 3)});
  ASSERT_NE(quests, nullptr);
  QuestsPanel* panel = OpenPanel();
  // Time for "done" to move into the stack and for "later" to take the active place, so that both
  // can be tapped.
  Seconds(12);
  QuestView* done = Card(panel, "done");
  QuestView* later = Card(panel, "later");
  ASSERT_TRUE(done && later);

  // The card in progress only shakes its title.
  const double hard = Model().GetMoney(Common::Currency::Hard);
  ASSERT_TRUE(Tap(later->gameObject()->transform()->Find("Base")->gameObject()));
  // Half a second falls inside the shake, so the scale differs from 1; by two seconds it has to be
  // back at exactly 1, or repeated taps could leave the title distorted.
  Seconds(0.5f);
  EXPECT_NE(later->Title()->transform()->localScale(), engine::Vector3(1, 1, 1));
  Seconds(1.5f);
  EXPECT_EQ(later->Title()->transform()->localScale(), engine::Vector3(1, 1, 1));
  EXPECT_EQ(Model().GetMoney(Common::Currency::Hard), hard);
  EXPECT_EQ(Model().GetQuestStatus("later"), QuestStatus::InProgress);

  // The complete one opens its reward dialog; claiming there pays, and the card leaves.
  ASSERT_TRUE(Tap(done->gameObject()->transform()->Find("Base")->gameObject()));
  UI::Modals::QuestRewardModal* reward = UI::Modals::QuestRewardModal::Instance();
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->FinishedQuest()->Id(), "done");
  // Opening the dialog is not yet a claim: the quest stays Complete and unpaid until the button in
  // the dialog is tapped.
  EXPECT_EQ(Model().GetQuestStatus("done"), QuestStatus::Complete);
  // Gives the dialog time to appear before its button is tapped.
  Seconds(0.5f);
  ASSERT_TRUE(Tap(reward->Claim()->gameObject()));
  EXPECT_EQ(Model().GetMoney(Common::Currency::Hard), hard + 4);
  EXPECT_EQ(Model().GetQuestStatus("done"), QuestStatus::Finished);
  Seconds(2);
  EXPECT_EQ(Card(panel, "done"), nullptr);
  // The card has also left the panel's list, so the stack no longer counts it and only "later"
  // remains.
  EXPECT_EQ(panel->Views().size(), 1u);
}

TEST_F(QuestsHudTest, QuestsOfAnotherThreadGetNoCard) {
  QuestsController* quests = StartGame({Level("chain", 2)});
  QuestsPanel* panel = OpenPanel();
  Step();
  quests->StartQuest(QuestDescriptor{.id = "Event_Winter_0", .entity = "PlayerLevel", .targetValue = 2}, 1,
                     kNaN);
  Seconds(5);
  EXPECT_NE(Card(panel, "chain"), nullptr);
  EXPECT_EQ(Card(panel, "Event_Winter_0"), nullptr);
  // A stopped quest leaves like a claimed one.
  quests->StopQuest("chain");
  Seconds(2);
  EXPECT_EQ(Card(panel, "chain"), nullptr);
}

// The game's panel carries the event marker; the shipped calendar has Winter first, then Spring.
TEST_F(QuestsHudTest, CardsMadeWhileAnEventQuestRunsCarryTheEventsMark) {
  // "one" completes at once. The others count from their own start, so "two" needs one level,
  // "three" two more after that and "four" nine more.
  std::vector<std::string> rows{Done("one"), Level("two", 1), Level("three", 2), Level("four", 9)};
  for (const char* id : {"w1", "w2", "w3"})  // room in the table for the event quest's target
    rows.push_back(R"({"id": ")" + std::string(id) + R"(", "buildingIndex": 5, "entity": "PlayerLevel"})");
  QuestsController* quests = StartGame(rows);
  ASSERT_NE(quests, nullptr);
  auto* marker = engine::FindObjectOfType<Quests::QuestEventMarker>();
  ASSERT_NE(marker, nullptr);
  QuestsPanel* panel = OpenPanel();
  // A null card also gives 0, so a test that expects 0 has to make sure first that the card
  // exists.
  auto marks = [](QuestView* card) {
    int n = 0;
    for (int i = 0; card && i < card->transform()->childCount(); ++i)
      if (card->transform()->GetChild(i)->gameObject()->name().rfind("EventMark", 0) == 0) n++;
    return n;
  };
  ASSERT_TRUE(StepUntil([&] { return Card(panel, "two") != nullptr; }, 900));
  EXPECT_EQ(marks(Card(panel, "two")), 0);

  // The target of 2 counts quests completed from now on. "one" was complete before and does not
  // count; "two" and "three" will.
  auto event = quests->StartQuest(
      QuestDescriptor{
          .id = "Event_Spring_2027", .entity = "QuestsCount", .targetValue = 2, .rewardAmount = 2},
      1, kNaN);
  ASSERT_NE(event, nullptr);
  // The marker knows the event as soon as the quest has started, without a frame in between, so
  // the very next card can already carry the mark.
  ASSERT_NE(marker->Event(), nullptr);
  EXPECT_EQ(marker->Event()->Name(), "Spring");
  // The next card is made while the event quest runs; the one already shown keeps its plain look.
  Model().SetLevelUp(Model().LevelUp() + 1);
  ASSERT_TRUE(StepUntil([&] { return Card(panel, "three") != nullptr; }, 900));
  EXPECT_EQ(marks(Card(panel, "three")), 1);
  EXPECT_EQ(marks(Card(panel, "two")), 0);

  // The event quest completes with the next chain quest: later cards are plain, the mark placed stays.
  for (int i = 0; i < 3 && Model().GetQuestStatus("three") != QuestStatus::Complete; ++i)
    Model().SetLevelUp(Model().LevelUp() + 1);
  // "three" asks for two levels, so the loop above ends after two passes; its limit of three keeps
  // a quest that never completes from hanging the test. This completion is the second one since
  // the event quest started.
  ASSERT_TRUE(event->IsComplete());
  // Completion alone clears the marker. The event quest has not been claimed at this point.
  EXPECT_EQ(marker->Event(), nullptr);
  ASSERT_TRUE(StepUntil([&] { return Card(panel, "four") != nullptr; }, 900));
  EXPECT_EQ(marks(Card(panel, "four")), 0);
  EXPECT_EQ(marks(Card(panel, "three")), 1);
}

TEST_F(QuestsHudTest, AnEventQuestNamesItsEventByTheMiddleOfItsId) {
  ASSERT_NE(StartGame({Level("chain", 2)}), nullptr);
  // The name is the part between the underscores, and an id without underscores is taken whole.
  // "Carnival" is in no calendar entry, so the lookup falls back to the first event, Winter, and
  // does not return null.
  const struct {
    const char* id;
    const char* event;
  } cases[] = {{"Event_Spring_2027", "Spring"},
               {"Event_Winter_2026", "Winter"},
               {"Event_Carnival_2027", "Winter"},
               {"Spring", "Spring"},
               {"", "Winter"}};
  for (const auto& c : cases) {
    // The quest is built by hand with no reward, since the lookup uses its id. The lookup is
    // static and needs no quest running in the engine.
    Quests::Quest quest(c.id, std::make_unique<Quests::Entities::QuestsCount>(), 0, 1, nullptr);
    const Quests::RealEvent* event = Quests::QuestEventMarker::GetEventByQuest(quest);
    ASSERT_NE(event, nullptr) << c.id;
    EXPECT_EQ(event->Name(), c.event) << c.id;
  }
}

class QuestsCountQuestTest : public QuestsHudTest {
 protected:
  // The numbers 11 and 21 tie the widget's two fields to the slider and the button that carry
  // those ids, so they must match within this text. The resource is loaded by the same path
  // without its ending.
  Quests::QuestsCountQuest* OpenWidget() {
    engine::Resources::AddMemory("Tests/QuestsCountQuest.json",
                                 R"({"gameObject": {"name": "EventQuest", "rect": true,
      "components": [{"type": "Quests.QuestsCountQuest", "questsCountProgress": 11, "claimReward": 21}],
      "children": [{"name": "Progress", "rect": true, "components": [{"type": "Engine.UI.Slider", "id": 11}]},
                   {"name": "Claim", "rect": true, "anchorMin": [0.4, 0.4], "anchorMax": [0.6, 0.6],
                    "components": [{"type": "Engine.UI.Image"}, {"type": "Engine.UI.Button", "id": 21}]}]}})");
    auto* go = engine::Instantiate(engine::Resources::Load<engine::GameObject>("Tests/QuestsCountQuest"),
                                   canvas->transform());
    return go ? go->GetComponent<Quests::QuestsCountQuest>() : nullptr;
  }
};

TEST_F(QuestsCountQuestTest, WithoutAnEventQuestTheWidgetGoesAway) {
  ASSERT_NE(StartGame({Level("chain", 2)}), nullptr);
  // The Ref turns false once the widget is destroyed. A plain pointer would be left dangling, and
  // the check after the step could not be made.
  engine::Ref<Quests::QuestsCountQuest> widget(OpenWidget());
  ASSERT_TRUE(widget);
  // One step is enough for the widget to find that only a chain quest is running and to remove
  // itself.
  Step();
  EXPECT_FALSE(widget);
}

TEST_F(QuestsCountQuestTest, TheEventQuestShowsItsProgressAndItsClaimPaysAndEndsTheWidget) {
  std::vector<std::string> rows{Done("one"), Done("two"), Level("three", 5)};
  for (const char* id : {"w1", "w2", "w3", "w4"})  // rows of a building not owned yet
    rows.push_back(R"({"id": ")" + std::string(id) + R"(", "buildingIndex": 5, "entity": "PlayerLevel"})");
  QuestsController* quests = StartGame(rows);
  ASSERT_NE(quests, nullptr);
  // Two chain quests are complete; the event asks for one more, and the table has room for it.
  auto event = quests->StartQuest(
      QuestDescriptor{.id = "Event_Spring_0", .entity = "QuestsCount", .targetValue = 1, .rewardAmount = 6},
      1, kNaN);
  ASSERT_NE(event, nullptr);
  // The target counts from the two quests already complete, so it stands at 2 + 1 = 3 and not at
  // 1, which would have been reached from the start.
  EXPECT_FALSE(event->IsComplete());
  // Opened only after the event quest has started, because a widget that finds none is gone after
  // the next step.
  engine::Ref<Quests::QuestsCountQuest> widget(OpenWidget());
  Step();
  ASSERT_TRUE(widget);
  EXPECT_EQ(widget->GetQuest(), event);
  auto* claim = widget->gameObject()->transform()->Find("Claim")->gameObject();
  // The button stays disabled while the quest is incomplete, so a finger cannot claim early.
  EXPECT_FALSE(claim->GetComponent<engine::Button>()->IsInteractable());

  // The slider spans only the distance this quest has to cover, here 3 - 2 = 1, and not the count
  // of all complete quests.
  EXPECT_EQ(widget->gameObject()
                ->transform()
                ->Find("Progress")
                ->gameObject()
                ->GetComponent<engine::Slider>()
                ->maxValue(),
            event->TargetValue() - event->InitialValue());

  // A claim before completion pays nothing; the third chain quest's completion completes the event.
  const double hard = Model().GetMoney(Common::Currency::Hard);
  // Called directly, past the disabled button, to show that the claim itself also refuses an
  // incomplete quest.
  widget->ClaimReward();
  EXPECT_EQ(Model().GetMoney(Common::Currency::Hard), hard);
  // Five levels in one call reach the target of "three", and its completion completes the event
  // quest before the call returns.
  Model().SetLevelUp(Model().LevelUp() + 5);
  ASSERT_EQ(Model().GetQuestStatus("three"), QuestStatus::Complete);
  ASSERT_TRUE(event->IsComplete());
  widget->ClaimReward();
  EXPECT_EQ(Model().GetMoney(Common::Currency::Hard), hard + 6);
  // The claim pays at once, but the widget is gone only after the next step.
  Step();
  EXPECT_FALSE(widget);
  EXPECT_EQ(Model().GetQuestStatus("Event_Spring_0"), QuestStatus::Finished);
}

}  // namespace
