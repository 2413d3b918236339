// The root of every engine object (scene objects, components, data assets), and `Ref<T>`, the weak
// handle game code keeps: a slot and a generation, so a handle to a destroyed object reads as null.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/TypeInfo.h"

namespace engine {

class FieldVisitor;

struct ObjectHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;
  bool operator==(const ObjectHandle&) const = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  static const TypeInfo& StaticType();
  virtual const TypeInfo& GetType() const { return StaticType(); }

  const std::string& name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }
  int GetInstanceID() const { return instanceId_; }
  ObjectHandle handle() const { return handle_; }

  // Resource path of an asset or template; empty for scene objects.
  const std::string& resourcePath() const { return resourcePath_; }
  void SetResourcePath(std::string p) { resourcePath_ = std::move(p); }

  // The fields set in the editor, declared once: loads from files and clones.
  virtual void Fields(FieldVisitor&) {}

  // True while the object lives; a pending Destroy does not count until the end of the frame. Inline:
  // every Ref read asks it.
  static bool IsAlive(ObjectHandle h) {
    return h.slot < slotCount_ && slots_[h.slot].generation == h.generation && slots_[h.slot].object;
  }
  static Object* FromHandle(ObjectHandle h) { return IsAlive(h) ? slots_[h.slot].object : nullptr; }
  static Object* FindByInstanceID(int id);

  // One place of the handle registry (engine/core/Object.cpp); slot 0 is never used.
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };

 private:
  // The registry's places as the inline look-ups see them, updated whenever the registry grows.
  static inline const Slot* slots_ = nullptr;
  static inline size_t slotCount_ = 0;
  std::string name_;
  std::string resourcePath_;
  ObjectHandle handle_;
  int instanceId_;
};

template <class T> class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}    // NOLINT
  Ref(T* p) { Assign(p); }  // NOLINT: handles are made from raw pointers everywhere
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) {  // NOLINT
    Assign(o.get());
  }

  T* get() const { return ptr_ && Object::IsAlive(h_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    ptr_ = nullptr;
    h_ = {};
  }
  ObjectHandle handle() const { return h_; }

 private:
  void Assign(T* p) {
    ptr_ = p;
    h_ = p ? static_cast<const Object*>(p)->handle() : ObjectHandle{};
  }
  T* ptr_ = nullptr;
  ObjectHandle h_;
};

template <class T, class U> Ref<T> RefCast(const Ref<U>& r) { return Ref<T>(dynamic_cast<T*>(r.get())); }

// The null test game code writes as `obj == null`: a raw pointer is only checked for null, a handle for life.
template <class T> bool IsNull(const Ref<T>& r) { return !r; }

}  // namespace engine
