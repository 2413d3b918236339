// The introduction of a running calendar event: its icon, title, text and a countdown to the end of its span,
// from the event's own template ("UI/Modals/RealEvent" + name + "Modal"). At most one day's worth: closing
// one stores the local day of the year, and later intros wait for the next day; every intro opened before the
// first one closed still shows. The events controller's end of an event hides its intro and forgets the day.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "foundation/AnimatedModal.h"
#include "foundation/LocalizeText.h"
#include "foundation/Timer.h"
#include "quests/RealEvent.h"

namespace UI::Modals {

class RealEventIntroModal : public Common::UI::AnimatedModal<RealEventIntroModal> {
  MV_OBJECT(RealEventIntroModal, engine::Behaviour, "UI.Modals.RealEventIntroModal")
 public:
  static constexpr const char* keyShowDay = "RealEventIntroModal::ShowDay";
  static int ShowDay();
  static void SetShowDay(int day);
  // The day of the year (1..366) of the device's local date.
  static int Today();
  static std::string PathOf(const Quests::RealEvent& event) {
    return "UI/Modals/RealEvent" + event.Name() + "Modal";
  }

  // The intro of `event` unless one was closed today; null then, or when the event has no template.
  static RealEventIntroModal* Show(Quests::RealEvent* event);
  // The open intros, oldest first.
  static std::vector<RealEventIntroModal*> Open();
  // Wires the calendar: intros for the events active now and for each one that becomes active; an event
  // that ends hides its intro and clears the stored day.
  static void Connect(const engine::Object* owner);

  Quests::RealEvent* Event() const { return event_; }
  // The button of the template: hide and open the menu's shop tab.
  void ShowShop();
  engine::Button* ShopButton() const { return shopButton_.get(); }
  engine::Button* CloseButton() const { return closeButton_.get(); }
  Common::Timer* EventTimer() const { return timer_.get(); }

  // "icon", "title", "body", "timer", "shopButton", "closeButton".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnWillHide() override;

 private:
  void Init(Quests::RealEvent* event);

  engine::Ref<engine::Image> icon_;
  engine::Ref<Common::LocalizeText> title_, body_;
  engine::Ref<Common::Timer> timer_;
  engine::Ref<engine::Button> shopButton_, closeButton_;
  Quests::RealEvent* event_ = nullptr;
};

}  // namespace UI::Modals
