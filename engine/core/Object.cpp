/*
 * Gives every live object a slot, a generation and an instance id, and keeps the table of types by
 * full name. The constructor takes a slot and publishes the slot array to the inline look-ups in
 * the header, and the destructor retires the handle and frees the slot for reuse. Type entries are
 * added by address and looked up by name.
 */
#include "engine/core/Object.h"

#include <unordered_map>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/io/Log.h"

namespace engine {
namespace {
using Slot = Object::Slot;
struct Registry {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so a default handle is always dead
  std::vector<uint32_t> free;
  std::unordered_map<int, Object*> byInstanceId;
  int nextInstanceId = 1;
};
// Never destroyed: objects still held by other statics when the program exits without the engine's
// shutdown unregister during static destruction, after a registry of static storage would be gone.
Registry& R() {
  static Registry* r = new Registry;
  return *r;
}
}  // namespace

const TypeInfo& Object::StaticType() {
  static const TypeInfo type = [] {
    TypeInfo t;
    t.fullName = "Engine.Object";
    t.shortName = "Object";
    return t;
  }();
  return type;
}

Object::Object() {
  MainThread::Assert("Making an engine object");
  auto& r = R();
  uint32_t slot;
  if (!r.free.empty()) {
    slot = r.free.back();
    r.free.pop_back();
  } else {
    slot = static_cast<uint32_t>(r.slots.size());
    r.slots.push_back({});
    // Growing the vector may move its storage, so the pointer and count behind IsAlive are
    // refreshed here. Reusing a freed slot moves nothing and skips this.
    slots_ = r.slots.data();
    slotCount_ = r.slots.size();
  }
  r.slots[slot].object = this;
  handle_ = {slot, r.slots[slot].generation};
  instanceId_ = r.nextInstanceId++;
  r.byInstanceId[instanceId_] = this;
}

Object::~Object() {
  auto& r = R();
  auto& s = r.slots[handle_.slot];
  s.object = nullptr;
  // The new generation keeps old handles dead after reuse: once the object with handle {3, 1} is
  // gone, the next one in slot 3 gets {3, 2}.
  s.generation++;
  r.free.push_back(handle_.slot);
  r.byInstanceId.erase(instanceId_);
}

Object* Object::FindByInstanceID(int id) {
  auto& r = R();
  auto it = r.byInstanceId.find(id);
  return it == r.byInstanceId.end() ? nullptr : it->second;
}

std::string TypeInfo::AssetPath() const {
  std::string p = fullName;
  for (auto& c : p)
    if (c == '.') c = '/';
  return p;
}

std::string TypeInfo::ShortNameOf(const std::string& fullName) {
  // Cuts after the last dot or plus, whichever comes later: "A.B+C" gives "C".
  auto cut = fullName.find_last_of(".+");
  return cut == std::string::npos ? fullName : fullName.substr(cut + 1);
}

namespace {
std::unordered_map<std::string, const TypeInfo*>& Types() {
  static std::unordered_map<std::string, const TypeInfo*> t;
  return t;
}
}  // namespace

void TypeRegistry::Add(const TypeInfo& type) {
  // The first entry under a name stays. Adding the same TypeInfo again is silent, and its address
  // must stay valid because only the pointer is kept.
  auto [it, added] = Types().emplace(type.fullName, &type);
  if (!added && it->second != &type) Log::Error("Type registered twice under one name: " + type.fullName);
}

const TypeInfo* TypeRegistry::Find(const std::string& fullName) {
  auto it = Types().find(fullName);
  return it == Types().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (auto& [_, t] : Types()) out.push_back(t);
  return out;
}

}  // namespace engine
