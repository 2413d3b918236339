// Keeps a UI element out of the display's cutouts or out of the unsafe border around the safe area: a
// watcher checks every 5 s and, when the element overlaps one, glides it over 15 frames to its default
// place plus the shortest allowed shift. The shift is always measured from the default place, so one
// screen gives one corrected place: an element that still overlaps there stays put and says so once.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace Common::UI {

class RectTransformNotchAdapter : public engine::Behaviour {
  MV_OBJECT(RectTransformNotchAdapter, engine::Behaviour, "Common.UI.RectTransformNotchAdapter")
 public:
  enum class AdaptationType : int32_t { None = 0, Cutouts = 1, SafeArea = 2, All = 10 };
  // Flags: the directions the element may be moved in.
  enum class ShiftDirection : int32_t { None = 0, Left = 1, Right = 2, Down = 4, Up = 8 };

  static constexpr int kGlideFrames = 15;
  static constexpr double kCheckInterval = 5;

  void SetAdaptationType(AdaptationType t) { adaptationType_ = t; }
  void SetDirections(int flags) { directions_ = flags; }
  void SetAdditionalOffset(engine::Vector2 offset) { additionalOffset_ = offset; }
  engine::Vector2 DefaultAnchoredPosition() const { return defaultAnchoredPostion_; }
  // The four rectangles around the safe area as the last safe-area check built them (screen pixels).
  const std::array<engine::Rect, 4>& UnsafeAreaRects() const { return unsafeAreaRects_; }

  // Back to the place the element had when it was created.
  void ResetPosition();

  // The shift that takes the element's own rectangle `e` clear of `u` (both in the element's space) in the
  // nearest allowed direction, Left, Right, Down, Up tried in that order; (0, 0) when none is allowed.
  static engine::Vector2 Shift(engine::Rect e, engine::Rect u, int directions, engine::Vector2 offset);

  // "adaptationType", "directions", "additionalOffset".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;

 private:
  enum class Watcher { None, Cutouts, SafeArea };
  void StartWatcher();
  engine::Routine Watch(Watcher watcher);
  engine::Routine Glide(engine::Vector2 target);
  // One check against the unsafe rectangles (screen pixels): glides when the element overlaps one.
  engine::Routine Check(std::vector<engine::Rect> unsafe, const char* what);
  // The first rectangle that overlaps the element were it at `anchored`, in the element's own space.
  bool FindOverlap(const std::vector<engine::Rect>& unsafe, engine::Vector2 anchored,
                   engine::Rect& found) const;

  AdaptationType adaptationType_ = AdaptationType::None;
  int directions_ = 0;
  engine::Vector2 additionalOffset_;
  std::array<engine::Rect, 4> unsafeAreaRects_{};
  engine::Vector2 defaultAnchoredPostion_;
  engine::RoutineHandle mainRoutine_{};
  engine::Ref<engine::RectTransform> rectTransform_;
  Watcher watcher_ = Watcher::None;
  bool started_ = false;
  bool stuckLogged_ = false;  // the corrected place still overlaps, and that was said
};

}  // namespace Common::UI
