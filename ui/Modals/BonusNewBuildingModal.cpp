/*
 * Opens the dialog for a building's start bonus and keeps a list of the open ones, so a building
 * has at most one live dialog. Show fills in name, picture and amount; the base class multiplies
 * and pays, then calls AfterPaid, which may ask for a rating.
 */
#include "ui/Modals/BonusNewBuildingModal.h"

#include <vector>

#include "data/Buildings.h"
#include "engine/core/Engine.h"
#include "engine/time/Time.h"

namespace UI::Modals {
namespace {
std::vector<engine::Ref<BonusNewBuildingModal>>& Open() {
  static std::vector<engine::Ref<BonusNewBuildingModal>> open;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { Open().clear(); });
    return true;
  }();
  (void)registered;
  return open;
}
}  // namespace

BonusNewBuildingModal* BonusNewBuildingModal::Show(const std::string& buildingName) {
  // Dead and hiding dialogs go first, or they would still block a new one for their building.
  std::erase_if(Open(), [](const engine::Ref<BonusNewBuildingModal>& m) { return !m || m->IsHiding(); });
  for (auto& m : Open())
    if (m->buildingName_ == buildingName) return nullptr;
  BonusNewBuildingModal* modal = Instantiate();
  if (!modal) return nullptr;
  Open().emplace_back(modal);
  modal->buildingName_ = buildingName;
  if (engine::Image* icon = modal->buildingIcon_.get())
    if (Data::Buildings* buildings = Data::Buildings::Instance())
      if (const auto* info = buildings->Find(buildingName)) icon->SetSprite(info->Icon());
  modal->Init(modal->StartBonus());
  engine::Ref<BonusNewBuildingModal> self(modal);
  // Reads the bonus again after one frame's time, unless it is already paid; the handle covers a
  // dialog destroyed in between.
  modal->Invoke("BonusNewBuildingModal.Refresh", engine::Time::deltaTime(), [self] {
    if (self && !self->IsPaid()) self->Init(self->StartBonus());
  });
  return modal;
}

double BonusNewBuildingModal::StartBonus() const {
  Data::Balance* balance = Data::Balance::Instance();
  return balance ? (*balance)[buildingName_].StartBonusSoft() : 0;
}

void BonusNewBuildingModal::AfterPaid(bool hidden) {
  Data::Progress* progress = Data::Progress::Instance();
  // Two owned buildings stop here, three go on to the rating.
  if (!hidden || !progress || progress->OwnedBuildings().size() <= 2) return;
  if (BonusHooks::Get().rateUs)
    BonusHooks::Get().rateUs(false);
  else
    BonusHooks::NotBuilt("RateUsModal");
}

void BonusNewBuildingModal::Fields(engine::FieldVisitor& v) {
  BonusModal::Fields(v);
  v("buildingIcon", buildingIcon_);
}

}  // namespace UI::Modals
