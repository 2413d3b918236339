// Asks for a layout rebuild of its own element while any two of its observed elements overlap on screen,
// checking at once when enabled and then every `checkingInterval` seconds. Elements are compared by their
// world corners, one space for all, so elements far apart never count as overlapping, whatever their
// local rectangles say; an element without area (scaled to zero) overlaps nothing.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace Common::UI {

class OverlapsChecker : public engine::Behaviour {
  MV_OBJECT(OverlapsChecker, engine::Behaviour, "Common.UI.OverlapsChecker")
 public:
  // Clearing it ends the checking after the current wait.
  bool InProccess() const { return inProccess_; }
  void SetInProccess(bool on) { inProccess_ = on; }
  void SetObservableRects(std::vector<engine::RectTransform*> rects);
  void SetCheckingInterval(float seconds) { checkingInterval_ = seconds; }

  // Whether the two share some area: touching edges do not, and a rectangle without area (or with a NaN)
  // overlaps nothing.
  static bool Overlap(engine::Rect a, engine::Rect b);
  // The bounds of an element's world corners.
  static engine::Rect WorldRect(const engine::RectTransform* rect);
  // Whether any two of the observed elements overlap, each pair compared once.
  bool AnyOverlap() const;

  // "observableRects", "checkingInterval".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;

 private:
  engine::Routine Check();

  bool inProccess_ = false;
  std::vector<engine::Ref<engine::RectTransform>> observableRects_;
  float checkingInterval_ = 5;
  engine::RoutineHandle mainRoutine_{};
};

}  // namespace Common::UI
