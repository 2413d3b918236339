// The tutorial's dialog: one template per scenario under "UI/Modals/Tutorial/", with its texts and buttons
// set by the scenario, and an action run as it is about to hide (however it closes).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/AnimatedModal.h"

namespace UI::Modals {

class TutorialModal : public Common::UI::AnimatedModal<TutorialModal> {
  MV_OBJECT(TutorialModal, engine::Behaviour, "UI.Modals.TutorialModal")
 public:
  static constexpr const char* folder = "UI/Modals/Tutorial/";

  // Null, with a warning, when the scenario has no dialog.
  static TutorialModal* Show(const std::string& modalId, std::function<void()> onHide);
  TutorialModal* SetText(const std::vector<std::string>& texts);
  TutorialModal* SetTextLocalized(const std::vector<std::string>& keys);
  TutorialModal* SetInteractable(const std::vector<bool>& flags);

  const std::vector<engine::Ref<engine::Text>>& texts() const { return texts_; }
  const std::vector<engine::Ref<engine::Selectable>>& selectables() const { return selectables_; }

  // "texts", "selectables", and the dialog's.
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnWillHide() override;

 private:
  std::vector<engine::Ref<engine::Text>> texts_;
  std::vector<engine::Ref<engine::Selectable>> selectables_;
  std::function<void()> onHide_;
};

}  // namespace UI::Modals
