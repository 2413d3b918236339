// The promotion of the game's chat channel: one at a time, slipped under every open dialog. Its button opens
// the channel (the links table's address named by "link") and closes the dialog.
#pragma once
#include <string>

#include "engine/ui/Button.h"
#include "foundation/AnimatedModal.h"

namespace UI::Modals {

class DiscordPromotionModal : public Common::UI::AnimatedModal<DiscordPromotionModal> {
  MV_OBJECT(DiscordPromotionModal, engine::Behaviour, "UI.Modals.DiscordPromotionModal")
 public:
  // The new dialog, or null when one is open already or it cannot be made.
  static DiscordPromotionModal* Show();
  static DiscordPromotionModal* Current() { return instance_.get(); }
  engine::Button* DiscordButton() const { return discordButton_.get(); }
  engine::Button* CloseButton() const { return closeButton_.get(); }
  // Whether the system took the channel's address.
  bool OpenChannel() const;

  // "discordButton", "closeButton", "link" (a name of the links table, "Chat" unless set).
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnDestroy() override;

 private:
  engine::Ref<engine::Button> discordButton_, closeButton_;
  std::string link_ = "Chat";
  static engine::Ref<DiscordPromotionModal> instance_;
};

}  // namespace UI::Modals
