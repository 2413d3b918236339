// The base of the UI toolkit's components: a behaviour that hears when its rectangle's size changes and
// when a canvas group above it changes, and that reaches its object's rectangle directly.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class UIBehaviour : public Behaviour {
  MV_OBJECT(UIBehaviour, Behaviour, "Engine.UI.UIBehaviour")
 public:
  // The object's rectangle; null on an object whose transform is not one.
  RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }
  // Active in the hierarchy and enabled.
  bool IsActive() const { return isActiveAndEnabled(); }

  static void NotifyDimensionsChanged(UIBehaviour* b) { b->OnRectTransformDimensionsChange(); }
  static void NotifyCanvasGroupChanged(UIBehaviour* b) { b->OnCanvasGroupChanged(); }

 protected:
  virtual void OnRectTransformDimensionsChange() {}
  virtual void OnCanvasGroupChanged() {}
};

}  // namespace engine
