/*
 * Turns the focused building's progress into a bar position and a count of missed decorations.
 * Focus and progress events end in Redraw, which computes the count and hands it to
 * SetMissedActionsCount; Refresh then sets the animator's flag and tells the listeners. The real
 * count and its dismissal are kept apart, so hiding the badge does not lose the number. The serifs
 * depend on the balance thresholds alone and are laid out separately from the redraws.
 */
#include "ui/BuildingProgressIndicator.h"

#include "data/Balance.h"
#include "data/Progress.h"
#include "engine/io/Log.h"
#include "gameplay/GameplayCamera.h"
#include "ui/Modals/DecorModal.h"
#include "ui/UIController.h"

namespace UI {

void BuildingProgressIndicator::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("progressBar", progressBar_)("progressSerifsPlace", progressSerifsPlace_)("buildingName", buildingName_)(
      "missNote", missNote_)("upgradeButton", upgradeButton_)("animator", animator_);
}

std::string BuildingProgressIndicator::BuildingName() const {
  return building_ ? building_->Name() : std::string();
}

void BuildingProgressIndicator::Start() {
  if (missNote_) missNote_->Init(this);
  if (upgradeButton_) upgradeButton_->onClick().AddListener([this] { ShowDecorModal(); }, this);
  // Whichever way a decoration dialog opens (here, the HUD, the collection), the badge has been seen.
  Modals::DecorModal::OnShow().AddListener(this, [this](Modals::DecorModal*) { SetDismissActions(true); });
  Common::InitFramework::AfterInit<Gameplay::GameplayController>(
      this,
      [this] {
        if (Data::Progress* progress = Data::Progress::Instance()) {
          progress->OnElementStepChanged.AddListener(this,
                                                     [this](const std::string& name, Data::Element*, int) {
                                                       if (building_ && name == BuildingName()) Redraw();
                                                     });
          progress->OnDecorCountChanged.AddListener(this, [this](const std::string& name, int) {
            if (building_ && name == BuildingName()) Redraw();
          });
        }
        if (Gameplay::GameplayCamera* camera = Gameplay::GameplayCamera::Instance()) {
          camera->OnBuildingFocused.AddListener(this,
                                                [this](Gameplay::Building* b) { OnBuildingFocused(b); });
          // The event reports later changes, so the building already in focus is taken here.
          OnBuildingFocused(camera->FocusedBuilding());
        }
        ArrangeSerifs();
      },
      true);
}

void BuildingProgressIndicator::ArrangeSerifs() {
  Data::Balance* balance = Data::Balance::Instance();
  if (!progressSerifsPlace_ || !balance) return;
  // The template is the place's first child; its clones follow it under the same parent.
  engine::Transform* place = progressSerifsPlace_.get();
  if (serifs_.empty() && place->childCount() > 0)
    if (auto* first = dynamic_cast<engine::RectTransform*>(place->GetChild(0))) serifs_.emplace_back(first);
  if (serifs_.empty()) return;
  // Counts the serifs placed in this pass. Thresholds that are skipped do not advance it, so the
  // marks in use stay at the front of the list: 0.02, 0.5 and 0.97 use one serif, for 0.5.
  size_t used = 0;
  for (float threshold : balance->BuildingProgressThresholds()) {
    if (threshold < serifMin || threshold > serifMax) continue;
    // A clone is made only when the list runs out; a later call reuses the marks it finds.
    if (used == serifs_.size())
      serifs_.emplace_back(
          engine::Instantiate(serifs_[0]->gameObject(), place)->GetComponent<engine::RectTransform>());
    engine::RectTransform* serif = serifs_[used++].get();
    if (!serif) continue;
    serif->gameObject()->SetActive(true);
    // Both anchors get the same x, which pins the mark at that fraction of its parent's width; 0.5
    // is the middle. The y anchors keep the template's values.
    serif->SetAnchorMin({threshold, serif->anchorMin().y});
    serif->SetAnchorMax({threshold, serif->anchorMax().y});
  }
  // Marks left from a longer list of thresholds are hidden, not destroyed, and can be reused.
  for (size_t i = used; i < serifs_.size(); ++i)
    if (serifs_[i]) serifs_[i]->gameObject()->SetActive(false);
}

std::vector<engine::RectTransform*> BuildingProgressIndicator::Serifs() const {
  std::vector<engine::RectTransform*> out;
  for (const auto& s : serifs_)
    if (s && s->gameObject()->activeSelf()) out.push_back(s.get());
  return out;
}

void BuildingProgressIndicator::OnBuildingFocused(Gameplay::Building* building) {
  building_ = building;
  if (buildingName_ && building) buildingName_->SetID(building->Name());
  // The dismissal belonged to the previous building. Refresh is called explicitly because
  // SetMissedActionsCount returns early on an equal count: two buildings that each miss one
  // decoration would otherwise leave the badge hidden.
  dismissActions_ = false;
  Refresh();
  Redraw();
}

void BuildingProgressIndicator::Redraw() {
  Gameplay::Building* building = building_.get();
  if (!building) {
    onMissedActionsCountChanged_.Invoke(0);
    return;
  }
  Data::Balance* balance = Data::Balance::Instance();
  Data::Progress* progress = Data::Progress::Instance();
  const float complete = building->CompleteProgress();
  const int allowed = balance ? balance->GetCompleteThresholdsCount(complete) : 0;
  const int owned = progress ? progress->GetDecorCount(building->Name()) : 0;
  // With three thresholds reached and one decoration owned the count is 2. It can be negative when
  // more are owned than allowed; Refresh shows the upgrade only above zero.
  SetMissedActionsCount(allowed - owned);
  if (progressBar_) progressBar_->SetValueWithoutNotify(complete);
}

void BuildingProgressIndicator::SetMissedActionsCount(int count) {
  // An unchanged count leaves the dismissal in place, so a building step that reaches no new
  // threshold does not bring the badge back.
  if (count == missedActionsCount_) return;
  missedActionsCount_ = count;
  dismissActions_ = false;
  Refresh();
}

void BuildingProgressIndicator::SetDismissActions(bool dismiss) {
  dismissActions_ = dismiss;
  Refresh();
}

void BuildingProgressIndicator::Refresh() {
  if (animator_)
    animator_->SetBool("ShowUpgrade", upgradeButton_ && missedActionsCount_ > 0 && !dismissActions_);
  // Listeners see zero while dismissed, but the field keeps the real count for when the dismissal
  // is lifted.
  onMissedActionsCountChanged_.Invoke(dismissActions_ ? 0 : missedActionsCount_);
}

void BuildingProgressIndicator::ShowDecorModal() { UIController::ShowDecorModal(building_.get()); }

}  // namespace UI
