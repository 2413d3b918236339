// The tower world with the view's services made from test templates: the camera pivot (a child camera
// at a 30 degree pitch, clip planes 1 and 99, so the focus distance is 50), the completion show with a
// clip that holds its two values, and a step effect whose dust lives 0.35 s. Buildings come from scenes
// written per test; the catalogue gives each its own ground and sky colours.
#pragma once
#include <string>
#include <vector>

#include "gameplay/GameplayCamera.h"
#include "tests/gameplay/TowerWorld.h"

namespace mvtest {

class ViewWorld : public TowerWorld {
 protected:
  void SetUp() override {
    TowerWorld::SetUp();
    WriteAsset("Resources/Data/Buildings.json", R"({"type": "Data.Buildings", "buildings": [
      {"scene": "towerbase", "environment": {"GroundColor": "#204060FF", "SkyColor": "#4080C0FF"},
       "elements": [{"element": "Data/Elements/Stone", "stepsCount": 12},
                    {"element": "Data/Elements/Wood", "stepsCount": 8}]},
      {"scene": "granary", "environment": {"GroundColor": "#A06020FF", "SkyColor": "#FFC080FF"},
       "elements": [{"element": "Data/Elements/Wood", "stepsCount": 5},
                    {"element": "Data/Elements/Glass", "stepsCount": 5}]},
      {"scene": "spire", "environment": {"GroundColor": "#00FF00FF", "SkyColor": "#FF00FFFF"},
       "elements": [{"element": "Data/Elements/Glass", "stepsCount": 10}]}]})");
    WriteCameraTemplate(1);
  }

  void WriteCameraTemplate(float dampTime) {
    WriteAsset("Resources/Gameplay/GameplayCamera.json",
               R"({"gameObject": {"name": "GameplayCamera", "id": 1, "components": [
          {"type": "Gameplay.GameplayCamera", "id": 2, "camera": 4, "verticalRange": [-100, 100],
           "movementSpeedUpDampTime": 1, "movementSpeedDownDampTime": )" +
                   std::to_string(dampTime) + R"(}],
        "children": [{"name": "Camera", "id": 3, "rotation": [30, 0, 0], "components": [
          {"type": "Engine.Camera", "id": 4, "nearClipPlane": 1, "farClipPlane": 99}]}]}})");
  }

  // A building scene with only a bounds box (parts are added by the tests that need them).
  void WriteBox(const std::string& name, float height, const std::vector<std::string>& parts = {}) {
    WriteScene("Buildings/" + name, {Parts::Building(name, {}, {0, height / 2, 0}, {8, height, 8}, parts)});
  }

  // The camera made from its template and switched on, as Init would.
  Gameplay::GameplayCamera* Camera() {
    Gameplay::GameplayCamera* camera = Gameplay::GameplayCamera::Instance();
    if (camera) camera->SetEnabled(true);
    return camera;
  }
};

}  // namespace mvtest
