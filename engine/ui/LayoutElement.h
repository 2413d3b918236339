// Sizes set by hand for a rectangle in a layout group, overriding what its other components report
// (-1 leaves a value to them), or taking it out of the group's layout altogether.
#pragma once
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class LayoutElement : public UIBehaviour, public ILayoutElement {
  MV_OBJECT(LayoutElement, UIBehaviour, "Engine.UI.LayoutElement")
 public:
  bool ignoreLayout() const { return ignoreLayout_; }
  void SetIgnoreLayout(bool on) { Set(ignoreLayout_, on); }
  float minWidth() const override { return values_[0]; }
  float minHeight() const override { return values_[1]; }
  float preferredWidth() const override { return values_[2]; }
  float preferredHeight() const override { return values_[3]; }
  float flexibleWidth() const override { return values_[4]; }
  float flexibleHeight() const override { return values_[5]; }
  void SetMinWidth(float v) { Set(values_[0], v); }
  void SetMinHeight(float v) { Set(values_[1], v); }
  void SetPreferredWidth(float v) { Set(values_[2], v); }
  void SetPreferredHeight(float v) { Set(values_[3], v); }
  void SetFlexibleWidth(float v) { Set(values_[4], v); }
  void SetFlexibleHeight(float v) { Set(values_[5], v); }
  int layoutPriority() const override { return priority_; }

  // "ignoreLayout", "minWidth", "minHeight", "preferredWidth", "preferredHeight", "flexibleWidth",
  // "flexibleHeight", "layoutPriority".
  void Fields(FieldVisitor& v) override {
    UIBehaviour::Fields(v);
    v("ignoreLayout", ignoreLayout_)("minWidth", values_[0])("minHeight", values_[1])(
        "preferredWidth", values_[2])("preferredHeight", values_[3])("flexibleWidth", values_[4])(
        "flexibleHeight", values_[5])("layoutPriority", priority_);
  }

 protected:
  void OnEnable() override { Dirty(); }
  void OnDisable() override { Dirty(); }

 private:
  template <class T> void Set(T& field, T v) {
    if (field == v) return;
    field = v;
    Dirty();
  }
  void Dirty() {
    if (auto* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
  }
  bool ignoreLayout_ = false;
  float values_[6] = {-1, -1, -1, -1, -1, -1};
  int priority_ = 1;
};

}  // namespace engine
