// Opens a promoted product's offer dialog when a part of a screen is shown (Enable) or hidden (Disable),
// at most once per cooldown of synced time (kept in the preferences, so across restarts too), never while
// an offer dialog is open, and never for a part that goes with its scene or with the game.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"

namespace UI {

class ShowOfferTrigger : public engine::Behaviour {
  MV_OBJECT(ShowOfferTrigger, engine::Behaviour, "UI.ShowOfferTrigger")
 public:
  enum class Trigger : int32_t { None = 0, Enable = 1, Disable = 2 };

  // Opens the offer when everything allows it; whether it opened.
  bool ShowOffer();
  std::string Key() const { return "ShowOfferTrigger::" + productId_ + "::ShowTime"; }
  // The stored time it last opened; one later than the synced now (the clock set back) is stored as now.
  double ShowTime() const;
  double NextShowTime() const { return ShowTime() + cooldown_; }
  const std::string& ProductId() const { return productId_; }

  // "trigger", "productId", "cooldown".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Trigger trigger_ = Trigger::None;
  std::string productId_;
  float cooldown_ = 0;
};

}  // namespace UI
