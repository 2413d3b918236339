// Environment colours over deterministic frames: the default colours at Init, a blend of exactly the
// transition time to the focused building's catalogue colours, a second focus during a blend starting from
// the colours reached, buildings marked default, and a building the catalogue does not know.
#include <gtest/gtest.h>

#include "engine/render/RenderSettings.h"
#include "gameplay/EnvironmentController.h"
#include "tests/gameplay/ViewWorld.h"

using engine::Color;
using Gameplay::Building;
using Gameplay::EnvironmentController;

namespace {

// Focuses buildings through the camera and steps frames of 0.05 s, then compares the fog colour
// and two sky material colours with the catalogue's. A blend lasts 0.25 s, so five frames finish
// it and six leave one to spare. The listener set in SetUp records each applied environment in a
// list, which shows when a blend starts and when it has stopped.
const Color kDefaultGround(0.5f, 0.5f, 0.5f), kDefaultSky(0, 0, 1);
const Color kGranaryGround(0xA0 / 255.f, 0x60 / 255.f, 0x20 / 255.f),
    kGranarySky(1, 0xC0 / 255.f, 0x80 / 255.f);
const Color kSpireGround(0, 1, 0), kSpireSky(1, 0, 1);

// Alpha is compared as well, and the tolerance is wider where a blend is caught halfway.
void ExpectColor(Color got, Color want, const char* what, float eps = 1e-4f) {
  EXPECT_NEAR(got.r, want.r, eps) << what;
  EXPECT_NEAR(got.g, want.g, eps) << what;
  EXPECT_NEAR(got.b, want.b, eps) << what;
  EXPECT_NEAR(got.a, want.a, eps) << what;
}

class EnvironmentControllerTest : public mvtest::ViewWorld {
 protected:
  // The assets have to exist before Instance() builds the controller from them. The listener is
  // added before Init, so the colours applied there are recorded too; tests that need a clean list
  // clear it or compare its length.
  void SetUp() override {
    ViewWorld::SetUp();
    WriteAsset("Resources/Test/Sky.json", R"({"type": "Engine.Material", "shader": "Test/Sky"})");
    WriteAsset("Resources/Gameplay/EnvironmentController.json",
               R"({"gameObject": {"name": "EnvironmentController", "components": [
          {"type": "Gameplay.EnvironmentController", "skyboxMaterial": "Test/Sky",
           "defaultEnvironment": {"GroundColor": [0.5, 0.5, 0.5, 1], "SkyColor": [0, 0, 1, 1]}}]}})");
    WriteBox("granary", 4);
    WriteBox("spire", 4);
    WriteBox("unknown", 4);
    ReadyProgress();
    granary = LoadBuilding("granary");
    spire = LoadBuilding("spire");
    camera = Camera();
    environment = EnvironmentController::Instance();
    environment->OnEnvironmentChanged.AddListener(
        [this](const Common::EnvironmentInfo& e) { applied.push_back(e); });
    environment->Init(camera);
  }
  Color Fog() { return engine::RenderSettings::fogColor(); }
  // The sky material holds the sky colour in _Color2 and the ground colour in _Color1; the fog
  // takes the ground colour.
  Color Sky() { return engine::Resources::Load<engine::Material>("Test/Sky")->GetColor("_Color2"); }

  Building* granary = nullptr;
  Building* spire = nullptr;
  Gameplay::GameplayCamera* camera = nullptr;
  EnvironmentController* environment = nullptr;
  std::vector<Common::EnvironmentInfo> applied;
};

TEST_F(EnvironmentControllerTest, InitAppliesTheDefaultColoursAndAnnouncesReadiness) {
  EXPECT_TRUE(Common::InitFramework::IsInitialized(environment));
  EXPECT_EQ(LogCount(engine::LogLevel::Info, "Gameplay.EnvironmentController is initialized"), 1);
  ExpectColor(Fog(), kDefaultGround, "fog");
  ExpectColor(Sky(), kDefaultSky, "sky");
  ExpectColor(engine::Resources::Load<engine::Material>("Test/Sky")->GetColor("_Color1"), kDefaultGround,
              "ground");
}

TEST_F(EnvironmentControllerTest, SkyAndFogReachTheFocusedBuildingsColoursAfterTheTransitionAndNotBefore) {
  camera->SetFocusedBuilding(granary);
  Frames(4, 0.05f);  // 0.2 s
  // Red goes from 0.5 to 0.627, so at 80 % it is still about 0.025 short, well over the 0.01 asked
  // for.
  EXPECT_GT(std::fabs(Fog().r - kGranaryGround.r), 0.01f);
  ExpectColor(Fog(), Color::LerpUnclamped(kDefaultGround, kGranaryGround, 0.8f), "fog at 0.2 s", 1e-3f);
  Step(0.05f);  // 0.25 s
  ExpectColor(Fog(), kGranaryGround, "fog");
  ExpectColor(Sky(), kGranarySky, "sky");
  ExpectColor(environment->Environment().SkyColor, kGranarySky, "in force");
  const size_t count = applied.size();
  Frames(10, 0.05f);
  EXPECT_EQ(applied.size(), count);  // the blend is over: nothing more is applied
}

TEST_F(EnvironmentControllerTest, ASecondFocusDuringABlendStartsFromTheColoursReached) {
  camera->SetFocusedBuilding(granary);
  Frames(2, 0.05f);  // 40 % of the way
  const Color reached = Fog();
  ExpectColor(reached, Color::LerpUnclamped(kDefaultGround, kGranaryGround, 0.4f), "reached", 1e-3f);
  // Cleared just before the second focus, so the front entry is the first one that focus applies.
  applied.clear();
  camera->SetFocusedBuilding(spire);
  // No frame has run since the focus: the new blend applies its starting colours at once.
  ASSERT_FALSE(applied.empty());
  ExpectColor(applied.front().GroundColor, reached, "the second blend's start");
  // The second blend takes its own full 0.25 s, not what was left of the first.
  Frames(5, 0.05f);
  ExpectColor(Fog(), kSpireGround, "fog");
  ExpectColor(Sky(), kSpireSky, "sky");
}

TEST_F(EnvironmentControllerTest, ABuildingMarkedDefaultUsesTheDefaultColoursUntilUnmarked) {
  camera->SetFocusedBuilding(granary);
  Frames(6, 0.05f);
  // The building stays focused throughout, so changing the mark alone has to start a new blend.
  environment->SetDefault(granary, true);
  Frames(6, 0.05f);
  ExpectColor(Fog(), kDefaultGround, "marked");
  environment->SetDefault(granary, false);
  Frames(6, 0.05f);
  ExpectColor(Fog(), kGranaryGround, "unmarked");
}

TEST_F(EnvironmentControllerTest, ABuildingTheCatalogueDoesNotKnowGetsTheDefaultColoursWithAWarning) {
  // Moving away from the defaults first makes the return to them visible.
  camera->SetFocusedBuilding(granary);
  Frames(6, 0.05f);
  Building* unknown = LoadBuilding("unknown");
  camera->SetFocusedBuilding(unknown);
  Frames(6, 0.05f);
  ExpectColor(Fog(), kDefaultGround, "unknown");
  // One warning for the focus, not one for each of the six frames.
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "[EnvironmentController] Building unknown has no info"), 1);
}

}  // namespace
