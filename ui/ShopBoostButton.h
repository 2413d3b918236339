// A boost entry of the shop: shows the boost's title, hint and hard price, and on a tap either watches an
// advert and opens the boost's dialog already decided, or pays hard money and opens the dialog decided
// (with a claim) or grants the boost at once (without one). Its usage timer holds it while the advert way
// cools down.
#pragma once
#include <cstdint>

#include "engine/ui/Text.h"
#include "ui/BoostButtonBase.h"

namespace UI {

class ShopBoostButton : public BoostButtonBase {
  MV_OBJECT(ShopBoostButton, BoostButtonBase, "UI.ShopBoostButton")
 public:
  enum class Behaviour : int32_t {
    PreactivateForAds = 1,
    PreactivateForHardWithClaim = 2,
    PreactivateForHardWithoutClaim = 3,
  };
  // The shop's place name of hard-money spends.
  static constexpr const char* hardSpendPlace = "Shop";

  void Interact() override;
  void UpdateUI() override;

  Behaviour behaviour() const { return behaviour_; }
  void SetBehaviour(Behaviour b) { behaviour_ = b; }
  int PreactivateHardPrice() const { return preactivateHardPrice_; }
  void SetPreactivateHardPrice(int price);
  void SetTexts(engine::Text* title, engine::Text* hint, engine::Text* price);

  // "behaviour", "preactivateHardPrice" (at least 1), "price", "title", "hint", and the base's.
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;

 private:
  void LogHardSpend() const;

  Behaviour behaviour_ = Behaviour::PreactivateForAds;
  int preactivateHardPrice_ = 10;
  engine::Ref<engine::Text> price_, title_, hint_;
  bool timerInitialized_ = false;
};

}  // namespace UI
