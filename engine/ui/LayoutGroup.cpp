/*
 * Works out how much room a row, column or grid needs and places the children inside it. For each
 * axis, a CalculateLayoutInput method stores the minimum, preferred and flexible totals, and a
 * SetLayout method then positions the children; rows and columns read the stored totals back
 * there. The rebuilder finishes width before it starts height, so heights can depend on settled
 * widths. The horizontal input step collects the child list, the vertical input step reuses it,
 * and each placement step collects it afresh. Setters and Update only mark the group for rebuild
 * and move nothing themselves.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/LayoutElement.h"

namespace engine {
namespace {
float Size(const RectTransform* rt, int axis) { return axis == 0 ? rt->rect().width : rt->rect().height; }
float Delta(const RectTransform* rt, int axis) { return axis == 0 ? rt->sizeDelta().x : rt->sizeDelta().y; }
}  // namespace

// ---------------------------------------------------------------- LayoutGroup

void LayoutGroup::SetPadding(RectOffset p) {
  padding_ = p;
  SetDirty();
}
void LayoutGroup::SetChildAlignment(TextAnchor a) {
  childAlignment_ = a;
  SetDirty();
}
void LayoutGroup::SetDirty() {
  if (auto* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void LayoutGroup::Update() {
  // Children added, removed, switched on or off since the last look: lay out again. Compared in place,
  // the list is built only when it changed.
  const unsigned epoch = WorldAccess::HierarchyEpoch();
  const uint64_t orders = Transform::siblingOrders();
  if (epoch == seenEpoch_ && orders == seenOrders_) return;
  seenEpoch_ = epoch;
  seenOrders_ = orders;
  const RectTransform* rt = rectTransform();
  // Counts the leading active children that match the stored list. A child missing at the end
  // causes no mismatch in the loop, so the sizes are compared too: stored A, B, C against A, B
  // ends with same = 2, not 3, and marks the group.
  size_t same = 0;
  bool changed = false;
  if (rt)
    for (Transform* t : rt->children())
      if (t->gameObject()->activeSelf()) {
        if (same == lastSeen_.size() || lastSeen_[same] != t->handle()) {
          changed = true;
          break;
        }
        ++same;
      }
  if (!changed && same == lastSeen_.size()) return;
  lastSeen_.clear();
  if (rt)
    for (Transform* t : rt->children())
      if (t->gameObject()->activeSelf()) lastSeen_.push_back(t->handle());
  SetDirty();
}

// Rebuilds the list of children that take part. Unlike Update, which looks at activeSelf, this
// needs the child active in the whole hierarchy. One enabled LayoutElement that ignores layout is
// enough to leave the child out.
void LayoutGroup::CollectChildren() {
  children_.clear();
  auto* rt = rectTransform();
  if (!rt) return;
  for (Transform* t : rt->children()) {
    auto* c = dynamic_cast<RectTransform*>(t);
    if (!c || !c->gameObject()->activeInHierarchy()) continue;
    bool ignore = false;
    for (auto* e : c->gameObject()->GetComponents<LayoutElement>())
      if (e->isActiveAndEnabled() && e->ignoreLayout()) ignore = true;
    if (!ignore) children_.push_back(c);
  }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
  total_[axis][0] = min;
  total_[axis][1] = preferred;
  total_[axis][2] = flexible;
}

// Reads the anchor as a number in rows of three and returns 0, 0.5 or 1, the share of free space
// placed before the content. Value 5 gives 5 % 3 = 2, so 1.0 across, and 5 / 3 = 1, so 0.5 down.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  int a = static_cast<int>(childAlignment_);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Takes the content size without padding and adds the padding itself, so callers must not include
// it. With width 200, padding 10 on both sides, content 100 and alignment 0.5, the surplus is 80
// and the start 10 + 40 = 50. Content that is too large makes the surplus negative, and centred
// content then overflows evenly on both sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required = requiredSpaceWithoutPadding +
                   static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
  float available = Size(rectTransform(), axis);
  float surplus = available - required;
  return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
  if (!child) return;
  // A negative size, the default, means the child keeps its own.
  if (size < 0) size = Delta(child, axis);
  child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos,
                                       size);
}

void LayoutGroup::Fields(FieldVisitor& v) {
  UIBehaviour::Fields(v);
  v("padding", padding_)("childAlignment", childAlignment_);
}

// ---------------------------------------------------------------- Horizontal and vertical

void HorizontalOrVerticalLayoutGroup::SetSpacing(float s) {
  spacing_ = s;
  SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlWidth(bool on) {
  control_[0] = on;
  SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlHeight(bool on) {
  control_[1] = on;
  SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpandWidth(bool on) {
  expand_[0] = on;
  SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpandHeight(bool on) {
  expand_[1] = on;
  SetDirty();
}

// A child the group doesn't control has one fixed size as both minimum and preferred. Forced
// expansion still gives it a flexible share of at least 1, which widens its slot but not the child
// itself.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, float& min,
                                                    float& preferred, float& flexible) const {
  if (!control_[axis]) {
    min = Delta(child, axis);
    preferred = min;
    flexible = 0;
  } else {
    min = LayoutRebuilder::GetMinSize(child, axis);
    preferred = LayoutRebuilder::GetPreferredSize(child, axis);
    flexible = LayoutRebuilder::GetFlexibleSize(child, axis);
  }
  if (expand_[axis]) flexible = std::max(flexible, 1.f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  float pad = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
  float totalMin = pad, totalPreferred = pad, totalFlexible = 0;
  // True when the axis runs across the line of children, such as the width of a column. Across,
  // the group needs room for its largest child; along the line, it needs the sum of them all.
  bool alongOther = isVertical != (axis == 1);
  for (RectTransform* child : children()) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, min, preferred, flexible);
    if (alongOther) {
      totalMin = std::max(min + pad, totalMin);
      totalPreferred = std::max(preferred + pad, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing_;
      totalPreferred += preferred + spacing_;
      totalFlexible += flexible;
    }
  }
  // Every child added a spacing after it, but n children have n - 1 gaps. With padding 20,
  // minimums 30 and 50 and spacing 5, the total is 20 + 35 + 55 - 5 = 105.
  if (!alongOther && !children().empty()) {
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  // Keeps preferred at or above minimum, so the divisor in SetChildrenAlongAxis can't be negative.
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Places the children on one axis. Along the line it relies on the totals CalcAlongAxis stored for
// the same axis, so that must have run first.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  CollectChildren();
  float size = Size(rectTransform(), axis);
  float pad = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
  float alignment = GetAlignmentOnAxis(axis);
  bool alongOther = isVertical != (axis == 1);
  if (alongOther) {
    float inner = size - pad;
    for (RectTransform* child : children()) {
      float min, preferred, flexible;
      GetChildSizes(child, axis, min, preferred, flexible);
      // A flexible child fills the inner space, others stop at their preferred size, and none goes
      // below its minimum. With inner 180, minimum 50 and preferred 100, the result is 180 if
      // flexible and 100 if not. The inner max keeps the upper bound from falling below the lower
      // one, which std::clamp requires.
      float required = std::clamp(inner, min, std::max(min, flexible > 0 ? size : preferred));
      float start = GetStartOffset(axis, required);
      if (control_[axis])
        SetChildAlongAxis(child, axis, start, required);
      else
        SetChildAlongAxis(child, axis, start + (required - Delta(child, axis)) * alignment);
    }
    return;
  }
  float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
  float flexibleShare = 0;
  float surplus = size - GetTotalPreferredSize(axis);
  // Space beyond the preferred total either shifts the whole block by the alignment, when no child
  // is flexible, or is divided by flexible shares: a surplus of 60 over shares 1 and 2 adds 20 and
  // 40. The padding is taken off for GetStartOffset, which adds it again.
  if (surplus > 0) {
    if (GetTotalFlexibleSize(axis) == 0)
      pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - pad);
    else if (GetTotalFlexibleSize(axis) > 0)
      flexibleShare = surplus / GetTotalFlexibleSize(axis);
  }
  // How far every child grows from minimum to preferred. Totals of 100 and 200 in a size of 150
  // give 0.5. Below the minimum total it stays 0 and the children overflow; equal totals skip the
  // division by zero.
  float lerp = 0;
  if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
    lerp = std::clamp((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)),
                      0.f, 1.f);
  for (RectTransform* child : children()) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, min, preferred, flexible);
    float childSize = min + (preferred - min) * lerp + flexible * flexibleShare;
    // A controlled child fills its slot; another keeps its size and is aligned within the slot.
    if (control_[axis])
      SetChildAlongAxis(child, axis, pos, childSize);
    else
      SetChildAlongAxis(child, axis, pos + (childSize - Delta(child, axis)) * alignment);
    // Advances by the slot, not by the child's own size, so uncontrolled children don't disturb
    // the spacing.
    pos += childSize + spacing_;
  }
}

void HorizontalOrVerticalLayoutGroup::Fields(FieldVisitor& v) {
  LayoutGroup::Fields(v);
  v("spacing", spacing_)("childControlWidth", control_[0])("childControlHeight", control_[1])(
      "childForceExpandWidth", expand_[0])("childForceExpandHeight", expand_[1]);
}

// ---------------------------------------------------------------- Grid

void GridLayoutGroup::SetCellSize(Vector2 s) {
  cellSize_ = s;
  SetDirty();
}
void GridLayoutGroup::SetSpacing(Vector2 s) {
  spacing_ = s;
  SetDirty();
}
void GridLayoutGroup::SetConstraint(Constraint c) {
  constraint_ = c;
  SetDirty();
}
void GridLayoutGroup::SetConstraintCount(int n) {
  constraintCount_ = std::max(1, n);
  SetDirty();
}

// Counts from the collected list, so CollectChildren must have run before.
int GridLayoutGroup::Columns() const {
  int n = static_cast<int>(children().size());
  int count = std::max(1, constraintCount_);
  if (constraint_ == Constraint::FixedColumnCount) return count;
  // Rounds up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
  if (constraint_ == Constraint::FixedRowCount) return std::max(1, (n + count - 1) / count);
  float width = rectTransform()->rect().width - static_cast<float>(padding().horizontal());
  float step = cellSize_.x + spacing_.x;
  // Cells that take no width would divide by zero or less, so all children share one row.
  if (step <= 0) return std::max(1, n);
  // One spacing is added to the width because the last column has no gap after it: width 320 with
  // cells of 100 and spacing 10 gives 330 / 110 = 3. The small addend keeps an exact fit from
  // being lost to rounding.
  return std::max(1, static_cast<int>(std::floor((width + spacing_.x + 0.001f) / step)));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  CollectChildren();
  int n = static_cast<int>(children().size());
  // Without a constraint the grid can shrink to one column and prefers a roughly square shape: 7
  // children give a root of about 2.65, so 3 columns.
  int minColumns = 1, preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
  if (constraint_ == Constraint::FixedColumnCount)
    minColumns = preferredColumns = std::max(1, constraintCount_);
  if (constraint_ == Constraint::FixedRowCount)
    minColumns = preferredColumns =
        std::max(1, (n + std::max(1, constraintCount_) - 1) / std::max(1, constraintCount_));
  float pad = static_cast<float>(padding().horizontal());
  SetLayoutInputForAxis(pad + (cellSize_.x + spacing_.x) * static_cast<float>(minColumns) - spacing_.x,
                        pad + (cellSize_.x + spacing_.x) * static_cast<float>(preferredColumns) - spacing_.x,
                        -1, 0);
}

// Columns may depend on the rectangle's width, which the horizontal pass has already settled. The
// flexible value of -1 counts as not given when sizes are read.
void GridLayoutGroup::CalculateLayoutInputVertical() {
  int n = static_cast<int>(children().size());
  int rows = (n + Columns() - 1) / Columns();
  float h = static_cast<float>(padding().vertical()) + (cellSize_.y + spacing_.y) * static_cast<float>(rows) -
            spacing_.y;
  SetLayoutInputForAxis(h, h, -1, 1);
}

void GridLayoutGroup::SetCells(int axis) {
  CollectChildren();
  int n = static_cast<int>(children().size());
  if (n == 0) return;
  // Never more columns than children, so alignment works on the cells in use: 2 children where 5
  // columns fit are centred as a block of 2.
  int columns = std::min(Columns(), n);
  int rows = (n + columns - 1) / columns;
  Vector2 required{static_cast<float>(columns) * cellSize_.x + static_cast<float>(columns - 1) * spacing_.x,
                   static_cast<float>(rows) * cellSize_.y + static_cast<float>(rows - 1) * spacing_.y};
  float start = GetStartOffset(axis, axis == 0 ? required.x : required.y);
  for (int i = 0; i < n; ++i) {
    // Fills row by row: with 3 columns, child 4 lands in column 1 of row 1, counted from 0.
    int cell = axis == 0 ? i % columns : i / columns;
    float size = axis == 0 ? cellSize_.x : cellSize_.y;
    float gap = axis == 0 ? spacing_.x : spacing_.y;
    SetChildAlongAxis(children()[static_cast<size_t>(i)], axis,
                      start + (size + gap) * static_cast<float>(cell), size);
  }
}

void GridLayoutGroup::Fields(FieldVisitor& v) {
  LayoutGroup::Fields(v);
  v("cellSize", cellSize_)("spacing", spacing_)("constraint", constraint_)("constraintCount",
                                                                           constraintCount_);
  // Applies the setter's lower bound of 1 to loaded values as well.
  if (v.IsReading()) constraintCount_ = std::max(1, constraintCount_);
}

}  // namespace engine
