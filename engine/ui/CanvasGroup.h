// Switches a whole UI subtree at once: its opacity, whether its selectables take input, and whether its
// graphics can be hit. Groups combine down the hierarchy (alpha multiplies, a false anywhere wins) up to a
// group that ignores its parents.
#pragma once
#include "engine/ui/UIBehaviour.h"

namespace engine {

class CanvasGroup : public UIBehaviour {
  MV_OBJECT(CanvasGroup, UIBehaviour, "Engine.UI.CanvasGroup")
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a);  // kept within 0..1
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool on);
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool on);

  // What the enabled groups at and above `go` allow.
  static bool AllowsInteraction(const GameObject* go);
  static bool AllowsRaycasts(const GameObject* go);
  static float Alpha(const GameObject* go);

  // "alpha", "interactable", "blocksRaycasts", "ignoreParentGroups".
  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override { Changed(); }
  void OnDisable() override { Changed(); }

 private:
  void Changed();
  template <class F> static bool Walk(const GameObject* go, F&& f);

  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
