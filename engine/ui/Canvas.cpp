/*
 * Fits root canvases to the screen and finds the canvas an object belongs to. The setters that
 * affect the fit redo it at once, and ForceUpdateCanvases fits the enabled canvases before it runs
 * the pending layout rebuilds, so that layouts work from current rectangles. Searches up the
 * hierarchy skip disabled canvases, so disabling a parent canvas can turn a nested one into a
 * root.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EnabledList.h"
#include "engine/core/Engine.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Screen.h"

namespace engine {
void Canvas::Awake() { gameObject()->AddComponent<RectTransform>(); }

void Canvas::OnEnable() {
  EnabledList<Canvas>::Add(this);
  FitScreen();
}

void Canvas::OnDisable() { EnabledList<Canvas>::Remove(this); }

std::vector<Canvas*> Canvas::allCanvases() { return EnabledList<Canvas>::Items(); }

Canvas* Canvas::Of(const GameObject* go) {
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (auto* c = t->gameObject()->FindComponent<Canvas>([](const Canvas* c) { return c->enabled(); }))
      return c;
  return nullptr;
}

bool Canvas::isRootCanvas() const {
  const Transform* p = transform()->parent();
  return !p || !Of(p->gameObject());
}

// Each enabled canvas found on the way up replaces the last, so the topmost one wins; with none
// above, the result is this canvas.
Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (const Transform* p = transform()->parent(); p; p = p->parent())
    for (auto* c : p->gameObject()->GetComponents<Canvas>())
      if (c->enabled()) root = c;
  return root;
}

int Canvas::sortingOrder() const {
  if (overrideSorting_ || isRootCanvas()) return sortingOrder_;
  return const_cast<Canvas*>(this)->rootCanvas()->sortingOrder_;
}

void Canvas::SetSortingOrder(int order) { sortingOrder_ = order; }

void Canvas::SetRenderMode(RenderMode m) {
  renderMode_ = m;
  FitScreen();
}

void Canvas::SetScaleFactor(float s) {
  fieldScaleFactor_ = s > 0 && std::isfinite(s) ? s : 1;
  FitScreen();
}

void Canvas::SetReferenceResolution(Vector2 r) {
  referenceResolution_ = r;
  FitScreen();
}

void Canvas::SetMatchWidthOrHeight(float m) {
  match_ = std::clamp(m, 0.f, 1.f);
  FitScreen();
}

void Canvas::FitScreen() {
  // Nested and world-space canvases keep the rectangle they were given.
  if (!isRootCanvas() || renderMode_ == RenderMode::WorldSpace) return;
  auto* rt = rectTransform();
  if (!rt) return;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  float s = fieldScaleFactor_;
  if (referenceResolution_.x > 0 && referenceResolution_.y > 0) {
    // The blend is done on logarithms so that opposite ratios cancel: a width at 2 times the
    // reference and a height at 0.5 times give 1 and -1, which at match 0.5 is 0, a scale of 1 and
    // not the plain average of 1.25.
    float lw = std::log2(w / referenceResolution_.x), lh = std::log2(h / referenceResolution_.y);
    s = std::exp2(lw + (lh - lw) * match_);
  }
  // A screen side of zero makes the logarithm infinite; falling back to 1 keeps the divisions
  // below finite.
  if (!(s > 0) || !std::isfinite(s)) s = 1;
  scaleFactor_ = s;
  if (rt->anchorMin() != Vector2() || rt->anchorMax() != Vector2() || rt->pivot() != Vector2(0.5f, 0.5f)) {
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0.5f, 0.5f});
  }
  rt->SetLocalScale({s, s, s});
  rt->SetLocalRotation(Quaternion());
  // Overlay: world units are pixels; camera space draws at the plane distance, in the same units.
  rt->SetPosition({w / 2, h / 2, 0});
  // With both anchors on one point the size delta is the whole size: 1920 pixels at scale 2 become
  // 960 units, which the local scale brings back to 1920.
  rt->SetSizeDelta({w / s, h / s});
}

void Canvas::ForceUpdateCanvases() {
  // Every frame fits every canvas: the list is taken into a kept buffer, unless a fit's listeners ask for
  // this again while the outer pass still reads it.
  static std::vector<Canvas*> kept;
  static int depth = 0;
  // Counted down however the fits end, so a throwing fit cannot leave the next pass on a fresh list.
  struct Depth {
    Depth() { ++depth; }
    ~Depth() { --depth; }
  } const guard;
  std::vector<Canvas*> nested;
  // The guard has already counted this pass, so the outermost one sees a depth of 1.
  std::vector<Canvas*>& canvases = depth > 1 ? nested : kept;
  EnabledList<Canvas>::Items(canvases);
  for (Canvas* c : canvases) c->FitScreen();
  LayoutRebuilder::RebuildPending();
}

void Canvas::Fields(FieldVisitor& v) {
  UIBehaviour::Fields(v);
  v("renderMode", renderMode_)("sortingOrder", sortingOrder_)("overrideSorting", overrideSorting_)(
      "scaleFactor", fieldScaleFactor_)("referenceResolution", referenceResolution_)(
      "matchWidthOrHeight", match_)("planeDistance", planeDistance_)("worldCamera", worldCamera_);
  // Reading writes the fields directly, past the setters, so their limits are applied again here.
  if (v.IsReading()) {
    if (!(fieldScaleFactor_ > 0) || !std::isfinite(fieldScaleFactor_)) fieldScaleFactor_ = 1;
    match_ = std::clamp(match_, 0.f, 1.f);
  }
}

namespace detail {
void UpdateCanvases() { Canvas::ForceUpdateCanvases(); }
}  // namespace detail

}  // namespace engine
