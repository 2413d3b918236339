// A part revealed by a cut plane: while it builds, its renderer draws with a temporary material of the cut
// shader whose "_Cut" value moves from cutRange.x (no steps) to cutRange.y (all steps) along the cut
// direction; once complete and caught up, the part gets its own material back.
#pragma once
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "gameplay/Buildable.h"

namespace Gameplay {

class BuildableSlice : public Buildable {
  MV_OBJECT(BuildableSlice, Buildable, "Gameplay.BuildableSlice")
 public:
  static constexpr const char* propCut = "_Cut";
  static constexpr const char* propCutDirection = "_CutDirection";
  // The cut moves this many times the remaining distance per second of frame time.
  static constexpr float kCutSpeed = 10;

  int StepsCount() const override { return stepsCount; }
  // The renderer's enabled flag.
  bool Visible() const override;
  void SetVisible(bool visible) override;
  engine::Bounds GetBounds() const override;

  // Where the cut heads for the steps built.
  float CutTarget() const;
  // How close the cut must come to its target before it snaps there.
  float CutTolerance() const;
  engine::Vector3 CutDirection() const { return cutDirection; }

  // "stepsCount", "cutRange", "cutDirection" (normalised; a near-zero one becomes up), "sliceShader".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  // A cut stopped half way when its object went inactive goes on from where it stood.
  void OnEnable() override;
  void OnStep(int step, bool animated) override;

 private:
  engine::Routine Build();
  // The temporary cut material, made and put on at the first step; none once the part has its own back.
  engine::Material* CutMaterial();
  // The cut where the steps built put it, without animation.
  void ShowNow();

  int stepsCount = 10;
  engine::Vector2 cutRange{-1, 1};
  engine::Vector3 cutDirection = engine::Vector3::Up();
  engine::Ref<engine::Shader> sliceShader;
  engine::Ref<engine::Renderer> view;
  engine::Ref<engine::Material> originalMaterial;
  engine::RoutineHandle buildRoutine;
};

}  // namespace Gameplay
