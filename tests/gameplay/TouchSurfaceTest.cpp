#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "data/Balance.h"
#include "data/Progress.h"
#include "data/UserController.h"
#include "engine/core/Resources.h"
#include "engine/io/Application.h"
#include "engine/io/Http.h"
#include "engine/io/Settings.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/InitFramework.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/GameplayView.h"
#include "gameplay/IncomeController.h"
#include "gameplay/MoneySoftAdder.h"
#include "gameplay/Swarm.h"
#include "tests/support/BackendSettings.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/ScreenTest.h"

namespace {

using Gameplay::GameplayView;
using Gameplay::Swarm;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A 1080 x 1920 screen with the game's touch surface over it, the tap adder on it, the camera pivot, the
// swarm with its three icon pools and its labels, and a player whose taps are worth 5 soft money.
class TouchSurfaceTest : public mvtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    WriteAsset("Resources/Data/Balance.json", R"({"type": "Data.Balance", "moneySoftInitial": 0,
      "moneyHardInitial": 10, "buildings": [{"name": "towerbase",
        "moneySoftIncrement": {"value": {"Base": 5, "Rate": 1, "Delta": 1},
                               "upgradePrice": {"Base": 1, "Rate": 1, "Delta": 0}, "upgradesCount": 10}}]})");
    WriteAsset("Resources/Data/Progress.json", R"({"type": "Data.Progress", "version": 7})");
    WriteAsset("Resources/Data/Buildings.json",
               R"({"type": "Data.Buildings", "buildings": [{"scene": "towerbase"}]})");
    WriteAsset("Resources/Gameplay/GameplayCamera.json",
               R"({"gameObject": {"name": "GameplayCamera", "id": 1, "components": [
          {"type": "Gameplay.GameplayCamera", "id": 2, "camera": 4, "verticalRange": [-100, 100],
           "sizeRange": [1, 40]}],
        "children": [{"name": "Camera", "id": 3, "rotation": [30, 0, 0], "components": [
          {"type": "Engine.Camera", "id": 4, "nearClipPlane": 1, "farClipPlane": 99}]}]}})");
    WriteAsset("Resources/Gameplay/Swarm.json", R"({"gameObject": {"name": "Swarm", "rect": true,
      "anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [0, 0], "offsetMax": [0, 0],
      "components": [{"type": "Gameplay.Swarm", "swarms": [{"name": "Soft", "prefab": 11}, {"name": "Hard", "prefab": 12},
        {"name": "Star", "prefab": 13}], "labels": {"prefab": 21, "initialVelocity": [0, 200], "duration": 1}}],
      "children": [
        {"name": "S", "id": 11, "rect": true, "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [60, 60]},
        {"name": "H", "id": 12, "rect": true, "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [60, 60]},
        {"name": "T", "id": 13, "rect": true, "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [60, 60]},
        {"name": "L", "rect": true, "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [400, 100],
         "components": [{"type": "Engine.UI.Text", "id": 21, "fontSize": 35}]}]}})");
    WriteAsset("Resources/Data/UserController.json", R"({"type": "Data.UserController"})");
    offline = std::make_unique<mvtest::RefusingPort>();
    mvtest::PointBackendAt(offline->Port());
    progress = Data::Progress::Instance();
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(StepUntil([&] { return Common::InitFramework::IsInitialized(progress); }));
    camera = Gameplay::GameplayCamera::Instance();
    camera->SetEnabled(true);
    income = engine::GameObject::Create("IncomeController")->AddComponent<Gameplay::IncomeController>();
    swarm = Swarm::Instance();
    swarm->transform()->SetParent(canvas->transform(), false);  // the whole screen
    surface = Add<engine::Image>("Surface", {0, 0, 1080, 1920});
    surface->SetColor({0, 0, 0, 0});
    view = surface->gameObject()->AddComponent<GameplayView>();
    view->SetCamera(camera);
    adder = surface->gameObject()->AddComponent<Gameplay::MoneySoftAdder>();
    view->onTap().AddListener([this](engine::Vector2 p) { adder->Add(p); });
    GameplayView::OnScreenTap().AddListener([this] { ++screenTaps; });
    swarm->OnSpawnPledge.AddListener([this](Common::Pledge p) { spawned.push_back(p); });
    swarm->OnDespawnPledge.AddListener([this](Common::Pledge p) { arrived.push_back(p); });
    Step();
  }
  void TearDown() override {
    engine::Http::Shutdown();
    ScreenTest::TearDown();
    offline.reset();
  }
  double Soft() const { return progress->GetMoney(Common::Currency::Soft); }
  // The labels on show now, newest last.
  std::vector<std::string> LabelTexts() const {
    std::vector<std::string> out;
    for (auto* l : swarm->Labels()) out.push_back(l->Item->text());
    return out;
  }

  Data::Progress* progress = nullptr;
  Gameplay::GameplayCamera* camera = nullptr;
  Gameplay::IncomeController* income = nullptr;
  Swarm* swarm = nullptr;
  engine::Image* surface = nullptr;
  GameplayView* view = nullptr;
  Gameplay::MoneySoftAdder* adder = nullptr;
  std::unique_ptr<mvtest::RefusingPort> offline;
  int screenTaps = 0;
  std::vector<Common::Pledge> spawned, arrived;
};

TEST_F(TouchSurfaceTest, QuickTapsBuildTheComboAndItsLabel) {
  std::vector<double> paid;
  std::vector<bool> labelled;
  for (int tap = 1; tap <= 15; ++tap) {
    const double before = Soft();
    Tap({540, 900});
    paid.push_back(Soft() - before);
    bool factor = false;
    for (auto& t : LabelTexts()) factor = factor || t == "x2";
    labelled.push_back(factor);
    Frames(1, 0.5f - frame);  // the next tap half a second after this one
  }
  for (int tap = 1; tap <= 15; ++tap) {
    const bool doubled = tap >= 10 && tap <= 14;
    EXPECT_DOUBLE_EQ(paid[tap - 1], doubled ? 10 : 5) << "tap " << tap;
  }
  EXPECT_TRUE(labelled[9]);  // the tenth shows the factor, which fades within a second
  EXPECT_FALSE(labelled[8]);
  EXPECT_EQ(screenTaps, 15);
  EXPECT_EQ(adder->ComboCount(), 15);
}

TEST_F(TouchSurfaceTest, APauseOfASecondRestartsTheCombo) {
  for (int i = 0; i < 5; ++i) {
    Tap({540, 900});
    Frames(1, 0.5f - frame);
  }
  Frames(1, 0.5f);  // a full second since the last tap
  Tap({540, 900});
  EXPECT_EQ(adder->ComboCount(), 1);
}

TEST_F(TouchSurfaceTest, AStillTouchBecomesADragAndAShortOneATap) {
  struct Case {
    float held;
    bool tap;
  };
  for (Case c : {Case{0.1f, true}, Case{0.3f, false}}) {
    const double before = Soft();
    const int taps = screenTaps;
    Hold({540, 900}, c.held);
    EXPECT_EQ(screenTaps - taps, c.tap ? 1 : 0) << c.held;
    EXPECT_EQ(Soft() > before, c.tap) << c.held;
    Frames(90);  // past the combo window
  }
}

TEST_F(TouchSurfaceTest, OneFingerTurnsTheTower) {
  const float start = camera->Rotation();
  Drag({300, 900}, {570, 900}, 10, 0.25f);  // a quarter of the screen's width
  // The first 10 pixels only pass the drag threshold; the rest turns the tower by 120 degrees a screen width.
  EXPECT_GT(camera->Rotation() - start, 20.f);
  EXPECT_LE(camera->Rotation() - start, 30.5f);
  EXPECT_EQ(screenTaps, 0);
}

TEST_F(TouchSurfaceTest, TheCameraDrawsInTheSurfacesRectangle) {
  engine::Camera* cam = camera->Camera();
  auto* rect = dynamic_cast<engine::RectTransform*>(surface->transform());
  struct Case {
    engine::Rect surface;  // screen pixels
    engine::Rect viewport;
  };
  // The whole screen, then the free area between a menu 1000 high and a header 150 high.
  for (Case c : {Case{{0, 0, 1080, 1920}, {0, 0, 1, 1}},
                 Case{{0, 1000, 1080, 770}, {0, 1000.f / 1920, 1, 770.f / 1920}}}) {
    SCOPED_TRACE(c.surface.y);
    // Placed, then resized: the camera follows the surface's size changes, as the split screen makes them.
    rect->SetAnchoredPosition({c.surface.x, c.surface.y});
    rect->SetSizeDelta(c.surface.size());
    // The camera stands at the new framing from the frame after: its field of view follows the new shape.
    Frames(2);
    EXPECT_NEAR(cam->rect().y, c.viewport.y, 1e-5f);
    EXPECT_NEAR(cam->rect().height, c.viewport.height, 1e-5f);
    EXPECT_FLOAT_EQ(cam->rect().width, 1);
    const float centre = 0.618034f - 0.381966f * c.viewport.height;
    EXPECT_FLOAT_EQ(camera->ViewportCenter().y, centre);
    EXPECT_FLOAT_EQ(camera->ViewportCenter().x, 0.5f);
    // The tower's axis is drawn there: inside the surface, a little below its middle.
    const engine::Vector3 axis = cam->WorldToScreenPoint(camera->transform()->position());
    EXPECT_NEAR(axis.y, c.surface.y + centre * c.surface.height, 0.5f);
    EXPECT_NEAR(axis.x, 540, 0.5f);
  }
  // A surface of no height frames nothing: the camera keeps its last rectangle.
  rect->SetSizeDelta({1080, 0});
  Step();
  EXPECT_NEAR(cam->rect().height, 770.f / 1920, 1e-5f);
}

// Twist and pinch, delivered to the surface as the event system would.
TEST_F(TouchSurfaceTest, TwoFingersTwistAndPinch) {
  auto event = [](int id, engine::Vector2 p) {
    engine::PointerEventData e;
    e.pointerId = id;
    e.position = p;
    return e;
  };
  auto at = [](float degrees, float r) {
    const float a = degrees * 3.14159265f / 180;
    return engine::Vector2{540 + std::cos(a) * r, 960 + std::sin(a) * r};
  };
  camera->SetSize(8);
  const float rotation = camera->Rotation();
  auto a = event(0, at(180, 200)), b = event(1, at(0, 200));
  view->OnPointerDown(a);
  view->OnPointerDown(b);
  view->SetIsDrag(true);
  a.position = at(210, 200);
  b.position = at(30, 200);
  view->OnDrag(a);
  view->OnDrag(b);
  Step();
  EXPECT_NEAR(camera->Rotation() - rotation, 30, 1e-3);
  EXPECT_NEAR(camera->Size(), 8, 1e-4);
  a.position = at(210, 400);
  b.position = at(30, 400);
  view->OnDrag(a);
  view->OnDrag(b);
  Step();
  EXPECT_NEAR(camera->Size(), 4, 1e-4);
  // The last finger leaves further right than it was last seen: the tower keeps turning that way.
  view->OnPointerUp(a);
  EXPECT_EQ(camera->RotationSpeed(), 0);
  b.position.x += 54;
  view->OnPointerUp(b);
  EXPECT_GT(camera->RotationSpeed(), 0);
  EXPECT_EQ(view->FingerCount(), 0);
  EXPECT_FALSE(view->IsDrag());
  EXPECT_EQ(screenTaps, 0);
}

TEST_F(TouchSurfaceTest, GestureOfFingers) {
  EXPECT_EQ(GameplayView::GetGesture({}).radius, 1.f / 4096);
  auto one = GameplayView::GetGesture({{3, {0.2f, 0.4f, 0.3f}}});
  EXPECT_FLOAT_EQ(one.center.x, 0.2f);
  EXPECT_EQ(one.radius, 1.f / 4096);
  EXPECT_EQ(one.angle, 0);
  auto two = GameplayView::GetGesture({{0, {0.2f, 0.5f, 0}}, {1, {0.4f, 0.7f, 0}}});
  EXPECT_NEAR(two.radius, std::sqrt(0.02f), 1e-6);
  EXPECT_NEAR(two.angle, 45, 1e-4);  // from the first finger to the second
}

// A finger whose release is never heard (the window lost focus) must not keep the tower held.
TEST_F(TouchSurfaceTest, AFingerLostWithTheFocusEndsTheGesture) {
  Press({540, 900});
  Frames(30);
  ASSERT_TRUE(view->IsDrag());
  engine::Application::SetFocused(false);
  Step();
  EXPECT_EQ(view->FingerCount(), 0);
  EXPECT_FALSE(view->IsDrag());
  const float rotation = camera->Rotation();
  engine::Application::SetFocused(true);
  Release();
  Frames(5);
  EXPECT_FLOAT_EQ(camera->Rotation(), rotation);
  Frames(90);
  const int taps = screenTaps;
  Tap({540, 900});  // the next touch is a fresh tap
  EXPECT_EQ(screenTaps, taps + 1);
}

TEST_F(TouchSurfaceTest, IconCountsFollowTheCurves) {
  struct Case {
    double amount, override_;
    bool big;
    int icons;
  };
  for (Case c :
       {Case{3, 0, false, 3}, Case{100, 0, true, 25}, Case{1000, 0, true, 41}, Case{100, 0, false, 8},
        Case{1e12, 0, false, 25}, Case{1e300, 0, true, 250}, Case{6.9, 0, true, 6}, Case{0.5, 0, false, 0},
        Case{kNaN, 0, true, 0}, Case{kInf, 0, false, 0}, Case{-5, 0, true, 0}, Case{100, 3, false, 3}}) {
    Swarm::Description d;
    d.amount = c.amount;
    d.countAmountOverride = c.override_;
    d.big = c.big;
    EXPECT_EQ(d.GetCount(25, 250), c.icons) << c.amount << (c.big ? " big" : " small");
  }
  Swarm::Description d;
  d.amount = 1e6;
  EXPECT_EQ(d.GetCount(0, 0), 0);
}

TEST_F(TouchSurfaceTest, SoftRewardsCountTapsWorthAndFlyHome) {
  Swarm::Description::Options o;
  o.positionNormalized = engine::Vector2{0.5f, 0.3f};
  o.targetPositionNormalized = {0.1f, 0.95f};
  o.amount = 3;  // no building on show: the default entry's taps are worth 1, so three taps' worth
  swarm->Spawn(Common::Pledge::Soft, Swarm::Description(o));
  EXPECT_EQ(swarm->ActiveIcons(Common::Pledge::Soft), 3);
  ASSERT_EQ(LabelTexts().size(), 1u);
  EXPECT_EQ(LabelTexts()[0], "+3");
  EXPECT_EQ(spawned, std::vector<Common::Pledge>{Common::Pledge::Soft});
  ASSERT_TRUE(StepUntil([&] { return swarm->ActiveIcons(Common::Pledge::Soft) == 0; }, 600));
  EXPECT_FALSE(arrived.empty());
  EXPECT_EQ(arrived[0], Common::Pledge::Soft);
  ASSERT_TRUE(StepUntil([&] { return !swarm->IsRunning(); }, 120));
  EXPECT_EQ(swarm->ActiveLabels(), 0);
  // The icons came back to their pool: the next flight reuses them.
  swarm->Spawn(Common::Pledge::Soft, Swarm::Description(o));
  EXPECT_TRUE(swarm->IsRunning());
  EXPECT_EQ(swarm->ActiveIcons(Common::Pledge::Soft), 3);
}

// A swarm with no area to fly in would keep its icons for ever: it shows none.
TEST_F(TouchSurfaceTest, AnAreaOfNoSizeShowsNothing) {
  swarm->transform()->SetParent(nullptr, false);
  Swarm::Description::Options o;
  o.amount = 50;
  swarm->Spawn(Common::Pledge::Hard, Swarm::Description(o));
  EXPECT_EQ(swarm->ActiveIcons(Common::Pledge::Hard), 0);
  EXPECT_FALSE(swarm->IsRunning());
}

TEST_F(TouchSurfaceTest, RewardsThatShowNothing) {
  Swarm::Description::Options o;
  for (double amount : {0.5, kNaN, -3.0}) {
    o.amount = amount;
    swarm->Spawn(Common::Pledge::Hard, Swarm::Description(o));
  }
  o.amount = 50;
  swarm->Spawn(Common::Pledge::Real, Swarm::Description(o));  // no pool of that name
  EXPECT_TRUE(spawned.empty());
  EXPECT_FALSE(swarm->IsRunning());
  swarm->SpawnLabel("   ", Swarm::Description(o));
  EXPECT_FALSE(swarm->IsRunning());
}

TEST_F(TouchSurfaceTest, HardRewardsAreRoundedAndAStartOnTheTargetStillEnds) {
  Swarm::Description::Options o;
  o.positionNormalized = engine::Vector2{0.5f, 0.5f};  // no target and no header: through the centre
  o.amount = 1234.5;
  o.big = true;
  swarm->Spawn(Common::Pledge::Hard, Swarm::Description(o));
  ASSERT_EQ(LabelTexts().size(), 1u);
  EXPECT_EQ(LabelTexts()[0], "+1230");
  EXPECT_EQ(swarm->ActiveIcons(Common::Pledge::Hard), 43);
  ASSERT_TRUE(StepUntil([&] { return !swarm->IsRunning(); }, 1200));
  for (auto* l : swarm->Labels()) EXPECT_TRUE(std::isfinite(l->Item->color().a));
}

}  // namespace

namespace {

// A tap adder whose run length is 0 and whose factor is not a number, as a broken scene file would give.
TEST_F(TouchSurfaceTest, OddComboSettingsStayFinite) {
  WriteAsset("Resources/Test/Adder.json", R"({"gameObject": {"name": "Adder", "components": [
    {"type": "Gameplay.MoneySoftAdder", "comboFinish": 0, "comboStart": 3, "comboMultiplier": NaN}]}})");
  auto* tpl = engine::Resources::Load<engine::GameObject>("Test/Adder");
  ASSERT_NE(tpl, nullptr);
  auto* odd = engine::Instantiate(tpl)->GetComponent<Gameplay::MoneySoftAdder>();
  ASSERT_NE(odd, nullptr);
  for (int tap : {1, 3, 4, 1000}) EXPECT_DOUBLE_EQ(odd->RateOf(tap), 1) << tap;
  EXPECT_TRUE(odd->StartsCombo(3));
  EXPECT_FALSE(odd->StartsCombo(1000));  // no run length: the combo never wraps
  const double before = Soft();
  for (int i = 0; i < 5; ++i) odd->Add({540, 900});
  EXPECT_DOUBLE_EQ(Soft() - before, 25);
}

}  // namespace
