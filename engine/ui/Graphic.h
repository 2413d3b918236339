// The base of everything the UI draws: a colour, whether pointers can hit it, a material, dirty marks
// that tell drawing what to rebuild, and the mesh it draws (filled by the derived graphic, then passed
// through the mesh effects on the same object). Every enabled graphic is known to the event system's
// raycaster, which hits it where its rectangle contains the point.
#pragma once
#include <vector>

#include "engine/render/Material.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Canvas;
class Camera;

// A component beside a graphic that changes its mesh (outlines, shadows, gradients, rounded shapes).
class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

class Graphic : public UIBehaviour {
  MV_OBJECT(Graphic, UIBehaviour, "Engine.UI.Graphic")
 public:
  Color color() const { return color_; }
  void SetColor(Color c);
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }
  Material* material() const { return material_.get(); }
  void SetMaterial(Material* m);
  Canvas* canvas() const;

  // Marks for the drawing pass: the mesh (vertices), the material, or the layout (sizes from content).
  void SetAllDirty();
  void SetVerticesDirty();
  void SetMaterialDirty();
  virtual void SetLayoutDirty();
  bool verticesDirty() const { return verticesDirty_; }
  bool materialDirty() const { return materialDirty_; }

  // Builds the mesh now: OnPopulateMesh, then every mesh effect on the object in order; clears the mark.
  const VertexHelper& Rebuild();
  const VertexHelper& mesh() const { return mesh_; }

  // Whether a screen point hits this graphic: inside its rectangle (the raycaster adds groups and clips).
  // `eventCamera` is the camera of a world-space canvas, else null.
  virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

  // The enabled graphics, in the order they were enabled.
  static std::vector<Graphic*> allGraphics();

  // "color", "raycastTarget", "material".
  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }
  // The default mesh: the rectangle in the graphic's colour.
  virtual void OnPopulateMesh(VertexHelper& vh);

 private:
  Color color_ = Color::White();
  bool raycastTarget_ = true;
  Ref<Material> material_;
  bool verticesDirty_ = true;
  bool materialDirty_ = true;
  VertexHelper mesh_;
};

}  // namespace engine
