/*
 * Keeps a rectangle's local position in step with its anchors, size delta and pivot. The anchored
 * position is not stored: it is worked out from the local position and the parent's rectangle, so
 * code that changes either must read it first and place the object again after. Setters do this
 * through Change, which ends in RectChanged; that passes the old and new rectangles down to the
 * children, each of which repeats the same steps, and then tells the components.
 */
#include "engine/ui/RectTransform.h"

#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {
namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
Vector2 XY(Vector3 v) { return {v.x, v.y}; }
}  // namespace

// On a stretched axis the pivot picks the point between the two anchors. With a parent from -50 to
// 50, anchors 0 and 1 and pivot 0.25, the point is -50 + 100 * 0.25 = -25.
Vector2 RectTransform::ReferencePoint(Rect parent) const {
  Vector2 anchor = {anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
                    anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
  return Vector2(parent.x, parent.y) + Mul(parent.size(), anchor);
}

Rect RectTransform::RectIn(Rect parent) const {
  Vector2 size = Mul(parent.size(), anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Rect RectTransform::parentRect() const {
  if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
  return {};
}

Rect RectTransform::rect() const {
  // Must come before the kRect test, as the kept rectangle counts only while the transform is
  // current.
  Fresh();
  if (!(cached_ & kRect)) {
    rect_ = RectIn(parentRect());
    cached_ |= kRect;
  }
  return rect_;
}

Vector2 RectTransform::anchoredPosition() const { return XY(localPosition()) - ReferencePoint(parentRect()); }

void RectTransform::Place(Rect parent, Vector2 anchored) {
  Vector2 p = ReferencePoint(parent) + anchored;
  SetLocalPosition({p.x, p.y, localPosition().z});
}

// The old rectangle and the anchored position are both derived from the fields that `change`
// overwrites, so they are taken before it runs. Placing comes before RectChanged, so this object
// already sits right when its children and components hear of the change.
template <class F> void RectTransform::Change(F&& change) {
  Rect parent = parentRect();
  Rect old = RectIn(parent);
  Vector2 anchored = anchoredPosition();
  const Vector2 before[4] = {anchorMin_, anchorMax_, sizeDelta_, pivot_};
  change();
  const Vector2 after[4] = {anchorMin_, anchorMax_, sizeDelta_, pivot_};
  // The kept rectangle goes stale with these even where the local position comes out the same.
  if (std::memcmp(before, after, sizeof before) != 0) Moved();
  Place(parent, anchored);
  RectChanged(old);
}

void RectTransform::SetAnchoredPosition(Vector2 v) { Place(parentRect(), v); }
Vector3 RectTransform::anchoredPosition3D() const {
  Vector2 a = anchoredPosition();
  return {a.x, a.y, localPosition().z};
}
void RectTransform::SetAnchoredPosition3D(Vector3 v) {
  // The depth goes first because Place, reached through the next call, reads the local z back and
  // keeps it.
  SetLocalPosition({localPosition().x, localPosition().y, v.z});
  SetAnchoredPosition({v.x, v.y});
}
void RectTransform::SetAnchorMin(Vector2 v) {
  Change([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vector2 v) {
  Change([&] { anchorMax_ = v; });
}
void RectTransform::SetSizeDelta(Vector2 v) {
  Change([&] { sizeDelta_ = v; });
}
void RectTransform::SetPivot(Vector2 v) {
  Change([&] { pivot_ = v; });
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + Mul(sizeDelta_, Vector2(1, 1) - pivot_);
}
void RectTransform::SetOffsetMin(Vector2 v) {
  // The pivot moves by the part of the growth that lies on its far side. From size delta 100,
  // pivot 0.5 and anchored 0, setting -70 gives offset -20, size delta 120 and anchored -10: the
  // lower corner is at -70 and the upper one still at 50.
  Vector2 offset = v - offsetMin();
  Change([&] { sizeDelta_ -= offset; });
  SetAnchoredPosition(anchoredPosition() + Mul(offset, Vector2(1, 1) - pivot_));
}
void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 offset = v - offsetMax();
  Change([&] { sizeDelta_ += offset; });
  SetAnchoredPosition(anchoredPosition() + Mul(offset, pivot_));
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
  Rect r = rect();
  out[0] = {r.xMin(), r.yMin(), 0};
  out[1] = {r.xMin(), r.yMax(), 0};
  out[2] = {r.xMax(), r.yMax(), 0};
  out[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  GetLocalCorners(out);
  for (int i = 0; i < 4; ++i) out[i] = TransformPoint(out[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  int axis = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
  bool end = edge == Edge::Top || edge == Edge::Right;
  // With both anchors on the same edge their span is zero, so the size delta is the size itself.
  float anchor = end ? 1.f : 0.f;
  Vector2 aMin = anchorMin_, aMax = anchorMax_, sd = sizeDelta_;
  Vector2 anchored = anchoredPosition();
  (axis ? aMin.y : aMin.x) = anchor;
  (axis ? aMax.y : aMax.x) = anchor;
  (axis ? sd.y : sd.x) = size;
  float pivotAxis = axis ? pivot_.y : pivot_.x;
  // Measured from the edge to the pivot, and negative from the far edges. For Right, inset 10,
  // size 40 and pivot 0.5 it is -10 - 20 = -30, which puts the right side 10 units inside the
  // parent.
  float pos = end ? -inset - size * (1 - pivotAxis) : inset + size * pivotAxis;
  (axis ? anchored.y : anchored.x) = pos;
  // One Change for all three fields, so the children are not laid out for half-set anchors. It
  // keeps the old anchored position, hence the separate call after it.
  Change([&] {
    anchorMin_ = aMin;
    anchorMax_ = aMax;
    sizeDelta_ = sd;
  });
  SetAnchoredPosition(anchored);
}

// The anchors' share of the parent is taken off first: size 150 in a parent 200 wide with anchors
// 0 and 1 stores a size delta of -50.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Rect parent = parentRect();
  Vector2 sd = sizeDelta_;
  if (axis == Axis::Horizontal)
    sd.x = size - parent.width * (anchorMax_.x - anchorMin_.x);
  else
    sd.y = size - parent.height * (anchorMax_.y - anchorMin_.y);
  SetSizeDelta(sd);
}

void RectTransform::ParentChanged(Rect oldParent, Rect newParent) {
  Rect old = RectIn(oldParent);
  // The local position still belongs to the old parent rectangle, while anchoredPosition() would
  // already subtract the new one and give a wrong offset.
  Vector2 anchored = XY(localPosition()) - ReferencePoint(oldParent);
  Place(newParent, anchored);
  RectChanged(old);
}

void RectTransform::RectChanged(Rect oldRect) {
  Rect now = rect();
  // This ends the walk down. A child whose anchors meet is moved by its parent's resize but keeps
  // its own rectangle, so nothing below it needs placing.
  if (now == oldRect) return;
  // Children first hear of it through their own placement; then this object's components.
  std::vector<Ref<Transform>> kids(children().begin(), children().end());
  for (auto& k : kids)
    if (auto* rt = dynamic_cast<RectTransform*>(k.get())) rt->ParentChanged(oldRect, now);
  // A new pivot shifts the rectangle around the origin without resizing it: the children were
  // placed again, but the hook stays silent.
  if (oldRect.size() == now.size()) return;
  GameObject* go = gameObject();
  if (!go) return;
  std::vector<Ref<UIBehaviour>> listeners;
  for (auto* b : go->GetComponents<UIBehaviour>()) listeners.push_back(b);
  for (auto& b : listeners)
    if (b && b->isActiveAndEnabled()) UIBehaviour::NotifyDimensionsChanged(b.get());
}

void RectTransform::Fields(FieldVisitor& v) {
  Transform::Fields(v);
  if (v.IsWriting()) {
    Vector2 anchored = anchoredPosition();
    v("anchorMin", anchorMin_)("anchorMax", anchorMax_)("sizeDelta", sizeDelta_)("pivot", pivot_)(
        "anchoredPosition", anchored);
    return;
  }
  if (!v.node().IsObject()) return;
  const auto& node = v.node();
  Rect parent = parentRect();
  Rect old = RectIn(parent);
  // An object read from a file sits at its anchors unless it says otherwise; a partial read (an animated
  // size, say) keeps the anchored position it had.
  Vector2 anchored = node.HasMember("rect") ? Vector2() : anchoredPosition();
  v("anchorMin", anchorMin_)("anchorMax", anchorMax_)("sizeDelta", sizeDelta_)("pivot", pivot_)(
      "anchoredPosition", anchored);
  // The visitor wrote the fields directly, not through Change, so the kept rectangle has to be
  // dropped here.
  Moved();
  // A file with only a position keeps it.
  if (node.HasMember("anchoredPosition") || !node.HasMember("position")) Place(parent, anchored);
  // Hand-written files may give the corners instead, as the game's geometry values do.
  if (v.node().HasMember("offsetMin") || v.node().HasMember("offsetMax")) {
    // Both start from the present corners, so a node may give just one of them and the other
    // stays.
    Vector2 lo = offsetMin(), hi = offsetMax();
    v("offsetMin", lo)("offsetMax", hi);
    sizeDelta_ = hi - lo;
    Place(parent, lo + Mul(sizeDelta_, pivot_));
  }
  RectChanged(old);
}

}  // namespace engine
