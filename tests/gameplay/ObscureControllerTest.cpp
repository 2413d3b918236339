// Look-through over deterministic frames: the nearest diagonal of the camera's yaw, the camera-side exterior
// of the focused building and everything above it hidden, elements shown alone while their button is held,
// and the setting's switch clearing them.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Transform.h"
#include "engine/io/PlayerPrefs.h"
#include "gameplay/ObscureController.h"
#include "tests/gameplay/ViewWorld.h"

using engine::Vector3;
using Gameplay::Buildable;
using Gameplay::Building;
using Gameplay::ObscureController;

namespace {

// Three buildings 10 apart, the middle one focused. Each has exterior slices north (+z), south, east
// (+x) and west of the axis, one exterior slice close to the axis and one interior slice on the south side.
class ObscureControllerTest : public mvtest::ViewWorld {
 protected:
  void SetUp() override {
    ViewWorld::SetUp();
    using mvtest::Parts;
    int id = 10;
    for (const auto& [name, y] :
         {std::pair<std::string, float>{"towerbase", -10}, {"granary", 0}, {"spire", 10}}) {
      auto slice = [&](const char* part, const char* element, int placement, Vector3 at) {
        return Parts::Slice(id++, part, element, 4, placement, at);
      };
      WriteScene("Buildings/" + name,
                 {Parts::Building(name, {}, {0, y, 0}, {20, 4, 20},
                                  {slice("N", "Stone", 1, {0, y, 8}), slice("S", "Stone", 1, {0, y, -8}),
                                   slice("E", "Wood", 1, {8, y, 0}), slice("W", "Wood", 1, {-8, y, 0}),
                                   slice("C", "Wood", 1, {2, y, 2}), slice("I", "Glass", 0, {0, y, -8})})});
    }
    ReadyProgress();
    for (const char* name : {"towerbase", "granary", "spire"}) buildings.push_back(LoadBuilding(name));
    camera = Camera();
    camera->SetVerticalPosition(0);
    obscure = ObscureController::Instance();
    obscure->Init(nullptr, camera);
    obscure->OnBuildingsChanged(buildings);
    camera->SetFocusedBuilding(buildings[1]);
  }

  // The drawn parts of a building, by name.
  std::string Drawn(Building* b) {
    std::string out;
    for (const char* part : {"N", "S", "E", "W", "C", "I"})
      if (Part<Buildable>(b, part)->Visible()) out += part;
    return out;
  }

  std::vector<Building*> buildings;
  Gameplay::GameplayCamera* camera = nullptr;
  ObscureController* obscure = nullptr;
};

TEST_F(ObscureControllerTest, TheSideIsTheNearestDiagonalWithHalvesToEven) {
  struct Case {
    float yaw, side;
  };
  for (const Case& c :
       {Case{44, 45}, Case{136, 135}, Case{0, -45}, Case{90, 135}, Case{270, 315}, Case{359, 315}})
    EXPECT_FLOAT_EQ(ObscureController::SideOf(c.yaw), c.side) << c.yaw;
}

TEST_F(ObscureControllerTest, LookThroughHidesTheCameraSideOfTheFocusedBuildingAndEverythingAboveIt) {
  EXPECT_FALSE(ObscureController::LookThrough());  // off by default
  Frames(4);
  for (Building* b : buildings) EXPECT_EQ(Drawn(b), "NSEWCI") << b->Name();

  obscure->SetLookThrough(true);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(ObscureController::keyLookThrough), 1);
  Frames(4);
  // Yaw 0: the side is -45; parts within a quarter turn of it stay, the near-axis and interior ones too.
  EXPECT_EQ(Drawn(buildings[1]), "NWCI");
  EXPECT_EQ(Drawn(buildings[0]), "NSEWCI");  // below the focused building
  EXPECT_EQ(Drawn(buildings[2]), "");        // above it

  // Turned nearly half round (side 135), the other side opens.
  camera->SetRotation(170);
  Frames(4);
  EXPECT_EQ(Drawn(buildings[1]), "SECI");

  // The focus moves up with the camera: the top building opens and the middle one shows whole. A new
  // focus alone starts no pass; the camera's move does.
  camera->SetFocusedBuilding(buildings[2]);
  camera->SetVerticalPosition(10);
  camera->SetFocusedBuilding(buildings[2]);  // no controller here to pick it by height
  Frames(4);
  EXPECT_EQ(Drawn(buildings[1]), "NSEWCI");
  EXPECT_EQ(Drawn(buildings[2]), "SECI");

  obscure->SetLookThrough(false);
  Frames(4);
  for (Building* b : buildings) EXPECT_EQ(Drawn(b), "NSEWCI") << b->Name();
}

TEST_F(ObscureControllerTest, HoldingAnElementShowsOnlyItsPartsAndSwitchingTheModeClearsTheHold) {
  obscure->SetLookThrough(true);
  Frames(4);
  buildings[1]->SetFocused(Wood(), true);
  Frames(4);
  EXPECT_EQ(Drawn(buildings[1]), "EWC");
  EXPECT_EQ(Drawn(buildings[2]), "");  // the other buildings keep the look-through rule

  buildings[1]->SetFocused(Wood(), false);
  Frames(4);
  EXPECT_EQ(Drawn(buildings[1]), "NWCI");

  buildings[1]->SetFocused(Glass(), true);
  buildings[0]->SetFocused(Stone(), true);
  obscure->SetLookThrough(false);
  for (Building* b : buildings) EXPECT_TRUE(b->FocusedElements().empty()) << b->Name();
}

TEST_F(ObscureControllerTest, ABuildingThatArrivesLaterIsGatheredAndWalkedToo) {
  WriteScene("Buildings/extra",
             {mvtest::Parts::Building("extra", {}, {0, 20, 0}, {20, 4, 20},
                                      {mvtest::Parts::Slice(90, "N", "Stone", 4, 1, {0, 20, 8})})});
  obscure->SetLookThrough(true);
  Frames(4);
  Building* extra = LoadBuilding("extra");
  buildings.push_back(extra);
  obscure->OnBuildingsChanged(buildings);
  Frames(5);
  EXPECT_FALSE(Part<Buildable>(extra, "N")->Visible());
}

}  // namespace
