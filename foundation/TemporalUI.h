// The base of a hint that pops in with a small turn and grows from nothing, and shrinks away and destroys
// itself when disposed. An inactive hint has no time to animate: disposing it destroys it at once.
#pragma once
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace Common::UI {

class TemporalUI : public engine::Behaviour {
  MV_OBJECT(TemporalUI, engine::Behaviour, "Common.UI.TemporalUI")
 public:
  static constexpr float animationDurationShow = 0.5f;
  static constexpr float animationDurationHide = 0.25f;
  static constexpr float animationAngle = 15.f;

  // Shrinks away, then the object is destroyed.
  virtual void Dispose();
  // Sets what is given (anchored position, both anchors, the angle about the screen axis), then pops in.
  virtual void Place(std::optional<engine::Vector2> position = std::nullopt,
                     std::optional<engine::Vector2> anchor = std::nullopt,
                     std::optional<float> angle = std::nullopt);
  void SetAppearance(bool show);
  bool IsAppearing() const { return engine::Routines::IsRunning(appearanceRoutine_); }
  // Disposed: shrinking away, or gone at the end of the frame.
  bool IsDisposed() const { return disposed_; }

  engine::RectTransform* rectTransform() const { return dynamic_cast<engine::RectTransform*>(transform()); }

 protected:
  void Start() override;
  // How the scale grows while showing.
  virtual float ShowSceleEase(float t);

 private:
  engine::Routine Appearance(bool show);

  engine::Vector3 appearanceTargetRotation_{0, 0, 0};
  engine::Vector3 appearanceTargetScale_{1, 1, 1};
  engine::RoutineHandle appearanceRoutine_;
  bool disposed_ = false;
};

}  // namespace Common::UI
