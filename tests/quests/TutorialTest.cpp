// The tutorial on the real game screen with quest tables of the tests' own rows: when scenarios start and
// finish, what they hide and show, the checker's pace, the boosts they keep away, the calendar events, and
// the analytics event of a finished script. The tutorial is made from a template of the test's settings
// once the quest engine is ready (the game scene's own, meeting a finished tutorial, is gone by then), so
// what it knows of quests comes from the saved progress.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/Buildings.h"
#include "engine/core/Resources.h"
#include "engine/io/Json.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/util/Format.h"
#include "foundation/AnalyticsValue.h"
#include "foundation/IKelvorin.h"
#include "foundation/KelvorinLocator.h"
#include "foundation/Modal.h"
#include "gameplay/BoostsController.h"
#include "gameplay/GameplayView.h"
#include "quests/QuestsController.h"
#include "quests/RealEventsController.h"
#include "quests/Tutorial.h"
#include "quests/TutorialModal.h"
#include "quests/TutorialScenarios.h"
#include "tests/ui/GameScreenWorld.h"
#include "ui/Menu/MenuBody.h"
#include "ui/Menu/MenuTab.h"
#include "ui/Modals/BonusModal.h"
#include "ui/Modals/DecorModal.h"

namespace {

using Quests::Tutorial;
using Tab = UI::Menu::Menu::TabType;
using Booster = Tutorial::HowToUseBooster;

const char* const kNames[] = {"HowToBuild",         "HowToEarn",         "HowToUpgrade",     "HowToDecorate",
                              "HowToUseIncomeRate", "HowToUseMoneySoft", "HowToUseRoulette", "MakingOffers"};

// The analytics facade as the services kit would take the event, recording it.
class RecordingKit : public Kelvorin::IKelvorin {
 public:
  std::vector<std::pair<std::string, std::string>> events;  // name, "Scenario" value
  engine::GameObject* GetSceneObject() override { return nullptr; }
  bool IsInterstitialLoaded() override { return false; }
  bool IsRewardedVideoLoaded() override { return false; }
  void SetUserNew(bool) override {}
  bool ShowInterstitial(Action) override { return false; }
  void ShowRewardedVideoAd(Action, Action) override {}
  void ExecuteWithDelay(float, Action) override {}
  void SetUserProperties(const Properties&) override {}
  void SetUserProperty(const std::string&, const Kelvorin::AnalyticsValue&) override {}
  void SendEvent(const std::string& name, const Kelvorin::AnalyticsParameters& parameters,
                 const std::vector<Kelvorin::AnalyticsNetwork>& targets) override {
    std::string scenario;
    for (const auto& [key, value] : parameters)
      if (key == "Scenario") scenario = Kelvorin::ToText(value);
    if (targets == std::vector{Kelvorin::AnalyticsNetwork::Amplitude}) events.emplace_back(name, scenario);
  }
  void SendEvent(const std::string&, Kelvorin::AnalyticsNetwork) override {}
  void SendEvent(const std::string&, const std::vector<Kelvorin::AnalyticsNetwork>&) override {}
  void SendEventPurchaseReceived(const Kelvorin::PurchasedProduct&) override {}
  void SendEventPurchaseRestored(const Kelvorin::PurchasedProduct&) override {}
  void ImpressionLevelTrackPurchase(const Kelvorin::PurchasedProduct&) override {}
  void CallOnImpressionDataUpdate(const std::string&, const std::string&, double, const std::string&,
                                  const std::string&, const std::string&) override {}
  std::string GetReferrer() override { return {}; }
};

class TutorialTest : public mvtest::GameScreenWorld {
 protected:
  // Rows as JSON objects of the quest table asset.
  void Table(const std::vector<std::string>& rows) {
    std::string list;
    for (const auto& r : rows) list += (list.empty() ? "" : ",\n") + r;
    engine::Resources::AddMemory(
        "Quests/PredefinedQuests.json",
        R"({"type": "Quests.PredefinedQuests", "fetchBehaviour": 0, "descriptors": [)" + list + "]}");
  }
  static std::string Row(const std::string& id, const std::string& entity, const std::string& sub = "",
                         double target = 1000) {
    return R"({"id": ")" + id + R"(", "entity": ")" + entity + R"(", "subEntity": ")" + sub +
           R"(", "targetValue": )" + std::to_string(target) + "}";
  }
  static void Finished(std::initializer_list<const char*> names) {
    for (const char* n : names) engine::PlayerPrefs::SetInt(std::string("tutor_") + n, 1);
  }
  static void FinishedAllBut(std::initializer_list<std::string> running) {
    for (const char* n : kNames)
      if (std::find(running.begin(), running.end(), n) == running.end()) Finished({n});
  }
  static bool IsFinished(const std::string& name) {
    return engine::PlayerPrefs::GetInt("tutor_" + name, 0) != 0;
  }
  Quests::QuestsController* Start() {
    if (!StartGame()) return nullptr;
    Quests::QuestsController* quests = Quests::QuestsController::Instance();
    EXPECT_TRUE(StepUntil([&] { return Common::InitFramework::IsInitialized(quests); }, 900));
    // The scene's own tutorial met a finished tutorial and went; each test makes its own from here.
    Step();
    EXPECT_FALSE(Tutorial::IsInstanced());
    for (const char* n : kNames) engine::PlayerPrefs::DeleteKey(std::string("tutor_") + n);
    return quests;
  }
  // Copies the members of `from` into `to`, objects member by member.
  static void Merge(engine::JsonValue& to, const engine::JsonValue& from, engine::JsonAllocator& a) {
    for (auto m = from.MemberBegin(); m != from.MemberEnd(); ++m) {
      auto at = to.FindMember(m->name);
      if (at != to.MemberEnd() && at->value.IsObject() && m->value.IsObject())
        Merge(at->value, m->value, a);
      else if (at != to.MemberEnd())
        at->value.CopyFrom(m->value, a);
      else
        to.AddMember(engine::JsonValue(m->name, a), engine::JsonValue(m->value, a), a);
    }
  }
  // The tutorial as the game scene has it, with the settings of `overrides` (a JSON object) in place of its
  // own.
  Tutorial* MakeTutorial(const std::string& overrides = "{}") {
    std::ifstream in(std::string(MV_SOURCE_ASSETS) + "/Scenes/Game.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    engine::JsonDocument scene, extra;
    if (!engine::Json::Parse(text.str(), scene) || !engine::Json::Parse(overrides, extra)) {
      ADD_FAILURE() << "the game scene or the overrides do not parse";
      return nullptr;
    }
    engine::JsonValue* object = nullptr;
    if (scene.HasMember("objects") && scene["objects"].IsArray())
      for (auto& o : scene["objects"].GetArray())
        if (o.IsObject() && engine::Json::GetString(o, "name") == "Tutorial") object = &o;
    if (!object || !(*object)["components"].IsArray() || (*object)["components"].Empty()) {
      ADD_FAILURE() << "the game scene has no tutorial";
      return nullptr;
    }
    Merge((*object)["components"][0], extra, scene.GetAllocator());
    engine::Resources::AddMemory("Tests/Tutorial.json",
                                 R"({"gameObject": )" + engine::Json::Write(*object) + "}");
    engine::GameObject* go =
        engine::Instantiate(engine::Resources::Load<engine::GameObject>("Tests/Tutorial"));
    Tutorial* tutorial = go ? go->GetComponent<Tutorial>() : nullptr;
    if (tutorial) tutorial->Init();
    return tutorial;
  }
  Tutorial::Scenario* Scenario(Tutorial* t, const std::string& name) {
    for (Tutorial::Scenario* s : t->Scenarios())
      if (s->Name() == name) return s;
    ADD_FAILURE() << "no scenario " << name;
    return nullptr;
  }
  static Gameplay::BoostsController::UsageInfo* Usage(Data::BoostType type) {
    Gameplay::BoostsController::UsageInfo* usage = nullptr;
    Gameplay::BoostsController::Instance()->TryGet(type, usage);
    return usage;
  }
  static engine::GameObject* TabObject(Tab type) {
    UI::Menu::MenuTab* tab = GameMenu() ? GameMenu()->GetTab(type) : nullptr;
    return tab ? tab->gameObject() : nullptr;
  }
  static float Scale(engine::GameObject* go) { return go ? go->transform()->localScale().x : -1; }
  static std::vector<Common::UI::PointerHint*> Pointers() {
    return engine::FindObjectsOfType<Common::UI::PointerHint>();
  }
  static bool EventsOn() { return Quests::RealEventsController::Instance()->IsActive(); }
};

TEST_F(TutorialTest, AReturningPlayerFinishesTheFirstSevenAtOnceAndOnlyTheLastRuns) {
  Own(CatalogueNames(2));
  Table({});
  ASSERT_TRUE(Start());
  // Real uses of a boost, free and for an advert, before the tutorial.
  Usage(Data::BoostType::IncomeRate)->SetUsageTime(Common::Pledge::Free, 1700000000);
  Usage(Data::BoostType::IncomeRate)->SetUsageTime(Common::Pledge::Ads, 1700000100);
  ElementsBody()->SetBestRowBehaviour(UI::Menu::MenuBodyElements::BestRow::FirstUncomplete);
  Tutorial* tutorial = MakeTutorial();
  ASSERT_TRUE(tutorial);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(LogCount(std::string("Quests.Tutorial+") + kNames[i] + ": Finished until start"), 1)
        << kNames[i];
    EXPECT_TRUE(IsFinished(kNames[i])) << kNames[i];
    EXPECT_EQ(LogCount(std::string("Quests.Tutorial+") + kNames[i] + ": Start"), 0) << kNames[i];
  }
  // Their clean-ups ran: the elements list is back to its usual best row, and the boosts keep the times
  // their real uses wrote.
  EXPECT_EQ(ElementsBody()->BestRowBehaviour(),
            UI::Menu::MenuBodyElements::BestRow::FirstCheapestOrUnrewarded);
  EXPECT_EQ(Usage(Data::BoostType::IncomeRate)->GetTime(Common::Pledge::Free), 1700000000);
  EXPECT_EQ(Usage(Data::BoostType::IncomeRate)->GetTime(Common::Pledge::Ads), 1700000100);
  EXPECT_EQ(LogCount("Quests.Tutorial+MakingOffers: Start"), 1);
  Frames(3);
  EXPECT_TRUE(Scenario(tutorial, "MakingOffers")->IsStarted());
  EXPECT_FALSE(IsFinished("MakingOffers"));
  EXPECT_TRUE(Booster::IsBoostHidden(Data::BoostType::Upgrade));
  EXPECT_EQ(Scale(TabObject(Tab::Collection)), 0.f);
  EXPECT_EQ(tutorial->BotherObjects(), std::vector<engine::GameObject*>{TabObject(Tab::Collection)});
}

TEST_F(TutorialTest, AQuestStartedBeforeTheTutorialStartsItsScenarioAtTheFirstCheck) {
  Table({Row("hold", "MenuElementsHoldDuration")});
  ASSERT_TRUE(Start());
  Tutorial* tutorial = MakeTutorial();
  EXPECT_TRUE(tutorial->IsActivatedQuestEntityId("MenuElementsHoldDuration"));
  EXPECT_FALSE(tutorial->IsCompletedQuestEntityId("MenuElementsHoldDuration"));
  EXPECT_TRUE(Scenario(tutorial, "HowToBuild")->IsStarted());
  EXPECT_FALSE(Scenario(tutorial, "HowToEarn")->IsStarted());
}

TEST_F(TutorialTest, WithEveryScenarioFinishedTheTutorialGoesAtItsFirstCheckAndHidesNothing) {
  Table({Row("hold", "MenuElementsHoldDuration")});
  ASSERT_TRUE(Start());
  // A run killed while the income-rate boost was kept away left its far-future times behind.
  Usage(Data::BoostType::IncomeRate)->SetUsageTime(Common::Pledge::Ads, Booster::hiddenTime);
  Usage(Data::BoostType::IncomeRate)->SetUsageTime(Common::Pledge::Hard, Booster::hiddenTime);
  Quests::RealEventsController::Instance()->SetIsActive(false);
  FinishedAllBut({});
  engine::Ref<Tutorial> tutorial(MakeTutorial());
  ASSERT_TRUE(tutorial);
  EXPECT_TRUE(tutorial->BotherObjects().empty());
  Step();
  EXPECT_FALSE(tutorial);
  EXPECT_EQ(Scale(TabObject(Tab::Upgrades)), 1.f);
  EXPECT_FALSE(Booster::IsBoostHidden(Data::BoostType::IncomeRate));
  EXPECT_EQ(Usage(Data::BoostType::IncomeRate)->GetTime(Common::Pledge::Ads), 0);
  EXPECT_TRUE(EventsOn());
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "Quests.Tutorial"), 0);
}

TEST_F(TutorialTest, AnOptedOutTutorialGoesAndLeavesNoBoostHidden) {
  Table({});
  ASSERT_TRUE(Start());
  Usage(Data::BoostType::Roulette)->SetUsageTime(Common::Pledge::Ads, Booster::hiddenTime);
  engine::Ref<Tutorial> tutorial(MakeTutorial(R"({"optOut": true})"));
  Step();
  EXPECT_FALSE(tutorial);
  EXPECT_FALSE(Booster::IsBoostHidden(Data::BoostType::Roulette));
  EXPECT_FALSE(IsFinished("HowToUseRoulette"));
}

TEST_F(TutorialTest, BotherObjectsAreHiddenByScaleAndShownByNameOrAllAtOnce) {
  Table({});
  ASSERT_TRUE(Start());
  FinishedAllBut({"MakingOffers"});
  Tutorial* tutorial = MakeTutorial();
  engine::GameObject* upgrades = TabObject(Tab::Upgrades);
  engine::GameObject* shop = TabObject(Tab::Shop);
  ASSERT_TRUE(upgrades && shop);
  tutorial->BotherHide(upgrades);
  tutorial->BotherHide(shop);
  EXPECT_TRUE(upgrades->activeInHierarchy());  // still there for look-ups
  EXPECT_EQ(Scale(upgrades), 0.f);
  EXPECT_FALSE(GameMenu()->GetTab(Tab::Upgrades)->IsInteractable());
  EXPECT_EQ(tutorial->BotherShow("Collection"), nullptr);  // not hidden
  EXPECT_EQ(tutorial->BotherShow("Nothing"), nullptr);
  EXPECT_EQ(tutorial->BotherObjects().size(), 2u);
  EXPECT_EQ(tutorial->BotherShow("Upgrades"), upgrades);
  EXPECT_EQ(Scale(upgrades), 1.f);
  EXPECT_EQ(Scale(shop), 0.f);
  tutorial->BotherHide(upgrades);
  EXPECT_EQ(tutorial->BotherShow(""), nullptr);
  EXPECT_EQ(Scale(upgrades), 1.f);
  EXPECT_EQ(Scale(shop), 1.f);
  EXPECT_TRUE(tutorial->BotherObjects().empty());
}

TEST_F(TutorialTest, TutorFinishedIsSentOnlyForScriptsThatRan) {
  Table({Row("income", "BoostUseCount", "IncomeRate")});
  ASSERT_TRUE(Start());
  RecordingKit kit;
  Kelvorin::KelvorinLocator::Register(&kit, engine::GameObject::Create("Kit"));
  FinishedAllBut({"HowToUseIncomeRate", "HowToUseMoneySoft"});
  // The soft-money boost counts as done for anyone owning a building: finished before it starts.
  Tutorial* tutorial = MakeTutorial(R"({"howToUseMoneySoft": {"finalizableBuildingCount": 0}})");
  EXPECT_EQ(LogCount("Quests.Tutorial+HowToUseMoneySoft: Finished until start"), 1);
  ASSERT_TRUE(StepUntil([&] { return IsFinished("HowToUseIncomeRate"); }, 30));
  Step();
  EXPECT_EQ(LogCount("Quests.Tutorial+HowToUseIncomeRate: Finish"), 1);
  EXPECT_EQ(kit.events,
            (std::vector<std::pair<std::string, std::string>>{{"TutorFinished", "HowToUseIncomeRate"}}));
  (void)tutorial;
  Kelvorin::KelvorinLocator::Unregister(&kit);
}

TEST_F(TutorialTest, EachScenarioIsCheckedOnceEveryEightFramesByOneChecker) {
  Table({Row("income", "BoostUseCount", "IncomeRate")});
  ASSERT_TRUE(Start());
  Tutorial* tutorial = MakeTutorial();
  auto counts = [&] {
    std::vector<int> c;
    for (auto* s : tutorial->Scenarios()) c.push_back(s->checksCount());
    return c;
  };
  EXPECT_EQ(counts(), std::vector<int>(8, 1));  // the first pass, at once
  // The income-rate boost's quest runs: its script ends a few frames on, and the checker starts anew.
  ASSERT_TRUE(StepUntil([&] { return IsFinished("HowToUseIncomeRate"); }, 30));
  std::vector<int> before = counts();
  for (int frame = 0; frame < 16; ++frame) {
    std::vector<int> was = counts();
    Step();
    std::vector<int> now = counts();
    int checked = 0;
    for (size_t i = 0; i < now.size(); ++i) checked += now[i] - was[i];
    EXPECT_EQ(checked, 1) << "frame " << frame;
  }
  std::vector<int> after = counts();
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i] - before[i], 2) << kNames[i];
}

TEST_F(TutorialTest, HowToEarnOutsideItsBuildingFinishesAtOnce) {
  Table({Row("steps", "BuildingStepsCount")});
  ASSERT_TRUE(Start());
  FinishedAllBut({"HowToEarn"});
  MakeTutorial(R"({"howToEarn": {"buildingName": "elsewhere"}})");
  ASSERT_TRUE(StepUntil([&] { return IsFinished("HowToEarn"); }, 30));
  EXPECT_EQ(LogCount("Quests.Tutorial+HowToEarn: Finish"), 1);
  EXPECT_TRUE(Pointers().empty());
  EXPECT_TRUE(EventsOn());  // it never taught, so never switched the events off
}

TEST_F(TutorialTest, HowToEarnPointsAtTheTowerOnlyOnceMoneyIsLowAndEndsAfterThreeTaps) {
  Table({Row("steps", "BuildingStepsCount")});
  ASSERT_TRUE(Start());
  FinishedAllBut({"HowToEarn", "MakingOffers"});
  GameProgress().AddMoney(Common::Currency::Soft, 500);
  Tutorial* tutorial = MakeTutorial();
  Frames(60);
  EXPECT_TRUE(Scenario(tutorial, "HowToEarn")->IsStarted());
  EXPECT_TRUE(Pointers().empty());
  EXPECT_FALSE(EventsOn());
  EXPECT_EQ(Scale(TabObject(Tab::Upgrades)), 0.f);
  ASSERT_TRUE(GameProgress().TryPayMoney(Common::Currency::Soft,
                                         GameProgress().GetMoney(Common::Currency::Soft) - 5));
  ASSERT_TRUE(StepUntil([&] { return !Pointers().empty(); }, 30));
  engine::GameObject* view = Find("GameplayView");
  ASSERT_TRUE(view && view->GetComponent<Gameplay::GameplayView>());
  EXPECT_EQ(Pointers().front()->transform()->parent(), view->transform());
  // The hand's tip is over the tower, nothing of the interface on top of it.
  const engine::Vector3 tip = Pointers().front()->transform()->position();
  const engine::Vector2 tower{tip.x, tip.y};
  ASSERT_FALSE(Hits(tower).empty());
  EXPECT_EQ(Hits(tower).front(), view);
  for (int i = 0; i < 3; ++i) Tap(tower);
  ASSERT_TRUE(StepUntil([&] { return IsFinished("HowToEarn"); }, 30));
  Frames(20);
  EXPECT_TRUE(Pointers().empty());
}

TEST_F(TutorialTest, HowToUpgradeForAPlayerWithTapIncomeRevealsTheTabAndEnds) {
  Table({Row("tap", "ActiveIncomeUpgradesCount")});
  ASSERT_TRUE(Start());
  FinishedAllBut({"HowToUpgrade", "MakingOffers"});
  GameProgress().SetMoneySoftIncrementLevel(1);
  MakeTutorial();
  ASSERT_TRUE(StepUntil([&] { return IsFinished("HowToUpgrade"); }, 30));
  EXPECT_EQ(Scale(TabObject(Tab::Upgrades)), 1.f);
  EXPECT_EQ(Scale(TabObject(Tab::Shop)), 1.f);
  EXPECT_EQ(Scale(Find("LookThrough")), 1.f);
  EXPECT_TRUE(Pointers().empty());
  EXPECT_FALSE(EventsOn());  // the last scenario has not ended: the events stay off
}

TEST_F(TutorialTest, ATeachingScenarioEndingAfterTheLastOneSwitchesTheEventsBackOn) {
  Table({Row("tap", "ActiveIncomeUpgradesCount")});
  ASSERT_TRUE(Start());
  FinishedAllBut({"HowToUpgrade"});
  GameProgress().SetMoneySoftIncrementLevel(1);
  ASSERT_TRUE(EventsOn());
  MakeTutorial();
  Frames(2);
  EXPECT_FALSE(EventsOn());  // off while it teaches
  ASSERT_TRUE(StepUntil([&] { return IsFinished("HowToUpgrade"); }, 30));
  EXPECT_TRUE(EventsOn());
}

TEST_F(TutorialTest, TheBoostsAreKeptAwayUntilTheirQuestStartsAndComeBackWithoutTheirRealTimes) {
  Table({Row("roulette", "BoostUseCount", "Roulette")});
  ASSERT_TRUE(Start());
  FinishedAllBut({"HowToUseMoneySoft", "HowToUseRoulette"});
  Usage(Data::BoostType::MoneySoft)->SetUsageTime(Common::Pledge::Free, 1700000000);
  Tutorial* tutorial = MakeTutorial();
  Frames(3);
  EXPECT_TRUE(Booster::IsBoostHidden(Data::BoostType::MoneySoft));
  EXPECT_FALSE(Usage(Data::BoostType::MoneySoft)->IsActivatable(Common::Pledge::Ads));
  // The roulette's quest was there before its scenario: shown again at the first look of its wait.
  ASSERT_TRUE(StepUntil([&] { return IsFinished("HowToUseRoulette"); }, 10));
  EXPECT_FALSE(Booster::IsBoostHidden(Data::BoostType::Roulette));
  EXPECT_TRUE(Scenario(tutorial, "HowToUseMoneySoft")->IsStarted());
  EXPECT_EQ(Usage(Data::BoostType::MoneySoft)->GetTime(Common::Pledge::Free), 1700000000);
}

}  // namespace

namespace {

TEST_F(TutorialTest, ThePlacesAndTemplatesTheScenariosUseAreInTheGame) {
  Table({});
  ASSERT_TRUE(Start());
  Tutorial* tutorial = MakeTutorial();
  EXPECT_NE(Tutorial::Scenario::Get<Gameplay::GameplayView>("/UI/SafeArea/GameplayView"), nullptr);
  EXPECT_NE(Tutorial::Scenario::Get<engine::Toggle>(tutorial->obscureTogglePath()), nullptr);
  for (Tab type : {Tab::Elements, Tab::Upgrades, Tab::Shop, Tab::Collection}) {
    ASSERT_NE(GameMenu()->GetTab(type), nullptr) << UI::Menu::Menu::TabTypeName(type);
    EXPECT_EQ(GameMenu()->GetTab(type)->gameObject()->name(), UI::Menu::Menu::TabTypeName(type));
  }
  auto* decorate = static_cast<Tutorial::HowToDecorate*>(Scenario(tutorial, "HowToDecorate"));
  EXPECT_NE(Tutorial::Scenario::Get<engine::Button>(decorate->pathDecorButton), nullptr)
      << decorate->pathDecorButton;
  auto* upgrade = static_cast<Tutorial::HowToUpgrade*>(Scenario(tutorial, "HowToUpgrade"));
  const std::string actions = engine::Format(upgrade->upgradeActionsPath, "ActiveIncome");
  EXPECT_NE(GameMenu()->GetBody(Tab::Upgrades)->transform()->Find(actions), nullptr) << actions;
  EXPECT_NE(tutorial->pointerTemplate(), nullptr);
  for (const char* dialog : {"HowToBuild", "HowToDecorate"}) {
    auto* tmpl = engine::Resources::Load<engine::GameObject>(std::string("UI/Modals/Tutorial/") + dialog);
    ASSERT_NE(tmpl, nullptr) << dialog;
    auto* modal = tmpl->GetComponent<UI::Modals::TutorialModal>();
    ASSERT_NE(modal, nullptr) << dialog;
    EXPECT_EQ(modal->texts().size(), 2u);
    EXPECT_EQ(modal->selectables().size(), 1u);
  }
  // Nothing is missing but what later screens bring.
  EXPECT_EQ(LogCount(engine::LogLevel::Error, ""), 0);
}

// The decorating lesson: the first building past its first completion threshold, so a free place waits.
class TutorialDecorTest : public TutorialTest {
 protected:
  void SetUp() override {
    TutorialTest::SetUp();
    // The rating dialog lives with the services; here its opener counts.
    savedRateUs_ = UI::Modals::BonusHooks::Get().rateUs;
    UI::Modals::BonusHooks::Get().rateUs = [this](bool) { ++ratings; };
  }
  void TearDown() override {
    UI::Modals::BonusHooks::Get().rateUs = savedRateUs_;
    TutorialTest::TearDown();
  }
  // The lesson's moment: whole elements of the first building bought until a quarter of it stands.
  Gameplay::Building* StartAtAQuarter() {
    Table({Row("decor", "BuildingDecorCount")});
    if (!Start()) return nullptr;
    FinishedAllBut({"HowToDecorate", "MakingOffers"});
    GameProgress().SetMoney(Common::Currency::Soft, 1e30);
    Gameplay::Building* building = Gameplay::GameplayController::Instance()->CurrentBuilding();
    for (auto* row : ElementsBody()->Rows()) {
      Data::Element* element = row->element();
      const int steps = Data::Buildings::Instance()->Find(building->Name())->Find(element)->stepsCount;
      building->AddSteps(element, steps, false, true);
      if (building->CompleteProgress() >= 0.25f) break;
    }
    EXPECT_GE(building->CompleteProgress(), 0.25f);
    return building;
  }
  static UI::Modals::TutorialModal* LessonDialog() {
    return engine::FindObjectOfType<UI::Modals::TutorialModal>();
  }
  // The hand that is shown and still pointing (not shrinking away), or null.
  static Common::UI::PointerHint* Shown() {
    for (Common::UI::PointerHint* p : Pointers())
      if (!p->IsDisposed()) return p;
    return nullptr;
  }
  // Taps where the shown hand's tip is, once the first hit there is `meant` or inside it.
  bool TapThePointer(const engine::GameObject* meant) {
    Common::UI::PointerHint* hand = Shown();
    if (!hand || !meant) return false;
    const engine::Vector3 tip = hand->transform()->position();
    const std::vector<engine::GameObject*> hits = Hits({tip.x, tip.y});
    if (hits.empty() || !hits.front()->transform()->IsChildOf(meant->transform())) {
      ADD_FAILURE() << "the hand shows " << (hits.empty() ? "nothing" : hits.front()->name()) << ", not "
                    << meant->name();
      return false;
    }
    Tap({tip.x, tip.y});
    return true;
  }
  int ratings = 0;

 private:
  std::function<void(bool)> savedRateUs_;
};

TEST_F(TutorialDecorTest, WithItsDialogClosedFirstTheLessonRevealsTheButtonAndLeadsToAFreeDecoration) {
  Gameplay::Building* building = StartAtAQuarter();
  ASSERT_TRUE(building);
  engine::GameObject* decor = Find("DecorButton");
  ASSERT_TRUE(decor);
  MakeTutorial();
  ASSERT_TRUE(StepUntil([&] { return LessonDialog() != nullptr; }, 60));
  EXPECT_EQ(Scale(decor), 0.f);  // kept away while the lesson's dialog is up
  Frames(40);
  ASSERT_TRUE(Tap(LessonDialog()->selectables().front()->gameObject()));
  // No decoration dialog was opened: the button comes back and the hand points at it.
  ASSERT_TRUE(StepUntil([&] { return Shown() && !Shown()->IsAppearing(); }, 60));
  EXPECT_EQ(Scale(decor), 1.f);
  EXPECT_EQ(Shown()->transform()->parent(), decor->transform());
  EXPECT_EQ(LessonDialog(), nullptr);
  ASSERT_TRUE(TapThePointer(decor));
  ASSERT_TRUE(StepUntil([&] { return Tutorial::HowToDecorate::OpenDecorModal() != nullptr; }, 30));
  // In the dialog the hand points at the first free place, below the special one that leads the rows.
  ASSERT_TRUE(StepUntil([&] { return Shown() && !Shown()->IsAppearing(); }, 60));
  engine::Button* free = Tutorial::HowToDecorate::FreeButton(Tutorial::HowToDecorate::OpenDecorModal());
  ASSERT_TRUE(free);
  EXPECT_EQ(Shown()->transform()->parent(), free->transform());
  const auto rows = Tutorial::HowToDecorate::OpenDecorModal()
                        ->gameObject()
                        ->GetComponentsInChildren<UI::Modals::DecorItem>();
  ASSERT_FALSE(rows.empty());
  EXPECT_NE(rows.front()->Pledge(), Common::Pledge::Free);
  ASSERT_TRUE(TapThePointer(free->gameObject()));
  // The star lands, the place is the building's, and after a pause the rating dialog is asked for.
  ASSERT_TRUE(StepUntil([&] { return IsFinished("HowToDecorate"); }, 600));
  EXPECT_EQ(GameProgress().GetDecorCount(building->Name()), 1);
  EXPECT_EQ(ratings, 1);
  EXPECT_EQ(Scale(decor), 1.f);
  Frames(20);
  EXPECT_TRUE(Pointers().empty());
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "Quests.Tutorial"), 0);
}

TEST_F(TutorialDecorTest, ADecorationDialogWithNothingFreeIsWaitedOutBeforeTheHandPointsAgain) {
  ASSERT_TRUE(StartAtAQuarter());
  engine::GameObject* decor = Find("DecorButton");
  ASSERT_TRUE(decor);
  MakeTutorial();
  ASSERT_TRUE(StepUntil([&] { return LessonDialog() != nullptr; }, 60));
  // A decoration dialog of a building not built yet, where nothing is free, opens over the lesson.
  const Data::Buildings::BuildingInfo* other = Data::Buildings::Instance()->Find(CatalogueNames(2).at(1));
  ASSERT_TRUE(UI::Modals::DecorModal::Show(other));
  ASSERT_TRUE(StepUntil([&] { return LessonDialog() == nullptr; }, 60));
  Frames(30);  // the hand made for the button has shrunk away
  for (int frame = 0; frame < 90; ++frame) {
    ASSERT_TRUE(Pointers().empty()) << "frame " << frame;
    Step();
  }
  EXPECT_FALSE(IsFinished("HowToDecorate"));
  Back();
  ASSERT_TRUE(StepUntil([&] { return Tutorial::HowToDecorate::OpenDecorModal() == nullptr; }, 60));
  ASSERT_TRUE(StepUntil([&] { return Shown() != nullptr; }, 30));
  EXPECT_EQ(Shown()->transform()->parent(), decor->transform());
  EXPECT_EQ(Pointers().size(), 1u);
}

TEST_F(TutorialDecorTest, AMissingDecorationsButtonEndsTheLessonWithAWarningAndItsDialogClosed) {
  ASSERT_TRUE(StartAtAQuarter());
  MakeTutorial(R"({"howToDecorate": {"pathDecorButton": "/UI/GameplayView/Decor"}})");
  ASSERT_TRUE(
      StepUntil([&] { return engine::FindObjectOfType<UI::Modals::TutorialModal>() != nullptr; }, 60));
  engine::FindObjectOfType<UI::Modals::TutorialModal>()->Hide();
  ASSERT_TRUE(StepUntil([&] { return IsFinished("HowToDecorate"); }, 60));
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "Quests.Tutorial+HowToDecorate: the decorations button"), 1);
  Frames(20);
  EXPECT_TRUE(Common::UI::Modal<>::Stack().empty());
  EXPECT_TRUE(Pointers().empty());
}

}  // namespace
