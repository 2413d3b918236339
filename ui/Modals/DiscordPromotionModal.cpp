/*
 * Opens one promotion dialog at a time and wires its buttons to the link and to closing. The
 * static reference is set in Show and cleared in OnDestroy, and while it holds a dialog Show
 * returns null. The link's name is resolved to an address at the click, not when the dialog opens.
 */
#include "ui/Modals/DiscordPromotionModal.h"

#include "data/UrlsDictionary.h"
#include "engine/io/Application.h"
#include "engine/io/Log.h"

namespace UI::Modals {

engine::Ref<DiscordPromotionModal> DiscordPromotionModal::instance_;

DiscordPromotionModal* DiscordPromotionModal::Show() {
  if (instance_) return nullptr;
  DiscordPromotionModal* dialog = Instantiate();
  if (!dialog) return nullptr;
  instance_ = dialog;
  // Under every open dialog: the promotion waits for whatever the player is doing.
  dialog->DropDown();
  if (dialog->discordButton_)
    dialog->discordButton_->onClick().AddListener(
        [dialog] {
          // The result is ignored, so the dialog closes even when no address was found.
          dialog->OpenChannel();
          dialog->Hide();
        },
        dialog);
  if (dialog->closeButton_) dialog->closeButton_->onClick().AddListener([dialog] { dialog->Hide(); }, dialog);
  return dialog;
}

bool DiscordPromotionModal::OpenChannel() const {
  std::string address;
  Common::UrlsDictionary* links = Common::UrlsDictionary::Instance();
  if (!links || !links->TryGetValue(link_, address) || address.empty()) {
    engine::Log::Warning("DiscordPromotionModal: the links table has no address for " + link_);
    return false;
  }
  return engine::Application::OpenURL(address);
}

void DiscordPromotionModal::OnDestroy() {
  // Only the registered dialog clears the reference; another instance being destroyed leaves it
  // alone.
  if (instance_.get() == this) instance_ = nullptr;
  AnimatedModal::OnDestroy();
}

void DiscordPromotionModal::Fields(engine::FieldVisitor& v) {
  AnimatedModal::Fields(v);
  v("discordButton", discordButton_)("closeButton", closeButton_)("link", link_);
}

}  // namespace UI::Modals
