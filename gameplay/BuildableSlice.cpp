#include "gameplay/BuildableSlice.h"

#include <algorithm>
#include <cmath>

#include "engine/io/Log.h"
#include "engine/time/Time.h"

namespace Gameplay {
namespace {

engine::Vector3 NormalisedOrUp(engine::Vector3 v) {
  return v.SqrMagnitude() < 1.f / 4096 ? engine::Vector3::Up() : v.Normalized();
}

}  // namespace

void BuildableSlice::Fields(engine::FieldVisitor& v) {
  Buildable::Fields(v);
  v("stepsCount", stepsCount)("cutRange", cutRange)("cutDirection", cutDirection)("sliceShader", sliceShader);
  if (v.IsReading()) cutDirection = NormalisedOrUp(cutDirection);
}

void BuildableSlice::Awake() {
  view = GetComponent<engine::Renderer>();
  if (!view) {
    engine::Log::ErrorFormat("BuildableSlice {0}: needs a renderer", gameObject()->name());
    return;
  }
  // The part's own material comes back when it is finished; until then it shows nothing.
  originalMaterial = view->sharedMaterial();
  view->SetSharedMaterial(nullptr);
  view->SetEnabled(false);
}

void BuildableSlice::OnEnable() {
  engine::Material* material = view ? view->sharedMaterial() : nullptr;
  if (material && material->shader() == sliceShader.get() && material->GetFloat(propCut) != CutTarget())
    OnStep(Step(), false);
}

bool BuildableSlice::Visible() const { return view && view->enabled(); }

void BuildableSlice::SetVisible(bool visible) {
  if (view) view->SetEnabled(visible);
}

engine::Bounds BuildableSlice::GetBounds() const { return view ? view->bounds() : engine::Bounds(); }

float BuildableSlice::CutTarget() const {
  return cutRange.x + (cutRange.y - cutRange.x) * CompleteProgress();
}

float BuildableSlice::CutTolerance() const {
  return std::fabs(cutRange.x - cutRange.y) / static_cast<float>(std::max(1, stepsCount)) / 25;
}

// Steps that arrive while the cut moves are picked up by its next frame: the target follows the progress.
// A part that cannot run a routine (its object is inactive) shows its steps at once instead, so it is right
// whenever it appears.
void BuildableSlice::OnStep(int, bool) {
  if (!view || engine::Routines::IsRunning(buildRoutine)) return;
  if (!CanAnimate()) {
    ShowNow();
    return;
  }
  buildRoutine = StartCoroutine(Build());
}

void BuildableSlice::ShowNow() {
  engine::Material* material = CutMaterial();
  if (!material) return;  // already finished with its own material
  material->SetFloat(propCut, CutTarget());
  if (IsComplete()) {
    view->SetSharedMaterial(originalMaterial.get());
    engine::Destroy(material);
  }
}

engine::Material* BuildableSlice::CutMaterial() {
  engine::Material* material = view->sharedMaterial();
  if (!material) {
    material = engine::Material::Create(sliceShader.get());
    if (originalMaterial) {
      material->SetMainTexture(originalMaterial->mainTexture());
      material->SetColor(originalMaterial->color());
    }
    const engine::Vector3 d = cutDirection;
    material->SetVector(propCutDirection, {d.x, d.y, d.z, 0});
    material->SetFloat(propCut, cutRange.x);
    view->SetSharedMaterial(material);
    view->SetEnabled(true);
  } else if (material->shader() != sliceShader.get()) {
    return nullptr;  // its own material is back: the part is finished
  }
  return material;
}

engine::Routine BuildableSlice::Build() {
  engine::Material* material = CutMaterial();
  if (!material) {
    buildRoutine = {};
    co_return;
  }

  const float tolerance = CutTolerance();
  engine::Ref<engine::Material> cutMaterial(material);
  float cut = material->GetFloat(propCut);
  while (true) {
    const float target = CutTarget();
    // Never more than the whole distance in one frame: a long frame would overshoot and swing wider each
    // time.
    cut += (target - cut) * std::min(1.f, engine::Time::deltaTime() * kCutSpeed);
    if (std::fabs(cut - target) <= tolerance) {
      cut = target;
      break;
    }
    if (cutMaterial) cutMaterial->SetFloat(propCut, cut);
    co_await engine::NextFrame{};
  }
  if (cutMaterial) cutMaterial->SetFloat(propCut, cut);
  if (IsComplete()) {
    view->SetSharedMaterial(originalMaterial.get());
    if (cutMaterial) engine::Destroy(cutMaterial.get());
  }
  buildRoutine = {};
}

}  // namespace Gameplay
