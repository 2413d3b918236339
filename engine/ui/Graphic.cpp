/*
 * Marks a graphic dirty when it changes and turns it into a mesh on demand. Setters, enabling and
 * loading set flags that stay up until Rebuild fills the mesh again and runs the modifiers over
 * it. Layout has no flag here: it goes straight to the LayoutRebuilder.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/EnabledList.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
void Graphic::SetColor(Color c) {
  if (c == color_) return;
  color_ = c;
  SetVerticesDirty();
}

void Graphic::SetMaterial(Material* m) {
  material_ = m;
  SetMaterialDirty();
}

Canvas* Graphic::canvas() const { return Canvas::Of(gameObject()); }

void Graphic::SetAllDirty() {
  SetLayoutDirty();
  SetVerticesDirty();
  SetMaterialDirty();
}
void Graphic::SetVerticesDirty() { verticesDirty_ = true; }
void Graphic::SetMaterialDirty() { materialDirty_ = true; }
void Graphic::SetLayoutDirty() {
  if (auto* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

const VertexHelper& Graphic::Rebuild() {
  mesh_.Clear();
  OnPopulateMesh(mesh_);
  for (auto& c : gameObject()->components())
    if (auto* m = dynamic_cast<IMeshModifier*>(c.get())) {
      auto* b = dynamic_cast<Behaviour*>(c.get());
      // A modifier that isn't a Behaviour has no enabled switch, so it runs regardless.
      if (!b || b->enabled()) m->ModifyMesh(mesh_);
    }
  // Cleared last, so a setter called from OnPopulateMesh or a modifier doesn't leave the graphic
  // dirty.
  verticesDirty_ = false;
  materialDirty_ = false;
  return mesh_;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  auto* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  UIVertex q[4] = {{{r.xMin(), r.yMin(), 0}, color_, {0, 0}},
                   {{r.xMin(), r.yMax(), 0}, color_, {0, 1}},
                   {{r.xMax(), r.yMax(), 0}, color_, {1, 1}},
                   {{r.xMax(), r.yMin(), 0}, color_, {1, 0}}};
  vh.AddQuad(q);
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
  auto* rt = rectTransform();
  if (!rt) return false;
  return RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint, eventCamera);
}

void Graphic::OnEnable() {
  EnabledList<Graphic>::Add(this);
  SetAllDirty();
}

void Graphic::OnDisable() {
  EnabledList<Graphic>::Remove(this);
  // Vertices and material need no mark, because OnEnable marks everything again.
  SetLayoutDirty();
}

std::vector<Graphic*> Graphic::allGraphics() { return EnabledList<Graphic>::Items(false); }

void Graphic::Fields(FieldVisitor& v) {
  UIBehaviour::Fields(v);
  v("color", color_)("raycastTarget", raycastTarget_)("material", material_);
  // Reading writes the members directly, past the setters, so the marks they would make are set
  // here.
  if (v.IsReading()) verticesDirty_ = materialDirty_ = true;
}

}  // namespace engine
