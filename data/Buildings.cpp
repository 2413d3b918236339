/*
 * Indexes the serialized building list by scene name and by tower order, and edits order and
 * access at run time. OnEnable must run before lookups or edits, because both views hold pointers
 * into `buildings`, which stay valid only while that vector keeps its storage. SetOrder and
 * SetAccess complete their change before raising OnInfoChanged, so listeners read the new state.
 */
#include "data/Buildings.h"

#include <algorithm>

#include "data/IDecorationSlots.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Log.h"

namespace Data {

int Buildings::BuildingInfo::StepsCount() const {
  int sum = 0;
  for (const auto& e : elements) sum += e.stepsCount;
  return sum;
}

int Buildings::BuildingInfo::DecorationsCount() const {
  // The places of the decorations template; a building without one has no decorations.
  const engine::GameObject* root = decorationsTemplate.get();
  // A template without the component counts as zero places, the same as no template.
  const IDecorationSlots* slots = root ? root->GetComponent<IDecorationSlots>() : nullptr;
  return slots ? slots->Count() : 0;
}

const Buildings::BuildingInfo::ElementInfo* Buildings::BuildingInfo::Find(const Element* element) const {
  if (!element) return nullptr;
  // Elements match by asset identity, not by name; if one is listed twice, the first entry wins.
  for (const auto& e : elements)
    if (e.element.get() == element) return &e;
  return nullptr;
}

void Buildings::BuildingInfo::Fields(engine::FieldVisitor& v) {
  v("scene", scene)("icon", icon)("access", access)("accessThreshold", accessThreshold);
  v("environment", environment)("decorationsTemplate", decorationsTemplate)("elements", elements);
}

void Buildings::Fields(engine::FieldVisitor& v) {
  v("sequentialAccessFreeCount", sequentialAccessFreeCount)("sequentialAccessAdsCount",
                                                            sequentialAccessAdsCount);
  v("buildings", buildings);
}

void Buildings::OnEnable() {
  namedBuildings_.clear();
  order_.clear();
  for (size_t i = 0; i < buildings.size(); ++i) {
    BuildingInfo& b = buildings[i];
    b.index_ = static_cast<int>(i);
    order_.push_back(&b);
    // emplace keeps the first entry of a repeated scene, so a later one stays in `order_` but
    // cannot be reached by name.
    if (!namedBuildings_.emplace(b.scene, &b).second)
      engine::Log::ErrorFormat("Buildings: the scene '{0}' is listed more than once", b.scene);
    for (size_t j = 0; j < b.elements.size(); ++j)
      for (size_t k = 0; k < j; ++k)
        if (b.elements[j].element && b.elements[j].element == b.elements[k].element)
          engine::Log::ErrorFormat("Buildings: '{0}' lists the element '{1}' more than once", b.scene,
                                   b.elements[j].element->name());
  }
}

const Buildings::BuildingInfo* Buildings::Find(const std::string& name) const {
  auto it = namedBuildings_.find(name);
  return it == namedBuildings_.end() ? nullptr : it->second;
}

bool Buildings::TryGet(const std::string& name, const BuildingInfo*& info) const {
  info = Find(name);
  return info != nullptr;
}

int Buildings::SetOrder(const std::string& name, int index) {
  auto it = namedBuildings_.find(name);
  if (it == namedBuildings_.end()) return 0;
  BuildingInfo* moved = it->second;
  const int previous = moved->index_;
  // With A0 B1 C2 D3, moving D to 1 first gives B2 C3 D4, then D1, so the sort yields A D B C.
  // Moving A to 2 instead gives B1 A2 C3 D4 and leaves index 0 vacant.
  for (BuildingInfo* b : order_)
    if (b->index_ >= index) b->index_++;
  moved->index_ = index;
  std::stable_sort(order_.begin(), order_.end(),
                   [](const BuildingInfo* a, const BuildingInfo* b) { return a->index_ < b->index_; });
  // This covers the moved entry too, as its index now equals `index`.
  for (BuildingInfo* b : order_)
    if (b->index_ >= index) OnInfoChanged.Invoke(*b);
  return previous;
}

Buildings::Access Buildings::SetAccess(const std::string& name, Access access) {
  auto it = namedBuildings_.find(name);
  if (it == namedBuildings_.end()) return Access::Sequential;
  const Access previous = it->second->access;
  it->second->access = access;
  OnInfoChanged.Invoke(*it->second);
  return previous;
}

bool Buildings::FindCurrentBuildingScene(engine::Scene& scene) {
  for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
    engine::Scene s = engine::SceneManager::GetSceneAt(i);
    if (s.isLoaded() && s.path().find(SceneBuildingsPath) != std::string::npos) {
      scene = s;
      return true;
    }
  }
  // A failed search clears the caller's scene, so no earlier value survives.
  scene = engine::Scene();
  return false;
}

}  // namespace Data
