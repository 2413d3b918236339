// Object trees in files: scene objects with their transforms, components and children as JSON, written
// and read through each class's one field declaration. Used by scenes, templates and Instantiate.
#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace engine {

class ObjectTree {
 public:
  // Writes root and its descendants; references to objects outside the tree keep their instance id.
  static JsonValue Write(const GameObject* root, JsonAllocator& a);
  static size_t CountObjects(const JsonValue& objectJson);

  // Reads trees into one scene (0: templates), possibly across several calls; Finish resolves the
  // references between everything read. Objects are created without Awake: the caller activates them.
  class Reader : public RefCodec {
   public:
    explicit Reader(int sceneHandle) : scene_(sceneHandle) {}
    GameObject* Read(const JsonValue& objectJson, Transform* parent);
    void Finish();
    size_t created() const { return created_; }

    JsonValue WriteRef(const Object*, JsonAllocator&) override { return JsonValue(); }
    void ReadRef(const JsonValue& v, const TypeInfo& type, std::function<void(Object*)> assign) override;

   private:
    void Claim(int64_t id, ObjectHandle handle);
    struct Fixup {
      int64_t id;
      const TypeInfo* type;
      std::function<void(Object*)> assign;
    };
    int scene_;
    JsonAllocator alloc_;  // the reading visitor never allocates, but its interface wants one
    size_t created_ = 0;
    std::unordered_map<int64_t, ObjectHandle> ids_;
    std::vector<Fixup> fixups_;
  };

  // The object of `type` that `found` stands for: itself, one of its components, or a component's object.
  static Object* Resolve(Object* found, const TypeInfo& type);
};

}  // namespace engine
