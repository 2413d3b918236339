/*
 * Turns a tree of scene objects into JSON and back, keeping references between them as local ids.
 * Writing takes two passes, first numbering the whole tree and then writing it, so a reference can
 * point to something that comes later. Reading creates objects and fills their fields in one pass,
 * but queues references by local id until Finish, which must follow the last Read. Both directions
 * run each class's Fields, with the writer or the reader as the codec for references.
 */
#include "engine/core/ObjectTree.h"

#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

class TreeWriter : public RefCodec {
 public:
  // Numbers an object, then its components, then its children: a root with one component besides
  // its transform, and one bare child, gives 1, 2 and 3. Transforms get no id because references
  // to them are written as their game object's.
  void Number(const GameObject* go) {
    ids_[go] = next_++;
    for (auto& c : go->components())
      if (!dynamic_cast<const Transform*>(c.get())) ids_[c.get()] = next_++;
    for (auto* child : go->transform()->children()) Number(child->gameObject());
  }

  // Number must have covered this object first, since the ids are looked up here and not assigned.
  JsonValue WriteObject(const GameObject* go, JsonAllocator& a) {
    JsonValue o(rapidjson::kObjectType);
    o.AddMember("name", Json::String(go->name(), a), a);
    o.AddMember("id", JsonValue(ids_[go]), a);
    o.AddMember("active", JsonValue(go->activeSelf()), a);
    if (dynamic_cast<const RectTransform*>(go->transform())) o.AddMember("rect", JsonValue(true), a);
    {
      FieldVisitor v(FieldVisitor::Mode::Write, o, a, this);
      go->transform()->Fields(v);
    }
    JsonValue comps(rapidjson::kArrayType);
    for (auto& c : go->components()) {
      if (dynamic_cast<const Transform*>(c.get())) continue;
      JsonValue cj(rapidjson::kObjectType);
      cj.AddMember("type", Json::String(c->GetType().fullName, a), a);
      cj.AddMember("id", JsonValue(ids_[c.get()]), a);
      FieldVisitor v(FieldVisitor::Mode::Write, cj, a, this);
      c->Fields(v);
      comps.PushBack(cj, a);
    }
    o.AddMember("components", comps, a);
    JsonValue children(rapidjson::kArrayType);
    for (auto* child : go->transform()->children()) children.PushBack(WriteObject(child->gameObject(), a), a);
    o.AddMember("children", children, a);
    return o;
  }

  JsonValue WriteRef(const Object* target, JsonAllocator& a) override {
    if (!target) return JsonValue();
    if (auto* t = dynamic_cast<const Transform*>(target)) target = t->gameObject();
    // Local ids come before resource paths. A template's root has a path of its own, and a
    // reference to it from inside the tree must reach the copy being read, not the template.
    if (auto it = ids_.find(target); it != ids_.end()) return JsonValue(it->second);
    if (!target->resourcePath().empty()) return Json::String(target->resourcePath(), a);
    JsonValue o(rapidjson::kObjectType);
    o.AddMember("instance", JsonValue(target->GetInstanceID()), a);
    return o;
  }

  // The codec interface requires this; the writer's visitors run in Write mode.
  void ReadRef(const JsonValue&, const TypeInfo&, std::function<void(Object*)>) override {}

 private:
  std::unordered_map<const Object*, int64_t> ids_;
  int64_t next_ = 1;
};

}  // namespace

JsonValue ObjectTree::Write(const GameObject* root, JsonAllocator& a) {
  TreeWriter w;
  w.Number(root);
  return w.WriteObject(root, a);
}

// Counts the given object too, so one with two childless children gives 3.
size_t ObjectTree::CountObjects(const JsonValue& j) {
  size_t n = 1;
  if (auto* ch = Json::Member(j, "children"); ch && ch->IsArray())
    for (auto& c : ch->GetArray()) n += CountObjects(c);
  return n;
}

// Tries an exact or derived match, then the first fitting component of a game object, then the
// owner of a component. Asking a component for a sibling of another type gives null. This is also
// what turns a reference written as a game object back into its transform, when the field's type
// asks for one.
Object* ObjectTree::Resolve(Object* found, const TypeInfo& type) {
  if (!found) return nullptr;
  if (found->GetType().Is(type)) return found;
  if (auto* go = dynamic_cast<GameObject*>(found); go && type.Is(Component::StaticType())) {
    for (auto& c : go->components())
      if (c->GetType().Is(type)) return c.get();
    return nullptr;
  }
  if (auto* c = dynamic_cast<Component*>(found); c && &type == &GameObject::StaticType())
    return c->gameObject();
  return nullptr;
}

void ObjectTree::Reader::Claim(int64_t id, ObjectHandle handle) {
  // References to a doubled id reach the one read last; the first loses its references without a trace
  // otherwise (a button's target graphic that resolves to another object's component, and so to nothing).
  auto [it, fresh] = ids_.try_emplace(id, handle);
  if (!fresh) {
    Log::WarningFormat("Scene object id {0} is used twice; references to it reach the one read last", id);
    it->second = handle;
  }
}

GameObject* ObjectTree::Reader::Read(const JsonValue& j, Transform* parent) {
  if (!j.IsObject()) {
    Log::Warning("Skipped a scene object that is not a JSON object");
    return nullptr;
  }
  std::string name = Json::GetString(j, "name").value_or("GameObject");
  GameObject* go =
      WorldAccess::NewObject(name, parent ? parent->gameObject()->scene().handle() : scene_, parent);
  created_++;
  if (auto id = Json::GetInt(j, "id")) Claim(*id, go->handle());
  WorldAccess::SetActiveSelfRaw(go, Json::GetBool(j, "active").value_or(true));
  // The flag was written for a RectTransform, so the component is added before the transform's
  // fields are read.
  if (Json::GetBool(j, "rect").value_or(false)) go->AddComponent<RectTransform>();
  {
    FieldVisitor v(FieldVisitor::Mode::Read, const_cast<JsonValue&>(j), alloc_, this);
    go->transform()->Fields(v);
  }
  if (auto* comps = Json::Member(j, "components"); comps && comps->IsArray()) {
    for (auto& cj : comps->GetArray()) {
      auto typeName = Json::GetString(cj, "type");
      const TypeInfo* type = typeName ? TypeRegistry::Find(*typeName) : nullptr;
      // These checks make the static_cast below valid. A skipped component's id is never claimed,
      // so a reference to that id ends as null with a warning in Finish.
      if (!type || !type->factory || !type->Is(Component::StaticType())) {
        Log::Warning(
            Format("Unknown component type '{0}' on '{1}' was skipped", typeName.value_or("?"), name));
        continue;
      }
      std::unique_ptr<Object> o = type->factory();
      // Ownership passes from the factory's Object pointer to a Component pointer, which
      // unique_ptr does not convert by itself.
      auto* c = static_cast<Component*>(o.release());
      WorldAccess::AttachComponent(go, std::unique_ptr<Component>(c), false);
      if (auto id = Json::GetInt(cj, "id")) Claim(*id, c->handle());
      FieldVisitor v(FieldVisitor::Mode::Read, const_cast<JsonValue&>(cj), alloc_, this);
      c->Fields(v);
    }
  }
  if (auto* ch = Json::Member(j, "children"); ch && ch->IsArray())
    for (auto& c : ch->GetArray()) Read(c, go->transform());
  return go;
}

void ObjectTree::Reader::ReadRef(const JsonValue& v, const TypeInfo& type,
                                 std::function<void(Object*)> assign) {
  if (v.IsNull()) {
    assign(nullptr);
  } else if (v.IsInt64()) {
    // The target may come later in the tree or in a later Read, so the assignment waits for
    // Finish. Paths and instance ids name things outside the tree and are resolved at once.
    fixups_.push_back({v.GetInt64(), &type, std::move(assign)});
  } else if (v.IsString()) {
    Object* o = Resources::Load(v.GetString(), type);
    if (!o) Log::Warning(Format("Reference to missing resource '{0}'", v.GetString()));
    assign(Resolve(o, type));
  } else if (auto inst = Json::GetInt(v, "instance")) {
    assign(Resolve(Object::FindByInstanceID(static_cast<int>(*inst)), type));
  }
}

void ObjectTree::Reader::Finish() {
  for (auto& f : fixups_) {
    auto it = ids_.find(f.id);
    // Ids map to handles, so an object destroyed between Read and Finish comes out as null and not
    // as a dangling pointer.
    Object* o = it == ids_.end() ? nullptr : Object::FromHandle(it->second);
    if (it == ids_.end()) Log::Warning(Format("Reference to unknown local id {0}", f.id));
    f.assign(Resolve(o, *f.type));
  }
  // The claimed ids stay, so a tree read afterwards can still refer to objects from earlier ones.
  fixups_.clear();
}

}  // namespace engine
