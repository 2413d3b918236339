/*
 * Holds the shown state of a decoration place and the two ways of displaying a change. SetVisible
 * stores the new state and hands it to the virtual ApplyVisibility, where the base plays the sound
 * and the kinds add their visuals. An unanimated change is made at once, while an animated one
 * runs in a coroutine that reads the state through IsVisible as it goes. Each kind keeps one
 * routine handle and stops the old routine before it applies another change.
 */
#include "gameplay/Decoration.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/util/Random.h"
#include "foundation/Ease.h"
#include "gameplay/AudioController.h"
#include "gameplay/Building.h"
#include "gameplay/EnvironmentController.h"
#include "gameplay/GameplayCamera.h"

namespace Gameplay {

// --- Decoration ---

std::vector<engine::NamedAsset*> Decoration::ActivationClips() const {
  // Without a preset the list is empty, and empty clip slots are left out, so the result holds no
  // null.
  std::vector<engine::NamedAsset*> out;
  if (!preset) return out;
  for (const auto& clip : preset->ActivationClips())
    if (clip) out.push_back(clip.get());
  return out;
}

void Decoration::Init(Gameplay::Building* building) {
  SetBuilding(building);
  // Goes round SetVisible, which would return early on an already false state and leave objects
  // that are active in the scene showing.
  isVisible_ = false;
  ApplyVisibility(false, false);
}

void Decoration::SetVisible(bool visible, bool animated) {
  if (visible == isVisible_) return;
  // Stored before applying, because the routines started there take their direction from
  // IsVisible.
  isVisible_ = visible;
  ApplyVisibility(visible, animated);
}

// A place that appears in play is heard; one shown as the building loads is not.
void Decoration::ApplyVisibility(bool visible, bool animated) {
  if (!visible || !animated || !AudioController::IsInstanced()) return;
  AudioController::Instance()->PlaySound(ActivationClips(), AudioController::SoundGroup::UserInterface);
}

void Decoration::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("rarity", type)("preset", preset);
}

// --- Basic ---

void Basic::Fields(engine::FieldVisitor& v) {
  Decoration::Fields(v);
  v("container", container)("visibleFX", visibleFX)("focusCamera", focusCamera);
}

engine::Transform* Basic::Container() const { return container ? container.get() : transform(); }

void Basic::Awake() {
  // Has to happen before a hide sets the scales to zero, or the pop-in would grow back to nothing.
  // Direct children only.
  engine::Transform* root = Container();
  for (int i = 0; i < root->childCount(); ++i)
    if (engine::Transform* child = root->GetChild(i))
      initialScales[child->GetInstanceID()] = child->localScale();
}

engine::Vector3 Basic::InitialScale(engine::Transform* child) const {
  auto it = initialScales.find(child->GetInstanceID());
  // A child added after Awake has no recorded scale and gets one on every axis.
  return it == initialScales.end() ? engine::Vector3::One() : it->second;
}

void Basic::ApplyVisibility(bool visible, bool animated) {
  Decoration::ApplyVisibility(visible, animated);
  if (!animated) {
    // A pop-in still running would go on writing scales over the state set here.
    StopCoroutine(visibilityRoutine);
    visibilityRoutine = {};
    engine::Transform* root = Container();
    for (int i = 0; i < root->childCount(); ++i) {
      engine::Transform* child = root->GetChild(i);
      child->gameObject()->SetActive(visible);
      child->SetLocalScale(visible ? InitialScale(child) : engine::Vector3::Zero());
    }
    return;
  }
  StopCoroutine(visibilityRoutine);
  // An inactive place cannot run the pop-in; it still ends in the new state.
  if (!gameObject()->activeInHierarchy()) {
    visibilityRoutine = {};
    // The second pass through the base plays no sound, since it is not animated.
    ApplyVisibility(visible, false);
    return;
  }
  visibilityRoutine = StartCoroutine(VisibilityRoutine());
}

engine::Routine Basic::VisibilityRoutine() {
  engine::Transform* root = Container();
  // The camera turns only for a place being shown, and only if it is already focused on this
  // building, so a change elsewhere does not pull the view away. The child count check keeps the
  // random pick from an empty range.
  if (IsVisible() && focusCamera && root->childCount() > 0 && GameplayCamera::IsInstanced()) {
    GameplayCamera* camera = GameplayCamera::Instance();
    if (camera->Camera() && Building() && camera->FocusedBuilding() == Building()) {
      engine::Transform* child = root->GetChild(engine::Random::Range(0, root->childCount()));
      camera->LookAt(child->position(), 1.618034f, true);
    }
  }
  co_await engine::WaitForSeconds{1};

  // Fetched again, as the container's children may have changed during the wait.
  root = Container();
  for (int i = 0; i < root->childCount(); ++i) {
    engine::Transform* child = root->GetChild(i);
    child->gameObject()->SetActive(IsVisible());
    if (visibleFX) engine::Instantiate(visibleFX.get(), child);
  }
  for (float t = 0; t < 1; t += engine::Time::deltaTime()) {
    const float e = Common::Ease::ElasticOut(t, 0.25f, 5);
    // The elastic curve swings past 1, which gives the overshoot when showing. When hiding, an e
    // of 1.2 would give -0.2 and turn the objects inside out, so it is held at 0.
    const float k = std::max(0.f, IsVisible() ? e : 1 - e);
    for (int i = 0; i < root->childCount(); ++i) {
      engine::Transform* child = root->GetChild(i);
      child->SetLocalScale(InitialScale(child) * k);
    }
    co_await engine::NextFrame{};
  }
  // The loop ends once t reaches 1 without drawing that step, so the exact final scale is set
  // here.
  for (int i = 0; i < root->childCount(); ++i) {
    engine::Transform* child = root->GetChild(i);
    child->SetLocalScale(IsVisible() ? InitialScale(child) : engine::Vector3::Zero());
  }
  visibilityRoutine = {};
}

// --- BackgroundColors ---

void BackgroundColors::ApplyVisibility(bool visible, bool animated) {
  Decoration::ApplyVisibility(visible, animated);
  StopCoroutine(visibilityRoutine);
  visibilityRoutine = {};
  if (!animated || !gameObject()->activeInHierarchy()) {
    // The flag is the reverse of visible: a hidden place leaves its building on the default
    // colours.
    if (EnvironmentController::IsInstanced())
      EnvironmentController::Instance()->SetDefault(Building(), !visible);
    return;
  }
  visibilityRoutine = StartCoroutine(Flicker());
}

// Three switches toward the new colours and two back, ending in the new state after 1.02 s.
engine::Routine BackgroundColors::Flicker() {
  for (int i = 0; i < 5; ++i) {
    const bool odd = i % 2 == 1;
    // When showing, steps 0, 2 and 4 pass false (the building's own colours) and steps 1 and 3
    // pass true; hiding reverses this. The waits add up to 3 x 0.22 + 2 x 0.18 s. A step is
    // shorter than the default 0.25 s blend, so for a focused building the next switch normally
    // starts from a half-way colour.
    if (EnvironmentController::IsInstanced())
      EnvironmentController::Instance()->SetDefault(Building(), (!IsVisible()) != odd);
    co_await engine::WaitForSeconds{odd ? 0.18 : 0.22};
  }
  visibilityRoutine = {};
}

}  // namespace Gameplay
