// The bottom menu's resizable panel: dragged larger or smaller by its handles or cycled by its toggles,
// it always settles on one of its preset layouts (index 0 is the minimised one), within the smallest and
// largest layouts and, when asked, at least the top-bar gap below the top bar. Settling is a short
// smooth-step animation or an instant apply; only one runs at a time.
#pragma once
#include <set>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/time/Routine.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Event.h"
#include "foundation/RectGeometry.h"

namespace UI {

class RectResizerToggle;

class RectResizer : public engine::Behaviour {
  MV_OBJECT(RectResizer, engine::Behaviour, "UI.RectResizer")
 public:
  Common::EventOf<RectResizer> OnResizeStart;
  Common::EventOf<RectResizer> OnResize;
  Common::EventOf<RectResizer> OnResizeFinish;

  int ActivePresetIndex() const { return activePresetIndex_; }
  int DefaultPresetIndex() const { return defaultPresetIndex_; }
  // The active preset; the panel's current layout when there are no presets.
  Common::RectGeometry ActivePreset() const;
  Common::RectGeometry MaxSize() const;
  engine::RectTransform* RectTransform() const;
  engine::RectTransform* ParentRectTransform() const;
  const std::vector<Common::RectGeometry>& presets() const { return presets_; }
  const std::set<int>& allowedPresets() const { return allowedPresets_; }

  void SetPresetIndex(int presetIndex, bool animated);
  void FitPreset(bool fit, bool animated);
  void SwitchPresetAndFit();
  void UpdatePreset();
  void UpdatePresetAndFit();
  void AllowPresets(const std::vector<int>& presets, bool override, int presetIndex);
  void AllowPresetsAndFit(const std::vector<int>& presets, bool override, int presetIndex);
  void SetHandlersVisability(bool visible);

  // "defaultPresetIndex", "minSize", "maxSize", "presets", "snapDuration", "considerTopbar",
  // "topbarOffset", "topbarRectTransform".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  engine::Routine Fit(bool animated);
  Common::RectGeometry Current() const;
  void Apply(const Common::RectGeometry& g);
  engine::Vector2 ParentSize() const;
  void OnHandleDragStart(engine::Vector2 position);
  void OnHandleDragMove(engine::Vector2 position, engine::Vector2 delta);
  void OnHandleDragFinish(engine::Vector2 position);

  int activePresetIndex_ = 0;
  int defaultPresetIndex_ = 0;
  Common::RectGeometry minSize_;
  Common::RectGeometry maxSize_ = Common::RectGeometry::Full;
  std::vector<Common::RectGeometry> presets_;
  float snapDuration_ = 0.25f;
  bool considerTopbar_ = false;
  engine::Vector2 topbarOffset_{0, 40};
  engine::Ref<engine::RectTransform> topbarRectTransform_;
  std::set<int> allowedPresets_;
  std::vector<engine::Ref<RectResizerToggle>> toggleControllers_;
  engine::RoutineHandle fitPresetRoutine_;
  bool fitting_ = false;
};

}  // namespace UI
