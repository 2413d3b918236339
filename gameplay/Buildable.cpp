#include "gameplay/Buildable.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/time/Time.h"
#include "foundation/RoughRGBAComparer.h"

namespace Gameplay {
namespace {

using BlockMap = std::unordered_map<engine::Color, engine::MaterialPropertyBlock, Common::RoughRGBAComparer,
                                    Common::RoughRGBAComparer>;

// Nearly equal tints (6 bits a component) share one block, so parts of one colour batch together.
BlockMap& PropertyBlocks() {
  static const Common::RoughRGBAComparer comparer(6);
  static BlockMap blocks(16, comparer, comparer);
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { PropertyBlocks().clear(); });
    return true;
  }();
  (void)registered;
  return blocks;
}

}  // namespace

float Buildable::CompleteProgress() const {
  const int count = StepsCount();
  return count > 0 ? static_cast<float>(step_) / static_cast<float>(count) : 1.f;
}

bool Buildable::CanAnimate() const { return gameObject() && gameObject()->activeInHierarchy(); }

int Buildable::AddSteps(int steps, bool animated) {
  steps = std::clamp(steps, 0, std::max(0, StepsCount() - step_));
  step_ += steps;
  if (!animated || !CanAnimate()) {
    currentAnimationStep = step_;
    OnStep(step_, false);
  } else if (!engine::Routines::IsRunning(animateStepsRoutine)) {
    animateStepsRoutine = StartCoroutine(AnimateSteps());
  }
  return steps;
}

void Buildable::SetStep(int step) {
  step_ = currentAnimationStep = std::clamp(step, 0, std::max(0, StepsCount()));
  OnStep(step_, false);
}

int Buildable::AddStep() {
  if (IsComplete()) return 0;
  step_++;
  OnStep(step_, true);
  return 1;
}

// Each frame closes about kCatchUpRate × frame time of the gap, at least one step. The move never goes past
// the bought step, however long the frame: a long frame would otherwise show bricks nobody paid for.
engine::Routine Buildable::AnimateSteps() {
  while (currentAnimationStep < step_) {
    const int gap = step_ - currentAnimationStep;
    const int increment = std::clamp(
        engine::Mathf::RoundToInt(engine::Time::smoothDeltaTime() * static_cast<float>(gap) * kCatchUpRate),
        1, gap);
    currentAnimationStep += increment;
    OnStep(currentAnimationStep, true);
    co_await engine::NextFrame{};
  }
  animateStepsRoutine = {};
}

const engine::MaterialPropertyBlock& Buildable::GetPropertyBlock() const {
  BlockMap& blocks = PropertyBlocks();
  auto it = blocks.find(color);
  if (it == blocks.end()) {
    engine::MaterialPropertyBlock block;
    block.SetColor(engine::Material::kColor, color);
    it = blocks.emplace(color, block).first;
  }
  return it->second;
}

void Buildable::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("element", element)("color", color)("placement", placement);
}

}  // namespace Gameplay
