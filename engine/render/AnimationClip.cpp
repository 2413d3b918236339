/*
 * Stores a clip's curves and events and carries a curve's value to the object it animates.
 * BindCurve resolves path, type and property into a BoundCurve, and ApplyBound writes a value
 * through it. A caller that keeps bindings must ask IsValid before reusing them;
 * ApplyAnimatedValue binds and writes in one go. Curve edits raise revision_, and edits to curves
 * or events raise the shared counter that players compare.
 */
#include "engine/render/AnimationClip.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace engine {

// A set length wins. Otherwise the clip ends at the latest final key of its curves; events do not
// extend it, and a clip without keys has length 0.
float AnimationClip::length() const {
  if (length_ > 0) return length_;
  float end = 0;
  for (const auto& c : curves_)
    if (!c.curve.keys().empty()) end = std::max(end, c.curve.keys().back().time);
  return end;
}

void AnimationClip::Edited() { ++detail::AnimationEdits(); }

// The revision stays as it is, because events affect neither bindings nor samples; the edit count
// is enough to wake settled players.
void AnimationClip::AddEvent(const AnimationEvent& e) {
  events_.push_back(e);
  SortEvents();
  Edited();
}

void AnimationClip::SetEvents(std::vector<AnimationEvent> events) {
  events_ = std::move(events);
  SortEvents();
  Edited();
}

void AnimationClip::SortEvents() {
  // Events at equal times keep the order they were added in, which is also the order they fire in.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

void AnimationClip::SetCurve(const std::string& path, const std::string& type, const std::string& property,
                             AnimationCurve curve) {
  // Path, type and property together identify a curve. Replacing one leaves the count unchanged,
  // so the revision is what makes players bind and write again.
  for (auto& c : curves_)
    if (c.path == path && c.type == type && c.property == property) {
      c.curve = std::move(curve);
      ++revision_;
      Edited();
      return;
    }
  curves_.push_back({path, type, property, std::move(curve)});
  ++revision_;
  Edited();
}

// Uses the time as given, without the clip's wrap mode, and writes each curve at once, with no
// blending and no OnDidApplyAnimationProperties call.
void AnimationClip::SampleAnimation(GameObject* root, float time) const {
  for (const auto& c : curves_) detail::ApplyAnimatedValue(root, c, c.curve.Evaluate(time));
}

void AnimationClip::Fields(FieldVisitor& v) {
  v("length", length_)("wrapMode", wrapMode_)("events", events_)("curves", curves_);
  if (v.IsReading()) {
    SortEvents();
    ++revision_;
    Edited();
  }
}

namespace detail {
// Starts at 0, while a player's settledAt_ starts at the largest value, so a new player is not
// taken for settled.
uint64_t& AnimationEdits() {
  static uint64_t edits = 0;
  return edits;
}

namespace {

int ComponentIndex(const std::string& sub) {
  if (sub == "x" || sub == "r") return 0;
  if (sub == "y" || sub == "g") return 1;
  if (sub == "z" || sub == "b") return 2;
  if (sub == "w" || sub == "a") return 3;
  return -1;
}

}  // namespace

// A failed lookup also stays valid until the hierarchy epoch changes, which spares a search for
// the missing target every frame.
bool BoundCurve::IsValid() const {
  if (epoch != WorldAccess::HierarchyEpoch()) return false;
  return kind == Kind::Missing || static_cast<bool>(target);
}

// The epoch is left out, so bindings made at different times to one field still blend together.
bool BoundCurve::SameTarget(const BoundCurve& other) const {
  return kind == other.kind && target == other.target && index == other.index && field == other.field &&
         sub == other.sub;
}

// Each early return leaves the kind Missing but the epoch set, so the failure is remembered. The
// first component matching the type is taken.
BoundCurve BindCurve(GameObject* root, const AnimationCurveBinding& b) {
  BoundCurve bound;
  bound.epoch = WorldAccess::HierarchyEpoch();
  if (!root) return bound;
  GameObject* target = root;
  if (!b.path.empty()) {
    Transform* t = root->transform()->Find(b.path);
    if (!t) return bound;
    target = t->gameObject();
  }
  if (b.type == GameObject::StaticType().fullName) {
    if (b.property != "active") return bound;
    bound.kind = BoundCurve::Kind::Active;
    bound.target = target;
    return bound;
  }
  const TypeInfo* type = TypeRegistry::Find(b.type);
  if (!type) return bound;
  Component* comp = nullptr;
  for (auto& c : target->components())
    if (c->GetType().Is(*type)) {
      comp = c.get();
      break;
    }
  if (!comp) return bound;

  // Switches go through their setters so the lifecycle follows.
  if (b.property == "enabled") {
    if (dynamic_cast<Behaviour*>(comp))
      bound.kind = BoundCurve::Kind::EnabledBehaviour;
    else if (dynamic_cast<Renderer*>(comp))
      bound.kind = BoundCurve::Kind::EnabledRenderer;
    else
      return bound;
    bound.target = comp;
    return bound;
  }
  // "position.y" splits into field "position", sub "y" and index 1. Without a dot the sub is empty
  // and the index -1, meaning the whole field.
  const auto dot = b.property.find('.');
  std::string field = b.property.substr(0, dot);
  std::string sub = dot == std::string::npos ? "" : b.property.substr(dot + 1);
  const int i = ComponentIndex(sub);
  if (dynamic_cast<Transform*>(comp) && i >= 0 && i <= 2) {
    // What the transform's field declaration reads into, written straight.
    if (field == "eulerAngles") bound.kind = BoundCurve::Kind::EulerAngles;
    if (field == "position") bound.kind = BoundCurve::Kind::Position;
    if (field == "scale") bound.kind = BoundCurve::Kind::Scale;
  } else if (dynamic_cast<Transform*>(comp) && field == "eulerAngles") {
    // Angles without an x, y or z part stay Missing and do not fall through to the general field
    // path.
    return bound;
  }
  if (bound.kind == BoundCurve::Kind::Missing) {
    bound.kind = BoundCurve::Kind::Field;
    bound.field = std::move(field);
    bound.sub = std::move(sub);
  }
  bound.target = comp;
  bound.index = i;
  return bound;
}

// Returns the object written to, or null when nothing was, so the caller knows whom to notify. The
// casts rely on BindCurve having checked the type for each kind.
Object* ApplyBound(const BoundCurve& bound, float value) {
  Object* target = bound.target.get();
  if (!target) return nullptr;
  switch (bound.kind) {
    case BoundCurve::Kind::Missing:
      return nullptr;
    case BoundCurve::Kind::Active:
      // Exactly 0.5 counts as off, so a curve rising from 0 to 1 switches on just past the middle.
      static_cast<GameObject*>(target)->SetActive(value > 0.5f);
      return target;
    case BoundCurve::Kind::EnabledBehaviour:
      static_cast<Behaviour*>(target)->SetEnabled(value > 0.5f);
      return target;
    case BoundCurve::Kind::EnabledRenderer:
      static_cast<Renderer*>(target)->SetEnabled(value > 0.5f);
      return target;
    case BoundCurve::Kind::Position: {
      auto* t = static_cast<Transform*>(target);
      // Reads the whole vector first so the other two axes keep their values when x, y and z have
      // separate curves.
      Vector3 p = t->localPosition();
      (bound.index == 0 ? p.x : bound.index == 1 ? p.y : p.z) = value;
      t->SetLocalPosition(p);
      return target;
    }
    case BoundCurve::Kind::Scale: {
      auto* t = static_cast<Transform*>(target);
      Vector3 s = t->localScale();
      (bound.index == 0 ? s.x : bound.index == 1 ? s.y : s.z) = value;
      t->SetLocalScale(s);
      return target;
    }
    case BoundCurve::Kind::EulerAngles: {
      auto* t = static_cast<Transform*>(target);
      Vector3 e = t->localEulerAngles();
      (bound.index == 0 ? e.x : bound.index == 1 ? e.y : e.z) = value;
      t->SetLocalEulerAngles(e);
      return target;
    }
    case BoundCurve::Kind::Field:
      break;
  }

  // Any other field through the class's own field declaration: only the member written here is read back.
  auto* comp = static_cast<Component*>(target);
  JsonDocument doc;
  doc.SetObject();
  auto& a = doc.GetAllocator();
  if (bound.sub.empty()) {
    doc.AddMember(Json::String(bound.field, a), JsonValue(static_cast<double>(value)), a);
  } else {
    // Writes out the component's fields to get the current array, then changes one element: [1, 1,
    // 1, 1] with sub "g" and 0.5 becomes [1, 0.5, 1, 1].
    JsonDocument current;
    current.SetObject();
    FieldVisitor writer(FieldVisitor::Mode::Write, current, current.GetAllocator(), nullptr);
    comp->Fields(writer);
    auto it = current.FindMember(bound.field.c_str());
    const int i = bound.index;
    if (it == current.MemberEnd() || !it->value.IsArray() || i < 0 || i >= static_cast<int>(it->value.Size()))
      return nullptr;
    // Copied with the outer document's allocator, because `current` is gone by the time the reader
    // runs.
    JsonValue values(it->value, a);
    values[static_cast<rapidjson::SizeType>(i)].SetDouble(value);
    doc.AddMember(Json::String(bound.field, a), values, a);
  }
  // Runs the class's normal reading code, so whatever it does after a read happens for each value
  // written this way.
  FieldVisitor reader(FieldVisitor::Mode::Read, doc, a, nullptr);
  comp->Fields(reader);
  return comp;
}

Object* ApplyAnimatedValue(GameObject* root, const AnimationCurveBinding& b, float value) {
  return ApplyBound(BindCurve(root, b), value);
}

}  // namespace detail

}  // namespace engine
