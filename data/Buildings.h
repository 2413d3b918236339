// The catalogue of buildings in tower order: each building's scene (its identifier everywhere), how it
// unlocks, its environment colours and its elements with their step counts. Calendar events may move a
// building in the order or change its unlock rule for the run; a new run starts from the asset.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "data/Element.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "foundation/EnvironmentInfo.h"
#include "foundation/Event.h"
#include "foundation/SingletonAsset.h"

namespace Data {

class Buildings : public Common::SingletonAsset<Buildings> {
  MV_OBJECT(Buildings, engine::DataAsset, "Data.Buildings")
 public:
  // The folder part of every building scene's path.
  static constexpr const char* SceneBuildingsPath = "Scenes/Buildings";

  enum class Access : int32_t {
    Sequential = 0,  // in catalogue order: free, then for an advert, then for hard money
    Stars = 1,       // once the player owns `AccessThreshold` decorations in total
    RealEvent = 2,   // only while a calendar event runs
  };

  // One building of the catalogue.
  class BuildingInfo {
   public:
    // One element of the building: its kind, its colour here and its construction steps.
    struct ElementInfo {
      engine::Ref<Element> element;
      engine::Color color = engine::Color::Clear();  // alpha above 0.1: the colourable icon is tinted
      int stepsCount = 0;
      void Fields(engine::FieldVisitor& v) {
        v("element", element)("color", color)("stepsCount", stepsCount);
      }
    };

    const std::string& Name() const { return scene; }
    engine::NamedAsset* Icon() const { return icon.get(); }
    Buildings::Access Access() const { return access; }
    int AccessThreshold() const { return accessThreshold; }
    const Common::EnvironmentInfo& Environment() const { return environment; }
    engine::GameObject* DecorationsTemplate() const { return decorationsTemplate.get(); }
    int Index() const { return index_; }
    const std::vector<ElementInfo>& Elements() const { return elements; }

    int StepsCount() const;
    int DecorationsCount() const;
    // This building's entry for the element; null when the building has none.
    const ElementInfo* Find(const Element* element) const;
    const ElementInfo* operator[](const Element* element) const { return Find(element); }

    void Fields(engine::FieldVisitor& v);

   private:
    friend class Buildings;
    std::string scene;
    engine::Ref<engine::NamedAsset> icon;
    Buildings::Access access = Buildings::Access::Sequential;
    int accessThreshold = 0;
    Common::EnvironmentInfo environment;
    engine::Ref<engine::GameObject> decorationsTemplate;
    std::vector<ElementInfo> elements;
    int index_ = 0;  // place in tower order; run time only
  };

  const std::vector<BuildingInfo*>& All() const { return order_; }
  int Count() const { return static_cast<int>(order_.size()); }
  // The building every new player owns; null only for an empty catalogue, which the game never ships.
  const BuildingInfo* Initial() const { return order_.empty() ? nullptr : order_.front(); }
  const BuildingInfo* Find(const std::string& name) const;
  const BuildingInfo* operator[](const std::string& name) const { return Find(name); }
  bool TryGet(const std::string& name, const BuildingInfo*& info) const;

  int SequentialAccessFreeCount() const { return sequentialAccessFreeCount; }
  int SequentialAccessAdsCount() const { return sequentialAccessAdsCount; }

  // Moves the building to `index`, shifting every entry at or after it one place up (indices stay
  // distinct but may leave gaps). Returns the building's previous index; 0 and no change when unknown.
  int SetOrder(const std::string& name, int index);
  // Returns the previous rule; Sequential and no change when the name is unknown.
  Access SetAccess(const std::string& name, Access access);

  // The first loaded scene whose path lies under the building scenes' folder.
  static bool FindCurrentBuildingScene(engine::Scene& scene);

  // Raised for each entry that SetOrder or SetAccess changed.
  Common::EventOf<Buildings, const BuildingInfo&> OnInfoChanged;

  void Fields(engine::FieldVisitor& v) override;
  void OnEnable() override;

 private:
  int sequentialAccessFreeCount = 2;
  int sequentialAccessAdsCount = 2;
  std::vector<BuildingInfo> buildings;  // editor order; never reordered, so the pointers below hold
  std::vector<BuildingInfo*> order_;    // tower order
  std::unordered_map<std::string, BuildingInfo*> namedBuildings_;
};

}  // namespace Data
