// Small hooks that play sounds through the audio controller:
//   UiSoundBehaviour: an interface element's shown, hidden, press, release and click sounds (the click's
//     inactive form when its control could not be used at the press), in the UserInterface group.
//   BuildingSoundBehaviour: the element's step sound for laid bricks, at most one per cooldown, and the
//     building's completion sound once at a time.
//   CurrencySoundBehaviour: the soft- and hard-money sounds as the reward flight's icons leave and land, at
//     most one per cooldown.
//   HandlingSoundBehaviour: its clips in its group whenever something calls Handle().
// Cooldowns run on unscaled time. Clip lists are content; an empty one plays nothing.
#pragma once
#include <limits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Resources.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "foundation/Pledge.h"
#include "gameplay/AudioController.h"

namespace Data {
class Element;
}

namespace Gameplay {

using ClipList = std::vector<engine::Ref<engine::NamedAsset>>;

class UiSoundBehaviour : public engine::Behaviour,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler,
                         public engine::IPointerClickHandler {
  MV_OBJECT(UiSoundBehaviour, engine::Behaviour, "Gameplay.UiSoundBehaviour")
 public:
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;

  // "forcedSfx", "onShown", "onHidden", "onClick", "onClickInactive", "onPointerDown", "onPointerUp".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Play(const ClipList& clips) const;

  bool forcedSfx = false;
  ClipList onShown, onHidden, onClick, onClickInactive, onPointerDown, onPointerUp;
  engine::Ref<engine::Selectable> selectable;
  bool onPointerDownInteractableState = false;
};

class BuildingSoundBehaviour : public engine::Behaviour {
  MV_OBJECT(BuildingSoundBehaviour, engine::Behaviour, "Gameplay.BuildingSoundBehaviour")
 public:
  void OnBrickAnimated(Data::Element* element);
  void OnBuildingDone();
  // "buildingStepCooldown", "onBuildingDoneClips".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Update() override;

 private:
  float buildingStepCooldown = 0.125f;
  ClipList onBuildingDoneClips;
  double lastElementStep = std::numeric_limits<double>::lowest();
  bool subscribed_ = false;
};

class CurrencySoundBehaviour : public engine::Behaviour {
  MV_OBJECT(CurrencySoundBehaviour, engine::Behaviour, "Gameplay.CurrencySoundBehaviour")
 public:
  void OnPledge(Common::Pledge pledge, bool retain);
  // "currencySoundCooldown", "onSoftCurrencyRetain", "onSoftCurrencyRelease", "onHardCurrencyRetain",
  // "onHardCurrencyRelease".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Update() override;

 private:
  float currencySoundCooldown = 0.125f;
  ClipList onSoftCurrencyRetain, onSoftCurrencyRelease, onHardCurrencyRetain, onHardCurrencyRelease;
  double lastCurrencySound = std::numeric_limits<double>::lowest();
  bool subscribed_ = false;
};

class HandlingSoundBehaviour : public engine::Behaviour {
  MV_OBJECT(HandlingSoundBehaviour, engine::Behaviour, "Gameplay.HandlingSoundBehaviour")
 public:
  void Handle();
  // "clips", "soundGroup".
  void Fields(engine::FieldVisitor& v) override;

 private:
  ClipList clips;
  AudioController::SoundGroup soundGroup = AudioController::SoundGroup::Master;
};

}  // namespace Gameplay
