// A picture of the UI: a sprite tinted by the graphic's colour, drawn whole (Simple), as a nine-slice
// (Sliced), repeated (Tiled) or partly (Filled: horizontally, vertically or radially from an origin, by
// the fill amount, clockwise or not). Without a sprite it is a plain coloured rectangle.
#pragma once
#include <string>

#include "engine/core/Resources.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
  MV_OBJECT(Image, Graphic, "Engine.UI.Image")
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  // Radial 360 origins; Horizontal uses Left 0 / Right 1, Vertical Bottom 0 / Top 1.
  enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

  NamedAsset* sprite() const { return sprite_.get(); }
  void SetSprite(NamedAsset* sprite);
  // The sprite's name; empty without one.
  std::string SpriteName() const { return sprite_ ? sprite_->name() : std::string(); }
  Type type() const { return type_; }
  void SetType(Type t);
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m);
  // 0..1.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f);
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int o);
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool cw);
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on) { preserveAspect_ = on; }

  // "sprite", "imageType" (not "type": that key names the component's class in scene files), "fillMethod",
  // "fillAmount", "fillOrigin", "fillClockwise", "preserveAspect".
  void Fields(FieldVisitor& v) override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  void RadialFan(VertexHelper& vh, Rect r);

  Ref<NamedAsset> sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  float fillAmount_ = 1;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
};

}  // namespace engine
