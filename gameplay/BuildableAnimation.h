// A part built by playing its clip: one second of the clip per step. Restoring seeks the clip; a bought step
// plays forward to it over stepDuration and then settles exactly on the step.
#pragma once
#include <vector>

#include "engine/render/Animation.h"
#include "engine/render/Renderer.h"
#include "gameplay/Buildable.h"

namespace Gameplay {

class BuildableAnimation : public Buildable {
  MV_OBJECT(BuildableAnimation, Buildable, "Gameplay.BuildableAnimation")
 public:
  static constexpr const char* kFinalize = "FinalizeAnimation";

  // The clip's length in whole seconds.
  int StepsCount() const override;
  bool Visible() const override { return visible; }
  // Switches every renderer under the part.
  void SetVisible(bool visible) override;
  // Union of the renderers under the part; a zero box without any.
  engine::Bounds GetBounds() const override;

  // "stepDuration", "visible".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnStep(int step, bool animated) override;

 private:
  // Clip time at the step, standing still.
  void Seek(int step);
  engine::Routine SeekAfterFirstFrame();
  const std::vector<engine::Ref<engine::Renderer>>& Views() const;

  float stepDuration = 0.5f;
  mutable std::vector<engine::Ref<engine::Renderer>> views;
  mutable bool viewsGathered_ = false;
  bool visible = true;
  engine::Ref<engine::Animation> animation;
  engine::Ref<engine::AnimationState> animationState;
};

}  // namespace Gameplay
