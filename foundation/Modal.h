// The dialog framework. `Modal<>` is the stack of open dialogs, bottom first: the dialog at index i draws
// with canvas sorting order 1000 + 100 × i, so every dialog lies above the game's canvases and each later
// one above the earlier, and its object's name ends in "(i)". `Modal<T>` is the base of a dialog class T:
// it goes on top of the stack when created and off it when destroyed, raises T's static OnShow and OnHide
// and its own OnHidden, and switches its input through the canvas group on its object. Hiding gives a
// derived dialog its one chance to act (OnWillHide), then either lets a hide animation run or destroys
// the dialog; a second Hide while the first is under way does nothing, so nothing is paid or granted
// twice.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "foundation/CanvasMultiton.h"
#include "foundation/Event.h"

namespace Common::UI {

// A dialog as the stack sees it.
class IModal {
 public:
  virtual ~IModal() = default;
  virtual engine::Canvas* Canvas() const = 0;
  virtual EventConcrete<>& OnHidden() = 0;
  virtual void Hide() = 0;
  virtual bool IsHiding() const = 0;
  // The dialog's component, by which the stack tells whether it still exists.
  virtual engine::Component* Self() = 0;
};

template <class T = void> class Modal;

// The stack.
template <> class Modal<void> {
 public:
  static std::vector<IModal*> Stack();
  static IModal* StackTop();
  static void Push(IModal* dialog);
  static void PushBottom(IModal* dialog);
  static void Pop(IModal* dialog);
  // Clones the template into the scene when it is a dialog (and pushes the clone); false otherwise.
  static bool TryShow(engine::Component* dialogTemplate, IModal*& dialog);

  static constexpr int BaseOrder = 1000;
  static constexpr int OrderStep = 100;

 private:
  static void Renumber();
};

template <class T> class Modal : public CanvasMultiton<T>, public IModal {
 public:
  engine::Canvas* Canvas() const override { return CanvasMultiton<T>::Canvas(); }
  EventConcrete<>& OnHidden() override { return onHidden_; }
  engine::Component* Self() override { return this; }

  // The canvas group that switches the dialog's input: set in the file, else found on first use.
  engine::CanvasGroup* Group() {
    if (!modalGroup_ && !groupSearched_) {
      groupSearched_ = true;
      modalGroup_ = this->template GetComponent<engine::CanvasGroup>();
    }
    return modalGroup_.get();
  }
  bool IsInteractable() {
    engine::CanvasGroup* g = Group();
    return !g || g->interactable();
  }
  void SetIsInteractable(bool on) {
    if (engine::CanvasGroup* g = Group())
      g->SetInteractable(on);
    else
      engine::Log::Warning(this->gameObject()->name() + " has no CanvasGroup to control it");
  }
  void RiseUp() { Modal<>::Push(this); }
  void DropDown() { Modal<>::PushBottom(this); }
  bool IsHiding() const override { return hiding_; }

  void Hide() override {
    if (hiding_) return;
    hiding_ = true;
    engine::Ref<engine::Component> self(this);
    OnWillHide();
    if (!self) return;
    if (TryHideAnimated())
      SetIsInteractable(false);
    else
      engine::Destroy(this->gameObject());
  }

  static EventConcrete<T*>& OnShow() { return Statics().onShow; }
  static EventConcrete<T*>& OnHide() { return Statics().onHide; }

  void Fields(engine::FieldVisitor& v) override {
    CanvasMultiton<T>::Fields(v);
    v("modalGroup", modalGroup_);
  }

 protected:
  void Awake() override {
    CanvasMultiton<T>::Awake();
    RiseUp();
    Statics().onShow.Invoke(static_cast<T*>(this));
  }
  void OnDestroy() override {
    Modal<>::Pop(this);
    Statics().onHide.Invoke(static_cast<T*>(this));
    onHidden_.Invoke();
  }
  virtual bool TryHideAnimated() { return false; }
  virtual void OnWillHide() {}

 private:
  struct StaticState {
    EventOf<Modal, T*> onShow;
    EventOf<Modal, T*> onHide;
  };
  static StaticState& Statics() {
    static StaticState s;
    static const bool registered = [] {
      engine::Engine::AddResetHook([] {
        Statics().onShow.RemoveAllListeners();
        Statics().onHide.RemoveAllListeners();
      });
      return true;
    }();
    (void)registered;
    return s;
  }

  engine::Ref<engine::CanvasGroup> modalGroup_;
  bool groupSearched_ = false;
  bool hiding_ = false;
  EventOf<Modal> onHidden_;
};

}  // namespace Common::UI
