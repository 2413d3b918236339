// The button that cycles the resizable panel through its allowed presets, showing the minimise picture
// while the panel is not minimised and the maximise picture while it is.
#pragma once
#include <vector>

#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"
#include "foundation/Event.h"

namespace UI {

class RectResizer;

class RectResizerToggle : public engine::UIBehaviour,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler {
  MV_OBJECT(RectResizerToggle, engine::UIBehaviour, "UI.RectResizerToggle")
 public:
  Common::EventOf<RectResizerToggle> OnClicked;

  void UpdateView();
  RectResizer* rectResizer() const { return rectResizer_.get(); }
  const std::vector<int>& minimizedPresetIndexes() const { return minimizedPresetIndexes_; }

  void OnPointerDown(engine::PointerEventData&) override {}
  void OnPointerUp(engine::PointerEventData& e) override;

  // "minimizedPresetIndexes", "minimizeImage", "maximizeImage".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  std::vector<int> minimizedPresetIndexes_;
  engine::Ref<engine::GameObject> minimizeImage_, maximizeImage_;
  engine::Ref<RectResizer> rectResizer_;
};

}  // namespace UI
