// Gathers a class's member objects of one kind into the class itself, for owners that register their
// parts (the tutorial engine, the progress distributor and migrator). C++ cannot list a class's fields,
// so the owner names its members in declaration order; those whose type is N or derives from N are
// passed on (a null one too), the rest are skipped at compile time:
//   CollectNestedTypes<IMigration>(*this, toV2_, toV3_, label_);  // label_ is not a migration
#pragma once
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace Common {

template <class N> class INestedTypeInstancesCollection {
 public:
  virtual ~INestedTypeInstancesCollection() = default;
  virtual void AddNestedTypeInstance(N* instance) = 0;
};

struct NestedTypesCollectionExtension {
  template <class N, class... Members>
  static void CollectNestedTypes(INestedTypeInstancesCollection<N>& collection, Members&... members) {
    (Offer<N>(collection, members), ...);
  }

 private:
  template <class T> struct Pointee { using type = void; };
  template <class T> struct Pointee<T*> { using type = T; };
  template <class T, class D> struct Pointee<std::unique_ptr<T, D>> { using type = T; };
  template <class T> struct Pointee<std::shared_ptr<T>> { using type = T; };
  template <class T> struct Pointee<engine::Ref<T>> { using type = T; };

  template <class N, class M> static void Offer(INestedTypeInstancesCollection<N>& collection, M& member) {
    using Held = std::remove_cv_t<M>;
    using Target = typename Pointee<Held>::type;
    if constexpr (!std::is_void_v<Target> && std::is_base_of_v<N, std::remove_cv_t<Target>>) {
      if constexpr (std::is_pointer_v<Held>)
        collection.AddNestedTypeInstance(member);
      else
        collection.AddNestedTypeInstance(member.get());
    } else if constexpr (std::is_base_of_v<N, Held>) {
      collection.AddNestedTypeInstance(&member);  // a member held by value is always there
    }
  }
};

// The call as game code writes it.
template <class N, class... Members>
void CollectNestedTypes(INestedTypeInstancesCollection<N>& collection, Members&... members) {
  NestedTypesCollectionExtension::CollectNestedTypes<N>(collection, members...);
}

}  // namespace Common
