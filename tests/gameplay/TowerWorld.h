// Worlds for the tower tests.
//   TowerWorld: the progress tests' small catalogue (towerbase: Stone and Wood; granary: Wood and Glass;
//   spire: Glass) with materials, a cut shader and a 12.7 s clip, and scenes written per test from part
//   descriptions, so each test shows exactly the parts its case needs.
//   GameWorld: the game's real content (scenes, catalogue, generated buildings) on a fresh data folder.
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/Progress.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "foundation/InitFramework.h"
#include "gameplay/Building.h"
#include "gameplay/GameplayController.h"
#include "tests/data/OwnedBuildings.h"
#include "tests/data/ProgressFixture.h"

namespace mvtest {

inline std::string Vec(engine::Vector3 v) {
  std::ostringstream os;
  os << "[" << v.x << ", " << v.y << ", " << v.z << "]";
  return os.str();
}

// The part kinds as scene objects. `id` is the part component's local id and its object takes id + 1000, so
// the ids of one scene's parts stay below 500 (extra components use id + 500).
struct Parts {
  static std::string Slice(int id, const std::string& name, const std::string& element, int steps,
                           int placement, engine::Vector3 position, engine::Vector3 scale = {2, 1, 2}) {
    return R"({"name": ")" + name + R"(", "id": )" + std::to_string(id + 1000) + R"(, "position": )" +
           Vec(position) + R"(, "scale": )" + Vec(scale) + R"(, "components": [
        {"type": "Gameplay.BuildableSlice", "id": )" +
           std::to_string(id) + R"(, "element": "Data/Elements/)" + element + R"(", "placement": )" +
           std::to_string(placement) + R"(, "stepsCount": )" + std::to_string(steps) +
           R"(, "sliceShader": "Test/Slice", "color": "#336699FF"},
        {"type": "Engine.MeshRenderer", "material": "Test/Solid",
         "localBounds": {"center": [0, 0, 0], "size": [1, 1, 1]}}]})";
  }

  // Bricks of count (x, y, z) over `scale`; the particles' object undoes the part's scale.
  static std::string Bricks(int id, const std::string& name, const std::string& element,
                            engine::Vector3Int count, engine::Vector3 position, engine::Vector3 scale,
                            int placement = 1, const std::string& color = "#336699FF", float flight = 0.25f) {
    const int steps = count.x * count.y * count.z;
    const engine::Vector3 inverse(1 / scale.x, 1 / scale.y, 1 / scale.z);
    return R"({"name": ")" + name + R"(", "id": )" + std::to_string(id + 1000) + R"(, "position": )" +
           Vec(position) + R"(, "scale": )" + Vec(scale) + R"(, "components": [
        {"type": "Gameplay.BuildableBricks", "id": )" +
           std::to_string(id) + R"(, "element": "Data/Elements/)" + element + R"(", "color": ")" + color +
           R"(", "placement": )" + std::to_string(placement) + R"(, "bricksCount": [)" +
           std::to_string(count.x) + ", " + std::to_string(count.y) + ", " + std::to_string(count.z) +
           R"(], "brickSpawnOffset": [0, 2, 0]},
        {"type": "Engine.MeshRenderer", "material": "Test/Solid",
         "localBounds": {"center": [0.4, 0.4, 0.4], "size": [1, 1, 1]}}],
      "children": [{"name": "Particles", "scale": )" +
           Vec(inverse) + R"(, "components": [
        {"type": "Engine.ParticleSystem", "main": {"startLifetime": {"constant": )" +
           std::to_string(flight) + R"(}, "playOnAwake": false, "maxParticles": )" + std::to_string(steps) +
           R"(, "ringBufferMode": 1}, "emission": {"enabled": false}},
        {"type": "Engine.ParticleSystemRenderer", "material": "Test/Solid"}]}]})";
  }

  // A frame raised by the 12.7 s test clip: the child "Frame" rises one unit per second of the clip.
  static std::string Animation(int id, const std::string& name, const std::string& element,
                               engine::Vector3 position) {
    return R"({"name": ")" + name + R"(", "id": )" + std::to_string(id + 1000) + R"(, "position": )" +
           Vec(position) + R"(, "components": [
        {"type": "Gameplay.BuildableAnimation", "id": )" +
           std::to_string(id) + R"(, "element": "Data/Elements/)" + element + R"(", "placement": 0},
        {"type": "Engine.Animation", "clip": "Test/Rise", "playAutomatically": false}],
      "children": [{"name": "Frame", "components": [
        {"type": "Engine.MeshRenderer", "localBounds": {"center": [0, 0.5, 0], "size": [1, 1, 1]}}]}]})";
  }

  // A building root: its build order (element name → part ids), bounds and parts.
  static std::string Building(const std::string& name,
                              const std::vector<std::pair<std::string, std::vector<int>>>& order,
                              engine::Vector3 center, engine::Vector3 size,
                              const std::vector<std::string>& parts) {
    std::string buildOrder;
    for (const auto& [element, ids] : order) {
      std::string sequence;
      for (int id : ids) sequence += (sequence.empty() ? "" : ", ") + std::to_string(id);
      buildOrder += std::string(buildOrder.empty() ? "" : ", ") + R"({"element": "Data/Elements/)" + element +
                    R"(", "sequence": [)" + sequence + "]}";
    }
    std::string children;
    for (const auto& p : parts) children += (children.empty() ? "" : ",\n") + p;
    return R"({"name": ")" + name + R"(", "components": [{"type": "Gameplay.Building", "buildOrder": [)" +
           buildOrder + R"(], "bounds": {"center": )" + Vec(center) + R"(, "size": )" + Vec(size) +
           R"(}}], "children": [)" + children + "]}";
  }
};

class TowerWorld : public ProgressWorld {
 protected:
  void SetUp() override {
    ProgressWorld::SetUp();
    WriteAsset("Resources/Test/Solid.json", R"({"type": "Engine.Material", "shader": "Test/Solid",
        "colors": {"_Color": [0.2, 0.4, 0.6, 1]}})");
    WriteAsset("Resources/Test/Glassy.json", R"({"type": "Engine.Material", "shader": "Test/Glassy"})");
    WriteAsset("Resources/Test/Hidden.json", R"({"type": "Engine.Material", "shader": "Test/Hidden"})");
    WriteAsset("Resources/Test/Slice.json", R"({"type": "Engine.Shader", "name": "Test/Slice"})");
    WriteAsset("Resources/Data/Elements.json",
               R"({"type": "Data.Elements", "materialSolidOpaque": "Test/Solid",
        "materialSolidTransparent": "Test/Glassy", "materialHidden": "Test/Hidden"})");
    WriteAsset("Resources/Test/Rise.json", R"({"type": "Engine.AnimationClip", "length": 12.7, "wrapMode": 8,
        "curves": [{"path": "Frame", "type": "Engine.Transform", "property": "position.y",
                    "curve": {"keys": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                                       {"time": 12.7, "value": 12.7, "inTangent": 1, "outTangent": 1}]}}]})");
  }

  void WriteScene(const std::string& path, const std::vector<std::string>& objects) {
    std::string list;
    for (const auto& o : objects) list += (list.empty() ? "" : ",\n") + o;
    WriteAsset("Scenes/" + path + ".json", R"({"objects": [)" + list + "]}");
  }
  void WriteSlot(const std::string& name, const std::string& json) {
    std::ofstream(dataDir / (name + ".slot"), std::ios::binary) << json;
  }
  Data::Progress& ReadyProgress() {
    Data::Progress* p = Data::Progress::Instance();
    EXPECT_TRUE(p && Common::InitFramework::IsInitialized(p));
    return *p;
  }
  // Loads a building scene next to what is there; its building restores in the next frame.
  Gameplay::Building* LoadBuilding(const std::string& scene) {
    engine::SceneManager::LoadScene("Scenes/Buildings/" + scene, engine::LoadSceneMode::Additive);
    Step();
    for (Gameplay::Building* b : engine::FindObjectsOfType<Gameplay::Building>())
      if (b->Name() == scene) return b;
    ADD_FAILURE() << "no building in scene " << scene;
    return nullptr;
  }
  template <class T> T* Part(Gameplay::Building* building, const std::string& name) {
    engine::Transform* t = building ? building->transform()->Find(name) : nullptr;
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
  }
};

class GameWorld : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::Assets::SetRoot(MV_SOURCE_ASSETS);
  }
  std::vector<std::string> CatalogueNames(size_t count) { return mvtest::CatalogueNames(count); }
  void Own(const std::vector<std::string>& names) { WriteOwnedBuildings(dataDir, names); }
  Gameplay::GameplayController* StartGame() {
    engine::SceneManager::LoadScene("Game");
    return Gameplay::GameplayController::Instance();
  }
  // The captured information lines that start with `prefix`, in order.
  std::vector<std::string> Lines(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& line : engine::Log::Captured())
      if (line.text.rfind(prefix, 0) == 0) out.push_back(line.text);
    return out;
  }
  bool Initialized(Gameplay::GameplayController* c) { return c && Common::InitFramework::IsInitialized(c); }
};

}  // namespace mvtest
