/*
 * Each late update samples three curves at the game time and adds the result to the local position
 * captured in Awake, which must have run first because it also sets the curves' wrap modes.
 */
#include "gameplay/CurveBasedAutoPosition.h"

#include "engine/core/Transform.h"
#include "engine/time/Time.h"

namespace Gameplay {

void CurveBasedAutoPosition::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("wrapModeAxisX", wrapModeAxisX)("curveAxisX", curveAxisX);
  v("wrapModeAxisY", wrapModeAxisY)("curveAxisY", curveAxisY);
  v("wrapModeAxisZ", wrapModeAxisZ)("curveAxisZ", curveAxisZ);
}

void CurveBasedAutoPosition::ApplyWrapModes() {
  curveAxisX.preWrapMode = curveAxisX.postWrapMode = wrapModeAxisX;
  curveAxisY.preWrapMode = curveAxisY.postWrapMode = wrapModeAxisY;
  curveAxisZ.preWrapMode = curveAxisZ.postWrapMode = wrapModeAxisZ;
}

void CurveBasedAutoPosition::Awake() {
  ApplyWrapModes();
  onBeginLocalPosition = transform()->localPosition();
}

engine::Vector3 CurveBasedAutoPosition::OffsetAt(float time) const {
  return {curveAxisX.Evaluate(time), curveAxisY.Evaluate(time), curveAxisZ.Evaluate(time)};
}

void CurveBasedAutoPosition::LateUpdate() {
  if (!visibility.Visible(transform())) return;
  // Adding to the stored start, not to the current position, keeps offsets from piling up frame
  // after frame; a local move made by other code is overwritten while the object is visible.
  transform()->SetLocalPosition(onBeginLocalPosition + OffsetAt(static_cast<float>(engine::Time::time())));
}

}  // namespace Gameplay
