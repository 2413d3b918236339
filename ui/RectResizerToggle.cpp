/*
 * Finds the RectResizer above it and picks its picture from that panel's active preset index. A
 * click only raises OnClicked; the panel changes the preset, and its OnResize then refreshes the
 * picture.
 */
#include "ui/RectResizerToggle.h"

#include <algorithm>

#include "ui/RectResizer.h"

namespace UI {

void RectResizerToggle::Awake() {
  // Climbs from the parent and stops at the nearest ancestor that has a RectResizer.
  for (engine::Transform* t = transform()->parent(); t && !rectResizer_; t = t->parent())
    rectResizer_ = t->gameObject()->GetComponent<RectResizer>();
  if (!rectResizer_) return;
  rectResizer_->OnResize.AddListener(this, [this] { UpdateView(); });
  UpdateView();
}

void RectResizerToggle::UpdateView() {
  if (!rectResizer_) return;
  bool minimized = std::find(minimizedPresetIndexes_.begin(), minimizedPresetIndexes_.end(),
                             rectResizer_->ActivePresetIndex()) != minimizedPresetIndexes_.end();
  if (minimizeImage_) minimizeImage_->SetActive(!minimized);
  if (maximizeImage_) maximizeImage_->SetActive(minimized);
}

void RectResizerToggle::OnPointerUp(engine::PointerEventData& e) {
  // A release that ends a drag does not count as a click, so dragging across the button leaves the
  // preset alone.
  if (e.dragging) return;
  OnClicked.Invoke();
}

void RectResizerToggle::Fields(engine::FieldVisitor& v) {
  engine::UIBehaviour::Fields(v);
  v("minimizedPresetIndexes", minimizedPresetIndexes_)("minimizeImage", minimizeImage_)("maximizeImage",
                                                                                        maximizeImage_);
}

}  // namespace UI
