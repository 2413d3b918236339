/*
 * Each query climbs from the object to the root and looks at the enabled masks on every level, so
 * nested masks narrow one another and nothing is kept between calls.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Screen.h"

namespace engine {

bool RectMask2D::PassesClips(const GameObject* go, Vector2 sp, const Camera* camera) {
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    for (auto* m : t->gameObject()->GetComponents<RectMask2D>())
      if (m->isActiveAndEnabled() &&
          !RectTransformUtility::RectangleContainsScreenPoint(m->rectTransform(), sp, camera))
        return false;
  return true;
}

Rect RectMask2D::ClipRect(const GameObject* go) {
  float x0 = 0, y0 = 0, x1 = static_cast<float>(Screen::width()), y1 = static_cast<float>(Screen::height());
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    for (auto* m : t->gameObject()->GetComponents<RectMask2D>()) {
      if (!m->isActiveAndEnabled() || !m->rectTransform()) continue;
      Rect r = RectTransformUtility::ScreenRect(m->rectTransform(), nullptr);
      x0 = std::max(x0, r.xMin());
      y0 = std::max(y0, r.yMin());
      x1 = std::min(x1, r.xMax());
      y1 = std::min(y1, r.yMax());
    }
  // Masks that do not overlap can leave x1 left of x0, say 300 against 500; the width is then held
  // at 0 instead of -200.
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

}  // namespace engine
