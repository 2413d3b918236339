#include "ui/SplitScreen.h"

#include "ui/RectResizer.h"

namespace UI {

void SplitScreen::UpdateGeometry() {
  engine::RectTransform* self = rectTransform();
  RectResizer* source = source_.get();
  engine::RectTransform* panel = source ? source->RectTransform() : nullptr;
  auto* parent = self ? dynamic_cast<engine::RectTransform*>(self->parent()) : nullptr;
  if (!self || !panel || !parent) return;
  // The panel's size as a vector in the parent's space.
  const engine::Vector2 s = panel->rect().size();
  const engine::Vector3 world = panel->TransformPoint({s.x, s.y, 0}) - panel->TransformPoint({0, 0, 0});
  const engine::Vector3 local =
      parent->InverseTransformPoint(world) - parent->InverseTransformPoint({0, 0, 0});
  const float h = local.y;
  const float H = parent->rect().height;
  self->SetInsetAndSizeFromParentEdge(edge_, inset_, H - h + offset_ - inset_);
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
