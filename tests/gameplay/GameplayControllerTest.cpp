// The start-up of the real game scene over deterministic frames: the loading value and the step lines, the
// shortest loading time, which building scenes load and where they stand, buying and focusing buildings,
// a building opened by itself, a replaced progress state; and, on a small catalogue, saved names that are no
// buildings and building scenes that never register.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "data/ProgressState.h"
#include "engine/io/Settings.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"
#include "tests/data/TableServer.h"
#include "tests/gameplay/TowerWorld.h"

using engine::Vector3;
using Gameplay::Building;
using Gameplay::GameplayController;

namespace {

// Starts the game scene and steps frames until the start-up reaches a wanted point, found by a
// captured log line or by the controller being initialised. Listeners are attached after the scene
// is loaded and before the first frame, so that they also hear the first loading value. The larger
// group runs on the real content, the smaller one on three buildings whose scenes and settings are
// written in SetUp, some of them broken on purpose. Many checks count log lines, so the captured
// log must hold just the runs being counted.
float Mark(int step) { return GameplayController::LoadingMark(step); }

class GameplayControllerTest : public mvtest::GameWorld {};

TEST_F(GameplayControllerTest, TheLoadingValueStartsAtZeroTakesEveryStepMarkInOrderAndEndsAtOne) {
  GameplayController* c = StartGame();
  ASSERT_NE(c, nullptr);
  std::vector<float> values;
  // The list keeps repeated values as well, so both the order and the exact first entries can be
  // checked.
  c->OnLoading.AddListener([&](float v) { values.push_back(v); });
  int announced = 0;
  c->OnInitialized().AddListener([&] { announced++; });

  // The balance is ready in the first frame: 0, then at once the first mark, no creeping.
  Step();
  // Exact float comparison works here because the controller and the test take the mark from the
  // same function.
  EXPECT_EQ(values, (std::vector<float>{0.f, Mark(1)}));
  EXPECT_NEAR(Mark(1), 0.2415f, 1e-4);
  EXPECT_NEAR(Mark(16), 0.8359f, 1e-4);

  ASSERT_TRUE(StepUntil([&] { return Initialized(c); }, 600));
  EXPECT_EQ(values.back(), 1.f);
  // Repeats are allowed, but a step back of the loading value is not.
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  size_t at = 0;
  for (int step = 1; step <= 16; ++step) {
    // Each search starts where the last mark was found, so a mark that came too early is not found
    // and the test stops there.
    auto found = std::find(values.begin() + static_cast<long>(at), values.end(), Mark(step));
    ASSERT_NE(found, values.end()) << "mark " << step;
    at = static_cast<size_t>(found - values.begin());
  }
  // The scene's shortest loading time is 5 s, however fast the steps finish.
  EXPECT_GE(engine::Time::timeSinceLevelLoad(), 5.0);

  std::vector<std::string> steps;
  // rfind with position 0 tests whether the line starts with the text. The remaining wait depends
  // on how long the steps took, so lines with "Waiting for: " are reduced to one fixed text;
  // "Waiting for Balance..." has no colon there and stays whole.
  for (const auto& line : engine::Log::Captured())
    if (line.text.rfind("Waiting for", 0) == 0 || line.text.rfind("Initializing ", 0) == 0 ||
        line.text == "Loading buildings")
      steps.push_back(line.text.rfind("Waiting for: ", 0) == 0 ? "Waiting for: ..." : line.text);
  EXPECT_EQ(
      steps,
      (std::vector<std::string>{
          "Waiting for Balance...", "Initializing Progress", "Loading buildings",
          "Initializing BoostsController", "Initializing GameplayCamera", "Initializing ObscureController",
          "Initializing EnvironmentController", "Initializing Ads", "Initializing IncomeController",
          "Initializing FXManager", "Initializing QuestsController", "Initializing ShopController",
          "Initializing PromoController", "Initializing RealEventsController", "Initializing UIController",
          "Initializing NotificationsController", "Initializing VibrationController",
          "Initializing AudioController", "Waiting for: ..."}));

  // Readiness is announced once, at the end.
  Frames(120);
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Info, "Gameplay.GameplayController is initialized"), 1);
  EXPECT_EQ(LogCount("is initialized again"), 0);
}

TEST_F(GameplayControllerTest, TheStartUpWaitsOutTheShortestLoadingTimeCountedFromTheSceneLoad) {
  struct Case {
    float firstFrame;  // how long the scene has been loaded when the steps run (all later frames take 0 s)
    const char* waitingLine;
  };
  // The shortest time is 5 s: after 2 s there are 3 left to wait, after 6 s none, and then no
  // waiting line is written.
  for (const Case& c : {Case{2.f, "Waiting for: 3 sec"}, Case{6.f, nullptr}}) {
    SCOPED_TRACE(c.firstFrame);
    // Both start-ups run in one test, so the first one's lines must go before the second one's are
    // counted.
    engine::Log::ClearCaptured();
    GameplayController* controller = StartGame();
    std::vector<float> values;
    controller->OnLoading.AddListener([&](float v) { values.push_back(v); });
    Step(c.firstFrame);
    // Frames of 0 s let the steps run on without using up any of the waiting time under test.
    ASSERT_TRUE(StepUntil([&] { return LogCount("Initializing AudioController") == 1; }, 300, 0.f));
    Step(0.f);
    if (c.waitingLine) {
      EXPECT_EQ(LogCount(engine::LogLevel::Info, c.waitingLine), 1);
      // 2 + 2.9 = 4.9 s, just short of the 5; the value has to stay at the last step's mark.
      Step(2.9f);
      EXPECT_FALSE(Initialized(controller));
      EXPECT_EQ(values.back(), Mark(16));
      // This completes the 5 s, and the start-up must end in this very frame.
      Step(0.1f);
    } else {
      EXPECT_EQ(LogCount("Waiting for: "), 0);
    }
    EXPECT_TRUE(Initialized(controller));
    EXPECT_EQ(values.back(), 1.f);
  }
}

TEST_F(GameplayControllerTest, TheNewestTenOfTwelveBuildingsLoadNewestFirstAndFocusingLowerLoadsTheNextOnes) {
  // The list runs from oldest to newest, so index 11 is the newest building.
  const std::vector<std::string> owned = CatalogueNames(12);
  Own(owned);
  GameplayController* c = StartGame();
  std::vector<float> values;
  c->OnLoading.AddListener([&](float v) { values.push_back(v); });
  ASSERT_TRUE(StepUntil([&] { return LogCount("Initializing BoostsController") == 1; }, 900));
  // While they load, the value climbs between the first two marks, a step as each further building starts.
  std::vector<float> between;
  // The marks themselves are left out and a value repeated over several frames counts once, which
  // leaves one entry for each step of the climb.
  for (float v : values)
    if (v > Mark(1) && v < Mark(2) && (between.empty() || v != between.back())) between.push_back(v);
  // Ten buildings load, and the nine after the first each add a step.
  EXPECT_GE(between.size(), 9u);
  EXPECT_TRUE(std::is_sorted(between.begin(), between.end()));
  std::vector<std::string> expected;
  // Indexes 11 down to 2 are the newest ten; 1 and 0 must not be loaded yet.
  for (int i = 11; i >= 2; --i) expected.push_back("Loading scene " + owned[static_cast<size_t>(i)] + "...");
  EXPECT_EQ(Lines("Loading scene "), expected);
  EXPECT_EQ(c->Buildings().size(), 10u);
  EXPECT_EQ(c->CurrentBuildingName(), owned[11]);

  // Two focus events on the same building while the first is loading: the scene loads once.
  c->OnBuildingFocused(c->GetBuilding(owned[2]));
  c->OnBuildingFocused(c->GetBuilding(owned[2]));
  ASSERT_TRUE(StepUntil([&] { return c->GetBuilding(owned[1]) != nullptr; }, 120));
  // These frames leave room for a wrong second load to show up in the log before the lines are
  // compared.
  Frames(30);
  expected.push_back("Loading scene " + owned[1] + "...");
  EXPECT_EQ(Lines("Loading scene "), expected);

  // With index 1 now the lowest, the same rule brings in the last one, index 0.
  c->OnBuildingFocused(c->GetBuilding(owned[1]));
  ASSERT_TRUE(StepUntil([&] { return c->GetBuilding(owned[0]) != nullptr; }, 120));
  Frames(30);
  expected.push_back("Loading scene " + owned[0] + "...");
  EXPECT_EQ(Lines("Loading scene "), expected);
  EXPECT_EQ(c->Buildings().size(), 12u);
}

TEST_F(GameplayControllerTest, ThreeBuildingsStackNewestCentredOnTheOriginEachOlderOneUnderTheOneAbove) {
  const std::vector<std::string> owned = CatalogueNames(3);
  Own(owned);
  GameplayController* c = StartGame();
  std::vector<Building*> current;
  c->OnCurrentBuildingChanged.AddListener([&](Building* b) { current.push_back(b); });
  size_t lastSet = 0;
  // Only the size of the latest set is kept: the event may come while the tower is still growing,
  // and what counts is that it ended with all three.
  c->OnBuildingsSetChanged.AddListener([&](const std::vector<Building*>& all) { lastSet = all.size(); });
  // The camera's step comes after the buildings are loaded, so by its log line they must all be in
  // place.
  ASSERT_TRUE(StepUntil([&] { return LogCount("Initializing GameplayCamera") == 1; }, 600));

  Building *b0 = c->GetBuilding(owned[0]), *b1 = c->GetBuilding(owned[1]), *b2 = c->GetBuilding(owned[2]);
  ASSERT_TRUE(b0 && b1 && b2);
  EXPECT_EQ(lastSet, 3u);
  // The newest building's centre fixes the tower at the origin; the older ones hang below it, each
  // top touching the bottom of the one above.
  EXPECT_NEAR(b2->Bounds().center.x, 0, 1e-4);
  EXPECT_NEAR(b2->Bounds().center.y, 0, 1e-4);
  EXPECT_NEAR(b2->Bounds().center.z, 0, 1e-4);
  EXPECT_NEAR(b1->Bounds().max().y, b2->Bounds().min().y, 1e-4);
  EXPECT_NEAR(b0->Bounds().max().y, b1->Bounds().min().y, 1e-4);
  // The scenes moved with their bounds: every renderer lies inside its building's box.
  for (Building* b : {b0, b1, b2})
    for (engine::Renderer* r : b->GetComponentsInChildren<engine::Renderer>(true)) {
      // Bounds that moved without their scene would leave the renderers outside the box. Inactive
      // children are included in the search.
      const engine::Bounds box = r->bounds();
      EXPECT_GE(box.min().y, b->Bounds().min().y - 1e-3) << b->Name() << " " << r->gameObject()->name();
      EXPECT_LE(box.max().y, b->Bounds().max().y + 1e-3) << b->Name() << " " << r->gameObject()->name();
    }
  // A height picks the building that contains it, here half a unit above b1's bottom.
  EXPECT_EQ(c->GetBuilding(b1->Bounds().min().y + 0.5f), b1);
  // A height far below the tower still gives the lowest building and not null.
  EXPECT_EQ(c->GetBuilding(b0->Bounds().min().y - 100), b0);
  EXPECT_EQ(current, (std::vector<Building*>{b2}));  // step 4 sets the newest as the current building
  EXPECT_EQ(c->CurrentBuilding(), b2);
  // Loading the building scenes beside the game must not change which scene is active.
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Game");
  EXPECT_EQ(LogCount(engine::LogLevel::Error, ""), 0);
}

TEST_F(GameplayControllerTest, ANewlyOwnedBuildingLoadsOnTopAndBecomesTheCurrentBuilding) {
  GameplayController* c = StartGame();
  ASSERT_TRUE(StepUntil([&] { return Initialized(c); }, 600));
  Building* base = c->GetBuilding("towerbase");
  ASSERT_NE(base, nullptr);
  // Listening starts after the start-up, so the list holds just the change caused by the new
  // ownership.
  std::vector<Building*> current;
  c->OnCurrentBuildingChanged.AddListener([&](Building* b) { current.push_back(b); });

  Data::Progress::Instance()->OwnBuilding("granary");
  ASSERT_TRUE(StepUntil([&] { return !current.empty(); }, 120));
  Building* granary = c->GetBuilding("granary");
  ASSERT_NE(granary, nullptr);
  EXPECT_EQ(current, (std::vector<Building*>{granary}));
  EXPECT_EQ(c->CurrentBuildingName(), "granary");
  // The new building stands directly on the older one, with no gap and no overlap.
  EXPECT_NEAR(granary->Bounds().min().y, base->Bounds().max().y, 1e-4);
  EXPECT_EQ(granary->Step(), 0);  // the newest building shows its saved steps: none
  // Owning a building later must not run the start-up again.
  EXPECT_EQ(LogCount(engine::LogLevel::Info, "Gameplay.GameplayController is initialized"), 1);
}

TEST_F(GameplayControllerTest, ABuildingSceneOpenedByItselfBringsInTheGameAndBecomesOwnedAndRegistered) {
  engine::SceneManager::LoadScene("granary");
  // IsInstanced() is asked first, so Instance() is not called before the game scene has brought in
  // its controller.
  ASSERT_TRUE(StepUntil(
      [&] { return GameplayController::IsInstanced() && Initialized(GameplayController::Instance()); }, 900));
  GameplayController* c = GameplayController::Instance();
  EXPECT_EQ(LogCount(engine::LogLevel::Info, "SceneWatchdog: loaded Game"), 1);
  // The first building is owned already, and the opened one is added behind it, which makes it the
  // newest.
  EXPECT_EQ(Data::Progress::Instance()->OwnedBuildings(), (std::vector<std::string>{"towerbase", "granary"}));
  Building* granary = c->GetBuilding("granary");
  Building* base = c->GetBuilding("towerbase");
  ASSERT_TRUE(granary && base);
  EXPECT_NEAR(granary->Bounds().center.y, 0, 1e-4);
  EXPECT_NEAR(base->Bounds().max().y, granary->Bounds().min().y, 1e-4);
  // The step's own run and the run of the new ownership overlap: each scene loads once.
  EXPECT_EQ(Lines("Loading scene "), (std::vector<std::string>{"Loading scene towerbase..."}));
  EXPECT_EQ(c->CurrentBuildingName(), "granary");
}

TEST_F(GameplayControllerTest, AReplacedProgressStateReloadsTheGameSceneAndStartsOver) {
  GameplayController* first = StartGame();
  ASSERT_TRUE(StepUntil([&] { return Initialized(first); }, 600));
  // The Ref turns false once the object is destroyed, which a plain pointer could not show; after
  // the reload first must not be used.
  const engine::Ref<GameplayController> old(first);
  Data::Progress::Instance()->SetCurrentState(
      std::make_shared<Data::Progress::State>(Data::Progress::StateSource::Remote, 0));
  // Both conditions are needed: the old controller gone and a new one there, or the old one could
  // be taken for the new.
  ASSERT_TRUE(StepUntil([&] { return !old && GameplayController::IsInstanced(); }, 60));
  GameplayController* second = GameplayController::Instance();
  ASSERT_TRUE(StepUntil([&] { return Initialized(second); }, 600));
  // The log is not cleared between the two runs, so two lines mean one for each controller.
  EXPECT_EQ(LogCount(engine::LogLevel::Info, "Gameplay.GameplayController is initialized"), 2);
  EXPECT_EQ(LogCount("Gameplay.GameplayController is initialized again"), 0);
  EXPECT_NE(second->GetBuilding(second->CurrentBuildingName()), nullptr);
}

// --- A balance table on its way, saved names that are no buildings and broken building scenes, on the
// small catalogue

class SmallTowerStartUpTest : public mvtest::TowerWorld {
 protected:
  // The base class prepares the small catalogue first; these assets are then written before any
  // test loads the Game scene.
  void SetUp() override {
    TowerWorld::SetUp();
    using mvtest::Parts;
    // spire is listed although it has no scene file, so loading it is tried and fails.
    WriteAsset("Scenes/BuildList.json", R"({"scenes": ["Scenes/Game", "Scenes/Buildings/towerbase",
        "Scenes/Buildings/granary", "Scenes/Buildings/spire"]})");
    // A shortest loading time of 0 removes the usual wait, so any time that passes comes from the
    // steps themselves. Two seconds is how long a building may take to register.
    WriteScene("Game",
               {R"({"name": "GameplayController", "components": [{"type": "Gameplay.GameplayController",
        "minLoadingTimeDuration": 0, "buildingRegisterTimeout": 2}]})"});
    WriteScene("Buildings/towerbase",
               {Parts::Building("towerbase", {{"Stone", {10}}, {"Wood", {20}}}, {0, 0, 0}, {2, 2, 2},
                                {Parts::Slice(10, "A", "Stone", 12, 1, {0, 0, 0}),
                                 Parts::Slice(20, "B", "Wood", 8, 1, {0, 0, 0})})});
    // A scene without its building: it never registers. spire has no scene at all.
    WriteScene("Buildings/granary", {R"({"name": "granary"})"});
  }
  GameplayController* StartGame() {
    engine::SceneManager::LoadScene("Game");
    return GameplayController::Instance();
  }
  bool Initialized(GameplayController* c) { return Common::InitFramework::IsInitialized(c); }
};

TEST_F(SmallTowerStartUpTest, SavedNamesThatAreNoCatalogueBuildingsAreLoggedAndSkipped) {
  // One real name, the same building by its path, a path out of the folder, the game scene and an
  // unknown name. In the JSON text the doubled backslash stands for one, as it does in the C++
  // strings below.
  WriteSlot("global",
            R"({"version": 7, "ownedBuildings": ["towerbase", "Scenes/Buildings/towerbase", "..\\Game",
      "Game", "nowhere"]})");
  GameplayController* c = StartGame();
  ASSERT_TRUE(StepUntil([&] { return Initialized(c); }, 300));
  for (const char* name : {"Scenes/Buildings/towerbase", "..\\Game", "Game", "nowhere"}) {
    EXPECT_EQ(LogCount(engine::LogLevel::Warning,
                       std::string("Building ") + name + " of the saved progress is not in the catalogue"),
              1)
        << name;
    // Loading one of these could bring in the tower a second time or the game scene inside itself.
    EXPECT_EQ(LogCount(std::string("Loading scene ") + name), 0) << name;
  }
  EXPECT_EQ(LogCount("Loading scene towerbase..."), 1);
  int towers = 0;
  // The scenes themselves are counted too, so a second copy would be noticed even without a log
  // line.
  for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
    towers += engine::SceneManager::GetSceneAt(i).name() == "towerbase";
  EXPECT_EQ(towers, 1);
  EXPECT_NE(c->GetBuilding("towerbase"), nullptr);

  // Later runs skip them without a word more.
  c->OnBuildingFocused(c->GetBuilding("towerbase"));
  Frames(10);
  // Four names, four warnings: the total is the same after the second run as after the first.
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "of the saved progress is not in the catalogue"), 4);
}

TEST_F(SmallTowerStartUpTest, ABuildingSceneThatNeverRegistersIsGivenUpAndTheStartUpGoesOn) {
  // The two newest buildings both fail, each in its own way: granary has a scene without a
  // building, spire has no scene.
  WriteSlot("global", R"({"version": 7, "ownedBuildings": ["towerbase", "granary", "spire"]})");
  GameplayController* c = StartGame();
  ASSERT_TRUE(StepUntil([&] { return Initialized(c); }, 600));
  // A missing scene is known to have failed and is reported as such; one that loads but stays
  // silent can only be given up after the timeout.
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "Building spire: its scene could not be loaded"), 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "Building granary did not register within 2 s"), 1);
  // With no shortest loading time set, these 2 s can only be the wait for a registration.
  EXPECT_GE(engine::Time::timeSinceLevelLoad(), 2.0);
  EXPECT_NE(c->GetBuilding("towerbase"), nullptr);
  EXPECT_EQ(c->GetBuilding("granary"), nullptr);
  EXPECT_EQ(c->CurrentBuilding(), nullptr);  // the newest never came

  // A focus further down does not wait for them again.
  c->OnBuildingFocused(c->GetBuilding("towerbase"));
  Frames(10);
  // Each line is still there once, so the focus did not start another load of a building already
  // given up.
  EXPECT_EQ(LogCount("Loading scene granary..."), 1);
  EXPECT_EQ(LogCount("Loading scene spire..."), 1);
}

TEST_F(SmallTowerStartUpTest, WhileTheBalanceTableIsOnItsWayTheValueCreepsASixteenthOfTheWayEachFrame) {
  mvtest::TableServer server;
  // While the answer is held back the balance cannot become ready, which keeps the start-up in its
  // first wait for as long as the test needs.
  server.Hold(true);
  server.Answer("", 500);
  // The server has to run first, because its address goes into the asset, and the asset has to be
  // written before the scene starts.
  WriteAsset("Resources/Data/Balance.json", R"({"type": "Data.Balance", "fetchBehaviour": 2, "dataURL": ")" +
                                                server.Url() + R"(", "moneySoftInitial": 1000})");
  GameplayController* c = StartGame();
  std::vector<float> values;
  c->OnLoading.AddListener([&](float v) { values.push_back(v); });
  Frames(10);
  // The first frame gives two values, the 0 and the first creep, so ten frames give eleven.
  ASSERT_EQ(values.size(), 11u);  // 0, then one creep a frame
  // Each frame covers a sixteenth of what is left to the first mark, so 15/16 to the power k
  // remains after k frames. With the mark at 0.2415 the first creep reaches about 0.0151 and the
  // tenth about 0.1148.
  for (size_t k = 0; k < values.size(); ++k)
    EXPECT_NEAR(values[k], Mark(1) * (1 - std::pow(15.f / 16, static_cast<float>(k))), 1e-5) << k;

  // A failed fetch still makes the table ready: the first mark follows the creeping values.
  server.Hold(false);
  ASSERT_TRUE(PumpUntil([&] { return std::find(values.begin(), values.end(), Mark(1)) != values.end(); }));
  const auto first = std::find(values.begin(), values.end(), Mark(1));
  // Creeping comes closer and closer but must stay below the mark, so that reaching it always
  // means the balance is ready.
  for (auto it = values.begin() + 1; it != first; ++it) EXPECT_LT(*it, Mark(1));
  // The rest of the start-up must run to its end without the fetched table.
  EXPECT_TRUE(StepUntil([&] { return Initialized(c); }, 300));
}

}  // namespace
