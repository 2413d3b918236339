/*
 * Shows one copy of the progress and lets the player keep it. Init stores the pointer, fills the
 * widgets that are set and binds the button to Choose, which passes the copy's source to the
 * progress to settle the conflict. The copy is not owned here, so the pointer must stay valid for
 * as long as the button can be pressed.
 */
#include "ui/Modals/ProgressVariant.h"

#include <cmath>
#include <ctime>

#include "data/Buildings.h"
#include "engine/io/Log.h"
#include "engine/util/Format.h"
#include "foundation/Localizator.h"

namespace UI::Modals {

void ProgressVariant::Init(Data::Progress::IState* state) {
  state_ = state;
  // Null only detaches the copy; the widgets keep their content, and the caller hides the object.
  if (!state) return;
  const std::string source = Data::ToString(state->Source());
  if (title_) {
    title_->SetID("ProgressConflict_" + source);
    title_->UpdateText();
  }
  if (titleBackground_)
    titleBackground_->SetColor(state->Source() == Data::Progress::StateSource::Remote ? colorTitleRemote_
                                                                                      : colorTitleLocal_);
  const std::vector<std::string>& owned = state->OwnedBuildings();
  if (lastBuildingIcon_ && !owned.empty())
    if (const Data::Buildings* catalogue = Data::Buildings::Instance())
      if (const Data::Buildings::BuildingInfo* info = catalogue->Find(owned.back()))
        lastBuildingIcon_->SetSprite(info->Icon());
  if (buildingsAmount_) buildingsAmount_->SetArgument(0, std::to_string(owned.size()));
  if (hardAmount_) hardAmount_->SetText(std::to_string(state->MoneyHard()));
  if (date_) date_->SetArgument(0, FormatChangeTime(state->ChangeTime()));
  if (chooseButton_) {
    // Init runs again on a refill; without clearing first, one click would call Choose several
    // times.
    chooseButton_->onClick().RemoveAllListeners();
    chooseButton_->onClick().AddListener([this] { Choose(); }, this);
  }
  if (chooseButtonLabel_) {
    chooseButtonLabel_->SetID("ProgressConflict_Button_" + source);
    chooseButtonLabel_->UpdateText();
  }
}

void ProgressVariant::Choose() {
  Data::Progress* progress = Data::Progress::Instance();
  if (!state_ || !progress) return;
  engine::Log::Info(engine::Format("The player keeps the {0} progress", Data::ToString(state_->Source())));
  progress->ResolveConflict(state_->Source());
}

std::string ProgressVariant::FormatChangeTime(double secondsSinceEpoch) {
  // Converting NaN or infinity to an integer type is undefined behaviour, so such times become the
  // epoch.
  if (!std::isfinite(secondsSinceEpoch)) secondsSinceEpoch = 0;
  const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm local{};
  // A time whose year cannot be represented yields just the line break that begins every result.
  if (!localtime_r(&t, &local)) return "\n";
  char day[8], clock[16];
  std::strftime(day, sizeof day, "%d", &local);
  std::strftime(clock, sizeof clock, "%H:%M", &local);
  // tm_mon counts from 0, so March, stored as 2, looks up "Month_3".
  const std::string month = Common::Localizator::s("Month_" + std::to_string(local.tm_mon + 1));
  // tm_year counts from 1900: 124 prints as 2024.
  return engine::Format("\n{0} {1} {2} ({3})", day, month, local.tm_year + 1900, clock);
}

void ProgressVariant::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("titleBackground", titleBackground_)("title", title_)("lastBuildingIcon", lastBuildingIcon_);
  v("buildingsAmount", buildingsAmount_)("hardAmount", hardAmount_)("date", date_);
  v("chooseButton", chooseButton_)("chooseButtonLabel", chooseButtonLabel_);
  v("colorTitleLocal", colorTitleLocal_)("colorTitleRemote", colorTitleRemote_);
}

}  // namespace UI::Modals
