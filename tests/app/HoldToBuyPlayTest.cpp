// A new player's first purchase, played as a person would: the whole game from a fresh data folder on virtual
// time, the scripted player waiting for the loading bar to go and then holding the buy button of the first
// element row. Soft money falls, the steps reach the saved progress on disk and bricks stand in the scene.
#include <gtest/gtest.h>

#include <string>

#include "app/ScriptedPlayer.h"
#include "data/Progress.h"
#include "engine/draw/FontFace.h"
#include "engine/draw/FrameRenderer.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Settings.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/BuildableBricks.h"
#include "tests/app/GamePlayWorld.h"
#include "tests/support/GoldenImage.h"

namespace {

class HoldToBuyPlayTest : public mvtest::GamePlayWorld {
 protected:
  HoldToBuyPlayTest() : GamePlayWorld(false) {}
  void SetUp() override {
    GamePlayWorld::SetUp();
    engine::Screen::SetResolution(270, 480);
    engine::FontFiles::InstallAsDefault();
  }
  // The element's step as the building's slot file on disk holds it; -1 without one.
  int SavedStep(const std::string& building, const std::string& element) {
    auto text = engine::Files::ReadAllText((dataDir / (building + ".slot")).string());
    if (!text) return -1;
    std::string json = *text;
    if (json.rfind("\xEF\xBB\xBF", 0) == 0) json.erase(0, 3);
    engine::JsonDocument doc;
    if (!engine::Json::Parse(json, doc)) return -1;
    const engine::JsonValue* list = engine::Json::Member(doc, "_elements");
    if (!list || !list->IsArray()) return -1;
    for (const auto& entry : list->GetArray()) {
      const engine::JsonValue* e = engine::Json::Member(entry, "e");
      const engine::JsonValue* d = engine::Json::Member(entry, "d");
      const engine::JsonValue* step = d ? engine::Json::Member(*d, "step") : nullptr;
      if (e && e->IsString() && e->GetString() == element && step && step->IsInt()) return step->GetInt();
    }
    return 0;
  }
  static int Bricks(Gameplay::Building* building, Data::Element* element) {
    int count = 0;
    for (auto* part : building->gameObject()->GetComponentsInChildren<Gameplay::BuildableBricks>(true))
      if (part->Element() == element)
        for (auto* ps : part->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
          count += ps->particleCount();
    return count;
  }
};

TEST_F(HoldToBuyPlayTest, HoldingTheFirstRowsBuyButtonBuildsAndSaves) {
  ASSERT_TRUE(engine::SceneManager::LoadScene(0).IsValid());
  App::ScriptedPlayer player;
  ASSERT_TRUE(Play(player, "wait-for Loading 30s\nwait-gone Loading 30s"));
  auto* gameplay = Gameplay::GameplayController::Instance();
  ASSERT_TRUE(gameplay && Common::InitFramework::IsInitialized(gameplay));
  Gameplay::Building* building = gameplay->CurrentBuilding();
  ASSERT_NE(building, nullptr);
  UI::Menu::MenuBodyRowElement* first = ElementsBody()->Rows().at(0);
  Data::Element* element = first->element();
  const double money = GameProgress().GetMoney(Common::Currency::Soft);
  const int steps = GameProgress().GetElementStep(building->Name(), element);
  const int bricks = Bricks(building, element);

  ASSERT_TRUE(Play(player,
                   "hold Bodies/Elements/Scroll/Viewport/Content/[0]/Buy 3s\n"
                   "wait 2s\n"));
  EXPECT_LT(GameProgress().GetMoney(Common::Currency::Soft), money);
  const int bought = GameProgress().GetElementStep(building->Name(), element) - steps;
  EXPECT_GE(bought, 10);  // three seconds of holding: 3 a second, faster and faster
  EXPECT_EQ(SavedStep(building->Name(), element->name()), steps + bought);
  EXPECT_EQ(Bricks(building, element), bricks + bought);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, ""), 0);
  EXPECT_TRUE(mvtest::MatchesGolden(engine::FrameRenderer::RenderScreen(), "game-after-holding-buy"));
}

}  // namespace
