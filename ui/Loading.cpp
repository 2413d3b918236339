/*
 * Keeps one loading bar alive across scenes and feeds it from whichever gameplay controller is
 * current. Awake settles which copy stays, and Follow ties that copy to the controller's loading
 * value.
 */
#include "ui/Loading.h"

#include "engine/core/Engine.h"
#include "gameplay/GameplayController.h"

namespace UI {

namespace {
// The surviving bar; reset with the world.
engine::Ref<Loading>& Current() { return engine::WorldValue<engine::Ref<Loading>>(); }
}  // namespace

void Loading::Awake() {
  if (Current() && Current().get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  Current() = this;
  engine::DontDestroyOnLoad(gameObject());
  using Controller = Common::SingletonBehaviour<Gameplay::GameplayController>;
  Controller::OnInstanceChanged().AddListener(this, [this](Gameplay::GameplayController* g) { Follow(g); });
  // A controller that already exists would raise no change event, so it is followed at once.
  if (Controller::IsInstanced()) Follow(Gameplay::GameplayController::Instance());
}

void Loading::OnDestroy() {
  // A discarded copy is destroyed too and must not clear the reference to the surviving one.
  if (Current().get() == this) Current().reset();
}

void Loading::Follow(Gameplay::GameplayController* gameplay) {
  if (!gameplay) return;
  Common::ExtensionsEvent::AddListener(
      gameplay->OnLoading, this, [this](float v) { OnProgress(v); }, 0.f);
}

void Loading::OnProgress(float value) {
  if (progressBar_) progressBar_->SetValue(value);
  // Exactly 1 hides the bar; a later value below 1 brings it back.
  gameObject()->SetActive(value < 1);
}

void Loading::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("progressBar", progressBar_);
}

}  // namespace UI
