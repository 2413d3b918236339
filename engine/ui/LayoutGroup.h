// The base of layout groups: padding, child alignment, the children that take part (active rectangles
// not marked to ignore layout), and the group's own sizes as an element of its parent's layout. A group
// marks itself for rebuild when enabled, resized, changed, or when the set of its children changes.
#pragma once
#include <vector>

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  void Fields(FieldVisitor& v) { v("left", left)("right", right)("top", top)("bottom", bottom); }
};

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
  MV_OBJECT(LayoutGroup, UIBehaviour, "Engine.UI.LayoutGroup")
 public:
  const RectOffset& padding() const { return padding_; }
  void SetPadding(RectOffset p);
  TextAnchor childAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor a);

  float minWidth() const override { return total_[0][0]; }
  float preferredWidth() const override { return total_[0][1]; }
  float flexibleWidth() const override { return total_[0][2]; }
  float minHeight() const override { return total_[1][0]; }
  float preferredHeight() const override { return total_[1][1]; }
  float flexibleHeight() const override { return total_[1][2]; }

  void SetDirty();

  // "padding", "childAlignment".
  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }
  void Update() override;
  void OnRectTransformDimensionsChange() override { SetDirty(); }

  void CollectChildren();
  const std::vector<RectTransform*>& children() const { return children_; }
  void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
  float GetTotalMinSize(int axis) const { return total_[axis][0]; }
  float GetTotalPreferredSize(int axis) const { return total_[axis][1]; }
  float GetTotalFlexibleSize(int axis) const { return total_[axis][2]; }
  float GetAlignmentOnAxis(int axis) const;
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // Places a child from the top-left edge of this group's rectangle, optionally with a size.
  void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size = -1);

 private:
  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  std::vector<RectTransform*> children_;  // valid during one layout pass
  std::vector<ObjectHandle> lastSeen_;
  // The hierarchy's epoch and the sibling orders when `lastSeen_` was last compared: while neither moved, no
  // list of children can have changed.
  unsigned seenEpoch_ = 0;
  uint64_t seenOrders_ = 0;
  float total_[2][3] = {{0, 0, -1}, {0, 0, -1}};
};

// Children in a row (horizontal) or a column (vertical): sizes from their layout values when the group
// controls them, spread by their flexible shares and, when forced, expanded to fill the group.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  MV_OBJECT(HorizontalOrVerticalLayoutGroup, LayoutGroup, "Engine.UI.HorizontalOrVerticalLayoutGroup")
 public:
  float spacing() const { return spacing_; }
  void SetSpacing(float s);
  bool childControlWidth() const { return control_[0]; }
  void SetChildControlWidth(bool on);
  bool childControlHeight() const { return control_[1]; }
  void SetChildControlHeight(bool on);
  bool childForceExpandWidth() const { return expand_[0]; }
  void SetChildForceExpandWidth(bool on);
  bool childForceExpandHeight() const { return expand_[1]; }
  void SetChildForceExpandHeight(bool on);

  // "spacing", "childControlWidth", "childControlHeight", "childForceExpandWidth", "childForceExpandHeight".
  void Fields(FieldVisitor& v) override;

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(RectTransform* child, int axis, float& min, float& preferred, float& flexible) const;
  float spacing_ = 0;
  bool control_[2] = {true, true};
  bool expand_[2] = {true, true};
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  MV_OBJECT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup, "Engine.UI.HorizontalLayoutGroup")
 public:
  void CalculateLayoutInputHorizontal() override {
    CollectChildren();
    CalcAlongAxis(0, false);
  }
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  MV_OBJECT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup, "Engine.UI.VerticalLayoutGroup")
 public:
  void CalculateLayoutInputHorizontal() override {
    CollectChildren();
    CalcAlongAxis(0, true);
  }
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

// Children in cells of one size, row by row from the upper left, in as many columns as fit (or a fixed
// number of columns or rows).
class GridLayoutGroup : public LayoutGroup {
  MV_OBJECT(GridLayoutGroup, LayoutGroup, "Engine.UI.GridLayoutGroup")
 public:
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
  Vector2 cellSize() const { return cellSize_; }
  void SetCellSize(Vector2 s);
  Vector2 spacing() const { return spacing_; }
  void SetSpacing(Vector2 s);
  Constraint constraint() const { return constraint_; }
  void SetConstraint(Constraint c);
  int constraintCount() const { return constraintCount_; }
  void SetConstraintCount(int n);

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetCells(0); }
  void SetLayoutVertical() override { SetCells(1); }

  // "cellSize", "spacing", "constraint", "constraintCount".
  void Fields(FieldVisitor& v) override;

 private:
  int Columns() const;
  void SetCells(int axis);
  Vector2 cellSize_{100, 100};
  Vector2 spacing_;
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

}  // namespace engine
