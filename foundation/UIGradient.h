// Mesh effects of UI elements: `Gradient` colours every vertex from a colour ramp by its place in the
// mesh's bounds (across, up, along either diagonal, outward from the centre, or the place itself as a
// colour); `Distortion` moves every vertex by the bilinear blend of four corner offsets of the element's
// rectangle. Both act whenever the element's mesh is rebuilt.
#pragma once
#include "engine/render/Gradient.h"
#include "engine/ui/Graphic.h"

namespace Common::UI {

class Gradient : public engine::Behaviour, public engine::IMeshModifier {
  MV_OBJECT(Gradient, engine::Behaviour, "Common.UI.Gradient")
 public:
  enum class Style {
    Horizontal = 0,
    Vertical = 1,
    Diagonal = 2,
    Codiagonal = 3,
    Radial = 4,
    XYRadius2RGB = 5
  };
  Style style = Style::Vertical;
  engine::Gradient gradient;
  // The bounds of the last mesh: its corners and 1 / its size (a size below 1 counts as 1).
  engine::Vector2 min, max, normalizer{1, 1};

  void ModifyMesh(engine::VertexHelper& vh) override;
  void Fields(engine::FieldVisitor& v) override;
};

class Distortion : public engine::Behaviour, public engine::IMeshModifier {
  MV_OBJECT(Distortion, engine::Behaviour, "Common.UI.Distortion")
 public:
  engine::Vector2 OffsetLeftBottom() const { return offsetLeftBottom_; }
  void SetOffsetLeftBottom(engine::Vector2 v) { offsetLeftBottom_ = v; }
  engine::Vector2 OffsetLeftTop() const { return offsetLeftTop_; }
  void SetOffsetLeftTop(engine::Vector2 v) { offsetLeftTop_ = v; }
  engine::Vector2 OffsetRightBottom() const { return offsetRightBottom_; }
  void SetOffsetRightBottom(engine::Vector2 v) { offsetRightBottom_ = v; }
  engine::Vector2 OffsetRightTop() const { return offsetRightTop_; }
  void SetOffsetRightTop(engine::Vector2 v) { offsetRightTop_ = v; }

  void ModifyMesh(engine::VertexHelper& vh) override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Vector2 offsetLeftBottom_, offsetLeftTop_, offsetRightBottom_, offsetRightTop_;
};

}  // namespace Common::UI
