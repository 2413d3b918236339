/*
 * Walks the canvas's hierarchy depth first, parents before children, and appends a result for each
 * graphic the pointer hits. Raycast supplies the camera and the first sorting order; Walk carries
 * the running depth. Results come out in walk order, not ranked.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"

namespace engine {
namespace {

struct Walk {
  const GraphicRaycaster* self;
  const PointerEventData* e;
  std::vector<RaycastResult>* out;
  const Camera* camera = nullptr;
  int depth = 0;

  void Visit(GameObject* go, int sortingOrder) {
    if (!go->activeInHierarchy()) return;
    // The order is passed by value, so a nested canvas changes it for its own subtree and not for
    // siblings.
    for (auto* c : go->GetComponents<Canvas>())
      if (c->enabled()) sortingOrder = c->sortingOrder();
    for (auto* g : go->GetComponents<Graphic>()) {
      if (!g->enabled()) continue;
      // Counted before the hit tests, so depth is the place among enabled graphics: a target after
      // two that ignore pointers gets 2.
      int d = depth++;
      if (!g->raycastTarget() || !g->Raycast(e->position, camera)) continue;
      if (!CanvasGroup::AllowsRaycasts(go) || !RectMask2D::PassesClips(go, e->position, camera)) continue;
      RaycastResult r;
      r.gameObject = go;
      r.module = const_cast<GraphicRaycaster*>(self);
      r.screenPosition = e->position;
      r.worldPosition = go->transform()->position();
      if (camera) r.distance = (r.worldPosition - camera->transform()->position()).Magnitude();
      r.sortingOrder = sortingOrder;
      r.depth = d;
      r.index = static_cast<int>(out->size());
      out->push_back(r);
    }
    for (Transform* child : go->transform()->children()) {
      GameObject* cg = child->gameObject();
      auto* other = cg->GetComponent<GraphicRaycaster>();
      // Only children are tested, so the starting object, which holds `self`, isn't skipped. A
      // subtree whose raycaster is disabled stays part of this walk.
      if (other && other->enabled()) continue;
      Visit(cg, sortingOrder);
    }
  }
};

}  // namespace

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

int GraphicRaycaster::priority() const {
  Canvas* c = canvas();
  return c && c->rootCanvas()->renderMode() == Canvas::RenderMode::ScreenSpaceOverlay ? 1 : 0;
}

Camera* GraphicRaycaster::eventCamera() const {
  Canvas* c = canvas();
  if (!c || c->rootCanvas()->renderMode() != Canvas::RenderMode::WorldSpace) return nullptr;
  return c->rootCanvas()->worldCamera();
}

void GraphicRaycaster::Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) {
  Canvas* c = canvas();
  if (!c || !c->isActiveAndEnabled()) return;
  Walk w{this, &e, &results, eventCamera()};
  w.Visit(gameObject(), c->sortingOrder());
}

}  // namespace engine
