// The generated building scenes against the catalogue they were made from: every catalogue building has
// a scene whose parts, of all three kinds for each element, add up to the element's steps, and whose
// authored bounds are what its renderers measure.
#include <gtest/gtest.h>

#include <map>

#include "data/Buildings.h"
#include "gameplay/BuildableAnimation.h"
#include "gameplay/BuildableBricks.h"
#include "gameplay/BuildableSlice.h"
#include "tests/gameplay/TowerWorld.h"

namespace {

using Gameplay::Building;

class BuildingScenesTest : public mvtest::GameWorld {};

TEST_F(BuildingScenesTest, EveryCatalogueBuildingHasASceneMatchingItsElementsAndBounds) {
  ASSERT_NE(Data::Progress::Instance(), nullptr);
  const auto& catalogue = Data::Buildings::Instance()->All();
  ASSERT_EQ(catalogue.size(), 19u);
  for (const Data::Buildings::BuildingInfo* info : catalogue) {
    SCOPED_TRACE(info->Name());
    engine::Scene scene = engine::SceneManager::LoadScene(info->Name(), engine::LoadSceneMode::Additive);
    ASSERT_TRUE(scene.isLoaded());
    EXPECT_EQ(scene.path(), "Scenes/Buildings/" + info->Name());
    Step();
    Building* b = nullptr;
    for (engine::GameObject* root : scene.GetRootGameObjects())
      if (auto* found = root->GetComponent<Building>()) b = found;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Name(), info->Name());

    std::vector<Data::Element*> elements;
    for (const auto& e : info->Elements()) elements.push_back(e.element.get());
    EXPECT_EQ(b->Elements(), elements);
    for (const auto& e : info->Elements()) EXPECT_EQ(b->GetStepsCount(e.element.get()), e.stepsCount);
    for (const Building::BuildableSequence& s : b->BuildOrder()) {
      std::map<std::string, int> kinds;
      for (Gameplay::Buildable* part : s.Sequence()) {
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->Element(), s.Element());
        kinds[part->GetType().shortName]++;
      }
      EXPECT_EQ(kinds, (std::map<std::string, int>{
                           {"BuildableAnimation", 1}, {"BuildableBricks", 1}, {"BuildableSlice", 1}}));
    }
    // Older buildings show complete, so every renderer stands at full size.
    if (b->IsComplete()) {
      const engine::Bounds authored = b->Bounds();
      b->CalcBounds();
      EXPECT_EQ(b->Bounds(), authored);
    }
  }
  EXPECT_EQ(LogCount(engine::LogLevel::Error, ""), 0);
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "Reference to"), 0);
}

}  // namespace
