// Sizes its own rectangle to what its content asks for (the layout values of the components on it, such
// as a text's measured size or a group's total), per axis.
#pragma once
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class ContentSizeFitter : public UIBehaviour, public ILayoutController {
  MV_OBJECT(ContentSizeFitter, UIBehaviour, "Engine.UI.ContentSizeFitter")
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode horizontalFit() const { return fit_[0]; }
  void SetHorizontalFit(FitMode m) {
    fit_[0] = m;
    Dirty();
  }
  FitMode verticalFit() const { return fit_[1]; }
  void SetVerticalFit(FitMode m) {
    fit_[1] = m;
    Dirty();
  }
  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }

  // "horizontalFit", "verticalFit".
  void Fields(FieldVisitor& v) override {
    UIBehaviour::Fields(v);
    v("horizontalFit", fit_[0])("verticalFit", fit_[1]);
  }

 protected:
  void OnEnable() override { Dirty(); }
  void OnRectTransformDimensionsChange() override { Dirty(); }

 private:
  void Fit(int axis) {
    auto* rt = rectTransform();
    if (!rt || fit_[axis] == FitMode::Unconstrained) return;
    float size = fit_[axis] == FitMode::MinSize ? LayoutRebuilder::GetMinSize(rt, axis)
                                                : LayoutRebuilder::GetPreferredSize(rt, axis);
    auto a = axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical;
    float now = axis == 0 ? rt->rect().width : rt->rect().height;
    if (now != size) rt->SetSizeWithCurrentAnchors(a, size);
  }
  void Dirty() {
    if (auto* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
  }
  FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace engine
