// Hands out the services facade. The kit object registers itself when it is created (services/ is above
// this layer, so the locator knows it only as an `IKelvorin` with its owning object); while none is
// registered and alive, every call gets the do-nothing facade, with one warning per run. The do-nothing
// facade is not kept: once the kit object exists, the next call finds it.
#pragma once
#include "foundation/IKelvorin.h"

namespace engine {
class Object;
}

namespace Kelvorin {

class UserPrivacy;  // the consent state, defined with the consent flow in services/

class KelvorinLocator {
 public:
  static IKelvorin* getPlugin();

  // The kit object's door: `owner` is the engine object whose life bounds the facade's.
  static void Register(IKelvorin* plugin, const engine::Object* owner);
  static void Unregister(const IKelvorin* plugin);

  // The consent state of this run, made empty on first use (defined in services/UserPrivacy.cpp; only
  // the services layer uses it).
  static UserPrivacy& UserPrivacyData();
};

}  // namespace Kelvorin
