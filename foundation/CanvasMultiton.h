// The base of components of which several may exist at once, each on its own canvas (the dialogs): it
// keeps the canvas on its object and clones instances from the template at the type's resource path.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Resources.h"
#include "engine/io/Log.h"
#include "engine/ui/Canvas.h"

namespace Common::UI {

template <class T> class CanvasMultiton : public engine::Behaviour {
 public:
  virtual engine::Canvas* Canvas() const { return canvas_.get(); }

  // Clones the template of T from `customPath`, or from T's full type name with dots turned into slashes;
  // null (logged) when there is no such template or it carries no T.
  static T* Instantiate(const std::string& customPath = {}) {
    const std::string path = customPath.empty() ? T::StaticType().AssetPath() : customPath;
    auto* tmpl = engine::Resources::Load<engine::GameObject>(path);
    if (!tmpl || !tmpl->GetComponent<T>()) {
      engine::Log::Error(engine::Format("There is no {0} at {1}", T::StaticType().fullName, path));
      return nullptr;
    }
    engine::GameObject* clone = engine::Instantiate(tmpl);
    return clone ? clone->GetComponent<T>() : nullptr;
  }

 protected:
  void Awake() override { canvas_ = GetComponent<engine::Canvas>(); }

 private:
  engine::Ref<engine::Canvas> canvas_;
};

}  // namespace Common::UI
