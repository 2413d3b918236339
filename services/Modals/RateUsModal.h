// Asks the player to rate the game: rate opens the game's page in the store and marks the game rated; write
// to us opens the feedback dialog, and only a report that was handed to the system marks it rated. Once
// rated it is never offered again unless forced (the settings' own entry).
#pragma once
#include "engine/ui/Button.h"
#include "foundation/AnimatedModal.h"

namespace UI::Modals {

class RateUsModal : public Common::UI::AnimatedModal<RateUsModal> {
  MV_OBJECT(RateUsModal, engine::Behaviour, "UI.Modals.RateUsModal")
 public:
  static constexpr const char* keyIsRated = "RateUsModal::IsRated";
  static bool IsRated();
  static void SetIsRated(bool rated);
  // A new dialog when the game is not rated yet or `force` is set; null otherwise.
  static RateUsModal* Show(bool force);
  // The store page of the running application.
  static std::string StoreLink();

  void Rate();
  void WriteToUs();
  void DestroySelf() { engine::Destroy(gameObject()); }

  engine::Button* RateButton() const { return feedBackButton_.get(); }
  engine::Button* WriteToUsButton() const { return writeToUsButton_.get(); }
  engine::Button* CloseButton() const { return closeButton_.get(); }

  // "feedBackButton" (the rate button), "writeToUsButton", "closeButton".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::Button> feedBackButton_, writeToUsButton_, closeButton_;
};

}  // namespace UI::Modals
