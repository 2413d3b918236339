// Runtime type names of engine-visible classes: the dotted full name ("Gameplay.GameplayController",
// a nested class with "+") that logs, resource paths and scene files use, the short name, the base, and a
// factory so scene and asset files can create objects by name.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

struct TypeInfo {
  std::string fullName;
  std::string shortName;
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Object>()> factory;  // empty for abstract classes

  bool Is(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
      if (t == &other) return true;
    return false;
  }
  // The full name with dots turned into slashes: the resource path of the type's template or asset.
  std::string AssetPath() const;

  template <class Self, class Base> static TypeInfo Make(const char* fullName) {
    TypeInfo t;
    t.fullName = fullName;
    t.shortName = ShortNameOf(t.fullName);
    t.base = &Base::StaticType();
    if constexpr (!std::is_abstract_v<Self> && std::is_default_constructible_v<Self>)
      t.factory = [] { return std::unique_ptr<Object>(new Self()); };
    return t;
  }
  static std::string ShortNameOf(const std::string& fullName);
};

// Types creatable by name. Each library registers its types in one call (RegisterEngineTypes, ...).
class TypeRegistry {
 public:
  static void Add(const TypeInfo& type);
  static const TypeInfo* Find(const std::string& fullName);
  static std::vector<const TypeInfo*> All();
};

template <class T> void RegisterType() { TypeRegistry::Add(T::StaticType()); }

}  // namespace engine

// Declares an engine-visible class: its type info and the virtual accessor. `Base` is the nearest
// engine-visible base (a template base such as a singleton base passes through to its own base).
#define MV_OBJECT(Self, Base, FullName)                                                    \
 public:                                                                                   \
  using Super = Base;                                                                      \
  static const ::engine::TypeInfo& StaticType() {                                          \
    static const ::engine::TypeInfo type = ::engine::TypeInfo::Make<Self, Base>(FullName); \
    return type;                                                                           \
  }                                                                                        \
  const ::engine::TypeInfo& GetType() const override { return StaticType(); }              \
                                                                                           \
 private:
