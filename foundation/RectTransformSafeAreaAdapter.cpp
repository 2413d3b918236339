/*
 * Converts the screen's safe area into anchor fractions each time the element is enabled. OnEnable
 * reads the screen and passes it to Fit, which replaces just the anchor components whose side is
 * set in impact_.
 */
#include "foundation/RectTransformSafeAreaAdapter.h"

#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace Common::UI {
namespace {
// All is -1, with every bit set, so it matches each side.
bool Has(int impact, RectTransformSafeAreaAdapter::Side side) {
  return (impact & static_cast<int>(side)) != 0;
}
bool Finite(engine::Rect r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}
}  // namespace

void RectTransformSafeAreaAdapter::OnEnable() {
  Fit(engine::Screen::safeArea(),
      {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())});
}

void RectTransformSafeAreaAdapter::Fit(engine::Rect s, engine::Vector2 screen) {
  auto* rt = dynamic_cast<engine::RectTransform*>(transform());
  const float w = screen.x, h = screen.y;
  // Anchors are fractions of the screen: without a screen there is nothing to take a fraction of.
  if (!rt || !(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h)) || !Finite(s)) return;
  engine::Vector2 min = rt->anchorMin(), max = rt->anchorMax();
  // A left edge at 50 on a screen 1000 wide gives min.x = 0.05. Anchors are relative to the
  // parent, so the result matches the safe area only when the parent covers the whole screen.
  if (Has(impact_, Side::Left)) min.x = s.xMin() / w;
  if (Has(impact_, Side::Right)) max.x = s.xMax() / w;
  if (Has(impact_, Side::Bottom)) min.y = s.yMin() / h;
  if (Has(impact_, Side::Top)) max.y = s.yMax() / h;
  rt->SetAnchorMin(min);
  rt->SetAnchorMax(max);
}

void RectTransformSafeAreaAdapter::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("impact", impact_);
}

}  // namespace Common::UI
