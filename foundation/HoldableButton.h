// A press-and-hold button: its state (normal, pressed, disabled) follows the finger, and others repeat an
// action while it is pressed. Every change of state sets the animator trigger named after the state and
// raises OnStateChanged, then OnHold (true only for Pressed). A press on it is used up, so nothing behind
// it sees the press; sliding off releases it, sliding back on while dragging presses it again.
#pragma once
#include <cstdint>

#include "engine/render/Animator.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"
#include "foundation/Event.h"

namespace Common::UI {

class HoldableButton : public engine::UIBehaviour,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerEnterHandler,
                       public engine::IPointerExitHandler,
                       public engine::IDropHandler {
  MV_OBJECT(HoldableButton, engine::UIBehaviour, "Common.UI.HoldableButton")
 public:
  enum class SelectionState : int32_t { Normal = 0, Pressed = 1, Disabled = 2 };
  static const char* StateName(SelectionState s);

  SelectionState State() const { return state_; }
  bool Interactable() const { return interactable_; }
  // Enabling turns Disabled into Normal, disabling turns Normal into Disabled; a pressed button stays
  // pressed until the finger lifts.
  void SetInteractable(bool on);
  engine::Animator* animator() const { return animator_.get(); }
  void SetAnimator(engine::Animator* a) { animator_ = a; }

  EventOf<HoldableButton, SelectionState> OnStateChanged;
  EventOf<HoldableButton, bool> OnHold;

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerEnter(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;
  void OnDrop(engine::PointerEventData& e) override;

  // "animator", "interactable".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetState(SelectionState s);
  SelectionState Resting() const { return interactable_ ? SelectionState::Normal : SelectionState::Disabled; }
  bool PrimaryPointerOnMe() const;

  engine::Ref<engine::Animator> animator_;
  SelectionState state_ = SelectionState::Normal;
  bool interactable_ = true;
};

}  // namespace Common::UI
