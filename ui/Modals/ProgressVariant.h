// One copy of the progress in the conflict dialog: where it comes from, how far it got (its newest
// building, how many it owns, its hard money) and when it last changed, with the button that keeps it.
#pragma once
#include <string>

#include "data/Progress.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/LocalizeText.h"

namespace UI::Modals {

class ProgressVariant : public engine::Behaviour {
  MV_OBJECT(ProgressVariant, engine::Behaviour, "UI.Modals.ProgressVariant")
 public:
  // Shows the copy and binds the button to choosing it; a missing widget is skipped.
  void Init(Data::Progress::IState* state);
  // Keeps this copy: the progress makes it current and every store takes it.
  void Choose();

  Data::Progress::IState* State() const { return state_; }
  engine::Button* ChooseButton() const { return chooseButton_.get(); }

  // The change time as the dialog prints it, "\ndd MMMM yyyy (HH:mm)" in the device's local time, the month
  // named in the current language.
  static std::string FormatChangeTime(double secondsSinceEpoch);

  // "titleBackground", "title", "lastBuildingIcon", "buildingsAmount", "hardAmount", "date", "chooseButton",
  // "chooseButtonLabel", "colorTitleLocal", "colorTitleRemote".
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<engine::Graphic> titleBackground_;
  engine::Ref<Common::LocalizeText> title_;
  engine::Ref<engine::Image> lastBuildingIcon_;
  engine::Ref<Common::LocalizeText> buildingsAmount_;
  engine::Ref<engine::Text> hardAmount_;
  engine::Ref<Common::LocalizeText> date_;
  engine::Ref<engine::Button> chooseButton_;
  engine::Ref<Common::LocalizeText> chooseButtonLabel_;
  engine::Color colorTitleLocal_ = engine::Color(0.25f, 0.55f, 0.85f, 1);
  engine::Color colorTitleRemote_ = engine::Color(0.85f, 0.55f, 0.2f, 1);
  // The dialog and its variants go before the progress drops the copies they show.
  Data::Progress::IState* state_ = nullptr;
};

}  // namespace UI::Modals
