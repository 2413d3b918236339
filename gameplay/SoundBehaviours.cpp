/*
 * Turns interface events, laid bricks and flying currency into play requests to the audio
 * controller. The interface behaviour reacts to engine callbacks and keeps from the press which
 * sound the later click gets. The brick and currency behaviours poll in Update until their source
 * exists, subscribe once, then compare unscaled times to thin out bursts of events. An empty clip
 * list or an absent controller ends a request quietly.
 */
#include "gameplay/SoundBehaviours.h"

#include <algorithm>

#include "data/Element.h"
#include "data/Progress.h"
#include "engine/time/Time.h"
#include "gameplay/BuildableBricks.h"
#include "gameplay/Building.h"
#include "gameplay/Swarm.h"

namespace Gameplay {

namespace {
void PlayOn(const ClipList& clips, AudioController::SoundGroup group, bool forced) {
  if (clips.empty()) return;
  if (AudioController* audio = AudioController::Instance()) audio->PlaySound(clips, group, forced);
}
}  // namespace

// --- UiSoundBehaviour

void UiSoundBehaviour::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("forcedSfx", forcedSfx)("onShown", onShown)("onHidden", onHidden)("onClick", onClick);
  v("onClickInactive", onClickInactive)("onPointerDown", onPointerDown)("onPointerUp", onPointerUp);
}

void UiSoundBehaviour::Awake() { selectable = GetComponent<engine::Selectable>(); }

void UiSoundBehaviour::Play(const ClipList& clips) const {
  PlayOn(clips, AudioController::SoundGroup::UserInterface, forcedSfx);
}

void UiSoundBehaviour::OnEnable() { Play(onShown); }
void UiSoundBehaviour::OnDisable() { Play(onHidden); }

void UiSoundBehaviour::OnPointerDown(engine::PointerEventData& e) {
  const bool over =
      std::any_of(e.hovered.begin(), e.hovered.end(),
                  [this](const engine::Ref<engine::GameObject>& h) { return h.get() == gameObject(); });
  if (!over) return;
  // Taken at the press because the click arrives later: a button disabled between the two still
  // plays onClick.
  onPointerDownInteractableState = selectable && selectable->IsInteractable();
  Play(onPointerDown);
}

void UiSoundBehaviour::OnPointerUp(engine::PointerEventData&) { Play(onPointerUp); }

void UiSoundBehaviour::OnPointerClick(engine::PointerEventData& e) {
  // A click whose press was registered on another object, a child for instance, stays silent here.
  if (e.pointerPress.get() != gameObject()) return;
  // Without a Selectable the click counts as active, whatever the flag holds.
  Play(!selectable || onPointerDownInteractableState ? onClick : onClickInactive);
}

// --- BuildingSoundBehaviour

void BuildingSoundBehaviour::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("buildingStepCooldown", buildingStepCooldown)("onBuildingDoneClips", onBuildingDoneClips);
}

void BuildingSoundBehaviour::Update() {
  // Tried again on later frames until the progress exists; the flag then keeps the listeners from
  // being added twice.
  if (subscribed_ || !Data::Progress::IsInstanced()) return;
  subscribed_ = true;
  BuildableBricks::OnBrickAnimated().AddListener(
      this, [this](Data::Element* element, engine::Vector3) { OnBrickAnimated(element); });
  Building::OnComplete().AddListener(this, [this](Building*) { OnBuildingDone(); });
}

void BuildingSoundBehaviour::OnBrickAnimated(Data::Element* element) {
  const double now = engine::Time::unscaledTime();
  // The first step passes because the stored time starts at the lowest double. With a cooldown of
  // 0.125, steps at 10.00, 10.10 and 10.15 play, drop and play: a dropped step leaves the stored
  // time alone, so a steady stream cannot silence itself.
  if (now - lastElementStep < buildingStepCooldown) return;
  lastElementStep = now;
  if (element) PlayOn(element->PerformStepClips(), AudioController::SoundGroup::Gameplay, false);
}

void BuildingSoundBehaviour::OnBuildingDone() {
  // Tested here because this sound does not go through PlayOn.
  if (onBuildingDoneClips.empty()) return;
  if (AudioController* audio = AudioController::Instance())
    audio->PlayUniqueSound(onBuildingDoneClips, AudioController::SoundGroup::Gameplay, false);
}

// --- CurrencySoundBehaviour

void CurrencySoundBehaviour::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("currencySoundCooldown", currencySoundCooldown)("onSoftCurrencyRetain", onSoftCurrencyRetain);
  v("onSoftCurrencyRelease", onSoftCurrencyRelease)("onHardCurrencyRetain", onHardCurrencyRetain);
  v("onHardCurrencyRelease", onHardCurrencyRelease);
}

void CurrencySoundBehaviour::Update() {
  if (subscribed_ || !Swarm::IsInstanced()) return;
  subscribed_ = true;
  Swarm* swarm = Swarm::Instance();
  swarm->OnSpawnPledge.AddListener(this, [this](Common::Pledge p) { OnPledge(p, true); });
  swarm->OnDespawnPledge.AddListener(this, [this](Common::Pledge p) { OnPledge(p, false); });
}

void CurrencySoundBehaviour::OnPledge(Common::Pledge pledge, bool retain) {
  const double now = engine::Time::unscaledTime();
  // Both currencies and both directions share one time: a hard icon landing 0.05 s after a soft
  // one left is silent under the default 0.125.
  if (now - lastCurrencySound < currencySoundCooldown) return;
  if (pledge == Common::Pledge::Soft)
    PlayOn(retain ? onSoftCurrencyRetain : onSoftCurrencyRelease, AudioController::SoundGroup::Currency,
           false);
  else if (pledge == Common::Pledge::Hard)
    PlayOn(retain ? onHardCurrencyRetain : onHardCurrencyRelease, AudioController::SoundGroup::Currency,
           false);
  lastCurrencySound = now;
}

// --- HandlingSoundBehaviour

void HandlingSoundBehaviour::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("clips", clips)("soundGroup", soundGroup);
}

void HandlingSoundBehaviour::Handle() { PlayOn(clips, soundGroup, false); }

}  // namespace Gameplay
