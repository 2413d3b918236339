// A filled rectangle with rounded corners: one radius for every corner or four (right-top, left-top,
// left-bottom, right-bottom), fitted to the edges, each corner an arc fan whose segment count follows the
// corner's size in screen pixels, with an optional one-pixel transparent fringe that smooths the arcs.
#pragma once
#include <vector>

#include "engine/ui/Graphic.h"

namespace Common::UI {

class RoundedRect : public engine::Graphic {
  MV_OBJECT(RoundedRect, engine::Graphic, "Common.UI.RoundedRect")
 public:
  static constexpr float halfPi = 1.5707963705062866f;
  static constexpr float quarterPi = 0.7853981852531433f;
  static constexpr float radiusMin = 0.001f;
  static constexpr float radiusMax = 1000;

  const std::vector<float>& radius() const { return radius_; }
  bool IsSameRadius() const { return radius_.size() == 1; }
  void SetRadius(float r);
  void SetRadius(float rightTop, float leftTop, float leftBottom, float rightBottom);
  bool smoothEdge() const { return smoothEdge_; }
  void SetSmoothEdge(bool on) { smoothEdge_ = on; }
  float unitsPerPixel() const { return unitsPerPixel_; }
  void SetUnitsPerPixel(float u) { unitsPerPixel_ = u; }

  int RadiusToSegmentsCount(float r) const;

  // "radius" (one or four numbers), "smoothEdge", and the graphic's own fields.
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  void AddArcFan(engine::VertexHelper& vh, int corner, engine::Vector2 centre, float r, int segments);
  std::vector<float> radius_{0};
  bool smoothEdge_ = true;
  float unitsPerPixel_ = 1;
};

}  // namespace Common::UI
