// Fits the chosen sides of a UI element's anchors to the screen's safe area when enabled, so the element
// stays clear of rounded corners, cutout strips and gesture bars; the other sides keep their anchors.
#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Common::UI {

class RectTransformSafeAreaAdapter : public engine::Behaviour {
  MV_OBJECT(RectTransformSafeAreaAdapter, engine::Behaviour, "Common.UI.RectTransformSafeAreaAdapter")
 public:
  // Flags.
  enum class Side : int32_t { Left = 1, Right = 2, Bottom = 4, Top = 8, All = -1 };

  void SetImpact(int sides) { impact_ = sides; }
  // Sets the anchors from a safe area in a screen of that size (pixels); a screen or safe area without
  // a finite positive size changes nothing.
  void Fit(engine::Rect safeArea, engine::Vector2 screenSize);

  // "impact".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;

 private:
  int impact_ = static_cast<int>(Side::All);
};

}  // namespace Common::UI
