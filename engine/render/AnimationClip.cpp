#include "engine/render/AnimationClip.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/render/Renderer.h"

namespace engine {

float AnimationClip::length() const {
  if (length_ > 0) return length_;
  float end = 0;
  for (const auto& c : curves_)
    if (!c.curve.keys().empty()) end = std::max(end, c.curve.keys().back().time);
  return end;
}

void AnimationClip::AddEvent(const AnimationEvent& e) {
  events_.push_back(e);
  SortEvents();
}

void AnimationClip::SetEvents(std::vector<AnimationEvent> events) {
  events_ = std::move(events);
  SortEvents();
}

void AnimationClip::SortEvents() {
  std::stable_sort(events_.begin(), events_.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

void AnimationClip::SetCurve(const std::string& path, const std::string& type, const std::string& property,
                             AnimationCurve curve) {
  for (auto& c : curves_)
    if (c.path == path && c.type == type && c.property == property) {
      c.curve = std::move(curve);
      return;
    }
  curves_.push_back({path, type, property, std::move(curve)});
}

void AnimationClip::SampleAnimation(GameObject* root, float time) const {
  for (const auto& c : curves_) detail::ApplyAnimatedValue(root, c, c.curve.Evaluate(time));
}

void AnimationClip::Fields(FieldVisitor& v) {
  v("length", length_)("wrapMode", wrapMode_)("events", events_)("curves", curves_);
  if (v.IsReading()) SortEvents();
}

namespace detail {
namespace {

int ComponentIndex(const std::string& sub) {
  if (sub == "x" || sub == "r") return 0;
  if (sub == "y" || sub == "g") return 1;
  if (sub == "z" || sub == "b") return 2;
  if (sub == "w" || sub == "a") return 3;
  return -1;
}

}  // namespace

Object* ApplyAnimatedValue(GameObject* root, const AnimationCurveBinding& b, float value) {
  if (!root) return nullptr;
  GameObject* target = root;
  if (!b.path.empty()) {
    Transform* t = root->transform()->Find(b.path);
    if (!t) return nullptr;
    target = t->gameObject();
  }
  if (b.type == GameObject::StaticType().fullName) {
    if (b.property != "active") return nullptr;
    target->SetActive(value > 0.5f);
    return target;
  }
  const TypeInfo* type = TypeRegistry::Find(b.type);
  if (!type) return nullptr;
  Component* comp = nullptr;
  for (auto& c : target->components())
    if (c->GetType().Is(*type)) {
      comp = c.get();
      break;
    }
  if (!comp) return nullptr;

  // Switches go through their setters so the lifecycle follows.
  if (b.property == "enabled") {
    if (auto* behaviour = dynamic_cast<Behaviour*>(comp))
      behaviour->SetEnabled(value > 0.5f);
    else if (auto* renderer = dynamic_cast<Renderer*>(comp))
      renderer->SetEnabled(value > 0.5f);
    else
      return nullptr;
    return comp;
  }
  const auto dot = b.property.find('.');
  const std::string field = b.property.substr(0, dot);
  const std::string sub = dot == std::string::npos ? "" : b.property.substr(dot + 1);
  if (auto* t = dynamic_cast<Transform*>(comp); t && field == "eulerAngles") {
    const int i = ComponentIndex(sub);
    if (i < 0 || i > 2) return nullptr;
    Vector3 e = t->localEulerAngles();
    (i == 0 ? e.x : i == 1 ? e.y : e.z) = value;
    t->SetLocalEulerAngles(e);
    return comp;
  }

  // Any other field through the class's own field declaration: only the member written here is read back.
  JsonDocument doc;
  doc.SetObject();
  auto& a = doc.GetAllocator();
  if (sub.empty()) {
    doc.AddMember(Json::String(field, a), JsonValue(static_cast<double>(value)), a);
  } else {
    JsonDocument current;
    current.SetObject();
    FieldVisitor writer(FieldVisitor::Mode::Write, current, current.GetAllocator(), nullptr);
    comp->Fields(writer);
    auto it = current.FindMember(field.c_str());
    const int i = ComponentIndex(sub);
    if (it == current.MemberEnd() || !it->value.IsArray() || i < 0 || i >= static_cast<int>(it->value.Size()))
      return nullptr;
    JsonValue values(it->value, a);
    values[static_cast<rapidjson::SizeType>(i)].SetDouble(value);
    doc.AddMember(Json::String(field, a), values, a);
  }
  FieldVisitor reader(FieldVisitor::Mode::Read, doc, a, nullptr);
  comp->Fields(reader);
  return comp;
}

}  // namespace detail

}  // namespace engine
