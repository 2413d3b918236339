// The boost objects in the scene over the test tower and camera: one offer view per boost while any of its
// offers is available, rising beside the focused building and sinking away when it ends, all gone at once
// when the owner is switched off; the daily token's view orbiting the tower and flying into its HUD button.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>

#include "data/SyncTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/io/Settings.h"
#include "engine/render/Camera.h"
#include "engine/time/Clock.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Screen.h"
#include "gameplay/BoostDecorations.h"
#include "gameplay/BoostsController.h"
#include "gameplay/DailyBoostToken.h"
#include "gameplay/GameplayController.h"
#include "tests/gameplay/TowerWorld.h"
#include "tests/gameplay/ViewWorld.h"
#include "tests/support/LoopbackServer.h"

namespace {

using Common::Pledge;
using Data::BoostType;
using Gameplay::BoostDecorations;
using Gameplay::BoostsController;
using Gameplay::BoostTokenView;
using Gameplay::BoostView;

class BoostDecorationsTest : public mvtest::ViewWorld {
 protected:
  void SetUp() override {
    ViewWorld::SetUp();
    engine::Screen::SetResolution(1080, 1920);
    WriteAsset("Resources/Data/Boosts/Double.json", R"({"type": "Data.Boosts.IncomeRate"})");
    WriteAsset("Resources/Data/Boosts/Wheel.json", R"({"type": "Data.Boosts.Roulette"})");
    WriteAsset("Resources/Gameplay/BoostsController.json", R"({"gameObject": {"name": "BoostsController",
        "components": [{"type": "Gameplay.BoostsController", "boostTypes": [
          {"boostType": 0, "adsCooldowns": [600]}, {"boostType": 2, "adsCooldowns": [600]}]}]}})");
    WriteAsset("Resources/Gameplay/DailyBoostToken.json", R"({"gameObject": {"name": "DailyBoostToken",
        "components": [{"type": "Gameplay.DailyBoostToken", "tokenType": 2}]}})");
    WriteAsset("Resources/Test/Offer.json",
               R"({"gameObject": {"name": "Offer", "components": [{"type": "Gameplay.BoostView"}]}})");
    WriteAsset("Resources/Test/Token.json", R"({"gameObject": {"name": "Token", "components": [
        {"type": "Gameplay.BoostTokenView", "orbitRadius": 10, "moveSpeed": 10, "verticalPhase": [2, 0.5]}]}})");
    // Two offers of the income boost (an advert and a free one) and the wheel's advert offer.
    WriteAsset("Resources/Gameplay/BoostDecorations.json", R"({"gameObject": {"name": "BoostDecorations",
        "components": [{"type": "Gameplay.BoostDecorations", "tokenViewTemplate": "Test/Token", "infos": [
          {"boost": "Data/Boosts/Double", "pledge": 2, "viewTemplate": "Test/Offer"},
          {"boost": "Data/Boosts/Double", "pledge": 1, "viewTemplate": "Test/Offer"},
          {"boost": "Data/Boosts/Wheel", "pledge": 2, "viewTemplate": "Test/Offer"}]}]}})");
    WriteBox("towerbase", 6);
  }

  // The tower's first building focused by the camera, the boosts, the token and the scene objects started.
  BoostDecorations* Start(bool synced = false) {
    // The clock's loop starts with the first scene, so its server is set before.
    if (synced) ServeTime();
    ReadyProgress();
    Gameplay::Building* base = LoadBuilding("towerbase");
    camera = Camera();
    camera->SetFocusedBuilding(base);
    boosts = BoostsController::Instance();
    boosts->Init(&Model());
    if (synced) {
      Data::SyncTime::Init();
      EXPECT_TRUE(PumpUntil([] { return Data::SyncTime::IsSynced(); }, 10, 0.f));
    }
    token = Gameplay::DailyBoostToken::Instance();
    token->Init();
    decorations = BoostDecorations::Instance();
    decorations->Init(boosts, token);
    return decorations;
  }
  void ServeTime() {
    server_ = std::make_unique<mvtest::LoopbackServer>();
    server_->Get("/now", [](const httplib::Request&, httplib::Response& res) {
      char text[32];
      std::snprintf(text, sizeof text, "%.3f", engine::Clock::UtcNow());
      res.set_content(text, "text/plain");
    });
    server_->Start();
    engine::Settings::Set("TimeServerUrl", server_->Url("/now"));
  }
  Data::Boosts::Boost* Get(const std::string& name) {
    Data::Boosts::Boost* boost = nullptr;
    EXPECT_TRUE(boosts->TryGet(name, boost)) << name;
    return boost;
  }
  BoostView* View(const std::string& name) {
    BoostView* view = nullptr;
    decorations->TryGet(Get(name), view);
    return view;
  }
  // Every pledge of the boost kind's usage record pushed far ahead (unavailable) or back to 0.
  void SetAvailable(BoostType type, Pledge pledge, bool available) {
    BoostsController::UsageInfo* usage = nullptr;
    ASSERT_TRUE(boosts->TryGet(type, usage));
    usage->SetUsageTime(pledge, available ? 0 : INT_MAX);
    boosts->CheckActivatables();
  }
  size_t LiveViews() { return engine::FindObjectsOfType<BoostView>().size(); }

  std::unique_ptr<mvtest::LoopbackServer> server_;
  Gameplay::GameplayCamera* camera = nullptr;
  BoostsController* boosts = nullptr;
  Gameplay::DailyBoostToken* token = nullptr;
  BoostDecorations* decorations = nullptr;
};

TEST_F(BoostDecorationsTest, TwoOffersOfOneBoostShareOneViewThatStaysWhileEitherOfferIsAvailable) {
  Start();
  ASSERT_EQ(decorations->ViewCount(), 2u);
  BoostView* doubleView = View("Double");
  ASSERT_NE(doubleView, nullptr);
  EXPECT_EQ(doubleView->Boost(), Get("Double"));
  EXPECT_EQ(doubleView->transform()->parent(), decorations->transform());
  Step();
  EXPECT_EQ(LiveViews(), 2u);

  // The advert offer ends (its cooldown runs): the free one keeps the same view.
  ASSERT_TRUE(boosts->Activate(Get("Double"), Pledge::Ads));
  EXPECT_EQ(View("Double"), doubleView);
  EXPECT_TRUE(doubleView->Showing());

  // Both end: the view sinks away and removes itself; the wheel's stays.
  SetAvailable(BoostType::IncomeRate, Pledge::Free, false);
  EXPECT_EQ(View("Double"), nullptr);
  EXPECT_FALSE(doubleView->Showing());
  engine::Ref<BoostView> sinking(doubleView);
  EXPECT_TRUE(StepUntil([&] { return !sinking; }, 3000, 0.05f)) << "gone once it nears its low point";
  EXPECT_EQ(LiveViews(), 1u);

  // Available again: a new view rises.
  SetAvailable(BoostType::IncomeRate, Pledge::Free, true);
  EXPECT_NE(View("Double"), nullptr);
  EXPECT_EQ(decorations->ViewCount(), 2u);
}

TEST_F(BoostDecorationsTest, SwitchedOffEveryOfferGoesAtOnceAndSwitchedOnTheAvailableOnesComeBack) {
  Start();
  ASSERT_EQ(decorations->ViewCount(), 2u);
  decorations->SetEnabled(false);
  EXPECT_EQ(decorations->ViewCount(), 0u);
  Step();
  EXPECT_EQ(LiveViews(), 0u) << "destroyed in the same frame, no sinking away";

  // Changes while off show nothing.
  SetAvailable(BoostType::Roulette, Pledge::Ads, false);
  SetAvailable(BoostType::Roulette, Pledge::Ads, true);
  Step();
  EXPECT_EQ(LiveViews(), 0u);

  SetAvailable(BoostType::Roulette, Pledge::Ads, false);
  decorations->SetEnabled(true);
  EXPECT_EQ(decorations->ViewCount(), 1u) << "only the income boost is available now";
  EXPECT_NE(View("Double"), nullptr);
  EXPECT_EQ(View("Wheel"), nullptr);
}

TEST_F(BoostDecorationsTest, AnOfferRisesBesideTheFocusedBuildingAndATapOpensItsDialogWhileItShows) {
  Start();
  BoostView* view = View("Wheel");
  ASSERT_NE(view, nullptr);
  // The building's box: centre 3, half height 3; the view starts 1.618 half heights below the centre.
  EXPECT_NEAR(view->transform()->position().y, 3 - 1.618034f * 3, 1e-3f);
  EXPECT_NEAR(view->transform()->position().x, 0, 1e-4f);
  const float target = camera->VerticalPosition() + 0.381966f * 3;
  Frames(600, 0.05f);  // 30 s: six smoothing times
  EXPECT_NEAR(view->transform()->position().y, target, 0.05f);

  view->Click();
  EXPECT_EQ(LogCount("asked for Wheel (None)"), 1);
  SetAvailable(BoostType::Roulette, Pledge::Ads, false);
  view->Click();  // sinking: a tap does nothing
  EXPECT_EQ(LogCount("asked for Wheel (None)"), 1);
}

TEST_F(BoostDecorationsTest, TheDailyTokenOrbitsTheTowerAndFliesIntoItsHudButtonWhereItIsCollected) {
  // The HUD button: a rectangle on an overlay canvas, at the top right of the screen.
  WriteAsset("Resources/Test/Hud.json", R"({"gameObject": {"name": "Hud", "rect": true,
      "components": [{"type": "Engine.UI.Canvas"}], "children": [
        {"name": "Button", "rect": true, "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
         "anchoredPosition": [-140, -300], "sizeDelta": [160, 160]}]}})");
  engine::GameObject* hud = engine::Instantiate(engine::Resources::Load<engine::GameObject>("Test/Hud"));
  auto* button = dynamic_cast<engine::RectTransform*>(hud->transform()->Find("Button"));
  ASSERT_NE(button, nullptr);
  std::vector<BoostType> asked;
  BoostTokenView::SetTargetFinder([&](BoostType type) -> engine::RectTransform* {
    asked.push_back(type);
    return type == BoostType::Roulette ? button : nullptr;
  });

  Start(true);
  ASSERT_EQ(token->VacantToken(), BoostType::Roulette);
  BoostTokenView* view = nullptr;
  ASSERT_TRUE(decorations->TryGetToken(BoostType::Roulette, view));
  EXPECT_EQ(view->transform()->parent(), decorations->transform());
  Frames(120);
  const engine::Vector3 p = view->transform()->position();
  EXPECT_NEAR(std::hypot(p.x, p.z), 10, 1.5f) << "on its orbit round the tower's axis";

  engine::Vector3 landed;
  int finished = 0;
  view->onFinish.AddListener([&] {
    ++finished;
    landed = camera->Camera()->WorldToScreenPoint(view->transform()->position());
  });
  engine::Ref<BoostTokenView> flying(view);
  view->Click();
  view->Click();  // a second tap during the flight changes nothing
  Frames(30);
  EXPECT_EQ(Model().GetBoostTokens(BoostType::Roulette), 0) << "collected at the end of the flight";
  Frames(33);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(asked, (std::vector<BoostType>{BoostType::Roulette}));
  EXPECT_EQ(Model().GetBoostTokens(BoostType::Roulette), 1);
  EXPECT_FALSE(token->VacantToken());
  EXPECT_FALSE(decorations->TryGetToken(BoostType::Roulette, view));
  EXPECT_FALSE(flying) << "hidden once collected";
  // It ended on the button's centre as the camera sees it.
  const engine::Vector2 centre = engine::RectTransformUtility::ScreenRect(button, nullptr).center();
  EXPECT_NEAR(landed.x, centre.x, 2);
  EXPECT_NEAR(landed.y, centre.y, 2);
}

TEST_F(BoostDecorationsTest, WithoutAHudButtonTheTokenStaysWhereItWasAndIsCollectedAfterASecond) {
  Start(true);
  BoostTokenView* view = nullptr;
  ASSERT_TRUE(decorations->TryGetToken(BoostType::Roulette, view));
  Frames(60);
  const engine::Vector3 before = view->transform()->position();
  view->Click();
  Frames(30);
  const engine::Vector3 during = view->transform()->position();
  EXPECT_NEAR(during.x, before.x, 1e-3f);
  EXPECT_NEAR(during.y, before.y, 1e-3f);
  EXPECT_NEAR(during.z, before.z, 1e-3f);
  Frames(33);
  EXPECT_EQ(Model().GetBoostTokens(BoostType::Roulette), 1);
}

}  // namespace

namespace {

class ShippedBoostObjectsTest : public mvtest::GameWorld {};

TEST_F(ShippedBoostObjectsTest, TheGameStartsWithItsTwoSceneOffersAndARouletteTokenThatWaitsForTheClock) {
  Gameplay::GameplayController* c = StartGame();
  ASSERT_TRUE(StepUntil([&] { return Initialized(c); }, 900));
  EXPECT_EQ(LogCount("DailyBoostToken instanced from resource."), 1);
  EXPECT_EQ(LogCount("BoostDecorations instanced from resource."), 1);
  BoostDecorations* decorations = BoostDecorations::Instance();
  ASSERT_TRUE(decorations && decorations->IsInitialized());
  EXPECT_EQ(decorations->ViewCount(), 2u) << "a fresh player can have both for an advert";
  for (const char* name : {"IncomeRateDouble", "MoneySoftRandomized"}) {
    Data::Boosts::Boost* boost = nullptr;
    ASSERT_TRUE(BoostsController::Instance()->TryGet(name, boost)) << name;
    BoostView* view = nullptr;
    EXPECT_TRUE(decorations->TryGet(boost, view)) << name;
  }
  EXPECT_EQ(Gameplay::DailyBoostToken::Instance()->TokenType(), BoostType::Roulette);
  EXPECT_FALSE(Gameplay::DailyBoostToken::Instance()->VacantToken()) << "the clock has not synced";
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "BoostDecorations"), 0);
}

}  // namespace
