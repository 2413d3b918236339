// A source of pointer hits for the event system. Each enabled raycaster answers for a screen point; the
// event system merges the answers: higher priority first (screen-space UI above the 3D scene), then
// higher sorting order, then later drawn (depth), then nearer.
#pragma once
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class BaseRaycaster : public UIBehaviour {
  MV_OBJECT(BaseRaycaster, UIBehaviour, "Engine.UI.BaseRaycaster")
 public:
  virtual void Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) = 0;
  // Higher answers win over lower ones whatever their sorting orders.
  virtual int priority() const { return 0; }
  // The camera the raycaster sees through; null for overlay canvases.
  virtual Camera* eventCamera() const { return nullptr; }

  static std::vector<BaseRaycaster*> allRaycasters();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
