// A part laid brick by brick: a 3D grid of bricks, one per step, shown as particles of the part's particle
// system (laid at once, or flying in from an offset) until the last brick, when the finished mesh takes over.
//
// Layout: the part's local scale is its size and its origin the centre of brick 0. The particle system sits
// on an object whose frame is the part's position and rotation without its scale (a child that undoes the
// part's scale), so particle positions are the cells' offsets in world units. The particle system holds its
// particles at the end of their lives (ring buffer "pause until replaced") and emits nothing by itself.
#pragma once
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "foundation/Event.h"
#include "gameplay/Buildable.h"

namespace Gameplay {

class BuildableBricks : public Buildable {
  MV_OBJECT(BuildableBricks, Buildable, "Gameplay.BuildableBricks")
 public:
  // A brick finished flying in: its element and the world position of the next cell to fill.
  static Common::EventOf<BuildableBricks, Data::Element*, engine::Vector3>& OnBrickAnimated();

  // Lifetime of a brick laid at once: it is born where it lies and never moves.
  static constexpr float kPlacedLifetime = 1.f / 4096;

  int StepsCount() const override { return bricksCount.x * bricksCount.y * bricksCount.z; }
  bool Visible() const override { return visible; }
  // Solid material (by the tint's alpha) when visible, the hidden one when not, on mesh and bricks alike.
  void SetVisible(bool visible) override;
  engine::Bounds GetBounds() const override;

  engine::Vector3Int BricksCount() const { return bricksCount; }
  engine::Vector3 Size() const;
  engine::Vector3 BrickSize() const;
  // Brick i lies in cell (i mod X, (i div X) div Z, (i div X) mod Z): a row along x, rows along z, then
  // the next layer up. The result is that cell's offset from brick 0.
  engine::Vector3 IndexToPosition(int index) const;

  // "bricksCount" (each at least 1), "brickSpawnOffset", "visible".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnStep(int step, bool animated) override;

 private:
  void PlaceAtOnce(int step);
  void ShowFinished();
  engine::Routine FlyIn(int step);

  engine::Vector3Int bricksCount{1, 1, 1};
  engine::Vector3 brickSpawnOffset;
  bool visible = true;
  engine::Ref<engine::MeshRenderer> view;
  engine::Ref<engine::ParticleSystem> particles;
  engine::Ref<engine::ParticleSystemRenderer> particlesRenderer;
  std::vector<engine::ParticleSystem::Particle> particlesBuffer;
};

}  // namespace Gameplay
