#include "ui/SplitScreen.h"

#include <cmath>

#include "ui/RectResizer.h"

namespace UI {

float SplitScreen::PanelHeight() const {
  const RectResizer* source = source_.get();
  engine::RectTransform* panel = source ? source->RectTransform() : nullptr;
  auto* parent = dynamic_cast<engine::RectTransform*>(transform()->parent());
  if (!panel || !parent) return 0;
  const uint64_t panelVersion = panel->worldVersion(), parentVersion = parent->worldVersion();
  if (measured_.panel == panelVersion && measured_.parent == parentVersion) return measured_.height;
  // The panel's size as a vector in the parent's space.
  const engine::Vector2 s = panel->rect().size();
  const engine::Vector3 world = panel->TransformPoint({s.x, s.y, 0}) - panel->TransformPoint({0, 0, 0});
  const engine::Vector3 local =
      parent->InverseTransformPoint(world) - parent->InverseTransformPoint({0, 0, 0});
  measured_ = {panelVersion, parentVersion, local.y};
  return local.y;
}

void SplitScreen::UpdateGeometry() {
  engine::RectTransform* self = rectTransform();
  const RectResizer* source = source_.get();
  auto* parent = self ? dynamic_cast<engine::RectTransform*>(self->parent()) : nullptr;
  if (!self || !source || !source->RectTransform() || !parent) return;
  const float h = PanelHeight();
  const float H = parent->rect().height;
  self->SetInsetAndSizeFromParentEdge(edge_, inset_, H - h + offset_ - inset_);
  appliedHeight_ = h;
}

// The panel also changes its size on screen without resizing: it is scaled up from nothing when the
// interface is ready, and a free area measured while it was hidden would cover the whole screen.
void SplitScreen::LateUpdate() {
  if (source_ && std::fabs(PanelHeight() - appliedHeight_) > 0.01f) UpdateGeometry();
}

void SplitScreen::OnEnable() {
  if (!source_) return;
  source_->OnResize.AddListener(this, [this] { UpdateGeometry(); });
  source_->OnResizeFinish.AddListener(this, [this] { UpdateGeometry(); });
  UpdateGeometry();
}

void SplitScreen::OnDisable() {
  if (!source_) return;
  source_->OnResize.RemoveListeners(this);
  source_->OnResizeFinish.RemoveListeners(this);
}

void SplitScreen::Fields(engine::FieldVisitor& v) {
  engine::UIBehaviour::Fields(v);
  v("source", source_)("edge", edge_)("inset", inset_)("offset", offset_);
}

}  // namespace UI
