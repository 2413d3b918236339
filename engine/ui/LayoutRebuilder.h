// The layout pass. A change that affects sizes (a text's content, a child added to a group) marks the
// nearest layout root above it; the canvas pass of the frame rebuilds every marked root, or a caller does
// it at once with ForceRebuildLayoutImmediate. A rebuild computes sizes bottom-up and places children
// top-down, widths first, then heights (heights may depend on the widths just set, as wrapped text's does).
#pragma once
#include "engine/ui/RectTransform.h"

namespace engine {

// Something that reports sizes to its parent's layout: min, preferred and flexible, per axis.
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float minWidth() const { return 0; }
  virtual float preferredWidth() const { return 0; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return 0; }
  virtual float preferredHeight() const { return 0; }
  virtual float flexibleHeight() const { return -1; }
  // Among several elements on one object, the highest priority's values count (-1 for "not set").
  virtual int layoutPriority() const { return 0; }
};

// Something that sets the sizes and positions of its own rectangle or its children.
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};
// A controller that lays out its children (a layout group), as opposed to sizing itself (a fitter).
class ILayoutGroup : public ILayoutController {};

class LayoutRebuilder {
 public:
  static void MarkLayoutForRebuild(RectTransform* rect);
  static void ForceRebuildLayoutImmediate(RectTransform* root);
  // Rebuilds what was marked (the canvas pass calls it).
  static void RebuildPending();

  // Layout values of a rectangle as its parent's group reads them: the highest-priority element's value,
  // 0 (or -1 for flexible, meaning none) without one.
  static float GetMinSize(RectTransform* rect, int axis);
  static float GetPreferredSize(RectTransform* rect, int axis);
  static float GetFlexibleSize(RectTransform* rect, int axis);
};

}  // namespace engine
