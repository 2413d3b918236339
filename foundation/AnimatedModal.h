// A dialog with show and hide clips: the clip player's first clip whose name ends in "Show" plays when
// the dialog is created, and hiding plays the one ending in "Hide" and destroys the dialog when it ends
// (the clip's length less the smoothed frame time). Without a player, or without a hide clip, the dialog
// closes at once.
#pragma once
#include <string>

#include "engine/render/Animation.h"
#include "engine/time/Time.h"
#include "foundation/Modal.h"

namespace Common::UI {

template <class T> class AnimatedModal : public Modal<T> {
 public:
  static constexpr const char* animationShow = "Show";
  static constexpr const char* animationHide = "Hide";

  // Plays the first clip whose name ends with `ending`; its state, or null.
  engine::AnimationState* Animate(const std::string& ending) {
    if (!animation_) return nullptr;
    for (engine::AnimationState* s : animation_->states()) {
      const std::string& name = s->name();
      if (name.size() >= ending.size() &&
          name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
        animation_->Play(name);
        return s;
      }
    }
    return nullptr;
  }

 protected:
  void Awake() override {
    Modal<T>::Awake();
    animation_ = this->template GetComponent<engine::Animation>();
    if (!animation_)
      engine::Log::Warning(this->gameObject()->name() + " uses AnimatedModal without Animation component");
    Animate(animationShow);
  }

  bool TryHideAnimated() override {
    engine::AnimationState* state = Animate(animationHide);
    if (!state) return false;
    float delay = std::max(0.f, state->length() - engine::Time::smoothDeltaTime());
    engine::Ref<engine::GameObject> go(this->gameObject());
    this->Invoke("AnimatedModal.Destroy", delay, [go] {
      if (go) engine::Destroy(go.get());
    });
    return true;
  }

 private:
  engine::Ref<engine::Animation> animation_;
};

}  // namespace Common::UI
