// What a purchase with real money brought: one dialog for each boost of the product, with the product's
// picture, the boost's texts (or texts of the purchase's own where the translations hold them) and, for a
// longer offline bank, its extra time. The shop has granted and saved the purchase before this opens, so
// the dialog only shows it: however it ends, nothing is granted twice and nothing is lost.
#pragma once
#include <string>

#include "data/Boosts/Boost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/AnimatedModal.h"
#include "gameplay/ShopController.h"

namespace UI::Modals {

class InappBoostPurchaseResultModal : public Common::UI::AnimatedModal<InappBoostPurchaseResultModal> {
  MV_OBJECT(InappBoostPurchaseResultModal, engine::Behaviour, "UI.Modals.InappBoostPurchaseResultModal")
 public:
  static constexpr const char* TitleField = "Title";
  static constexpr const char* HintField = "Hint";

  static InappBoostPurchaseResultModal* Show(Gameplay::ShopController::ProductEntity& puchasedProduct,
                                             Data::Boosts::Boost* boost);

  Data::Boosts::Boost* Boost() const { return boost_.get(); }
  const std::string& ProductId() const { return productId_; }
  engine::Button* ClaimButton() const { return claimButton_.get(); }

  // "icon", "title", "hint", "bodyPlus", "bodyIcon", "body", "claimButton".
  void Fields(engine::FieldVisitor& v) override;

 private:
  void UpdateUI();
  // The purchase's own text for the boost's type when the translations hold it, else the boost's.
  std::string Field(const char* field, const Data::Boosts::Text& fallback) const;

  engine::Ref<engine::Image> icon_;
  engine::Ref<engine::Text> title_, hint_;
  engine::Ref<engine::GameObject> bodyPlus_;
  engine::Ref<engine::Image> bodyIcon_;
  engine::Ref<engine::Text> body_;
  engine::Ref<engine::Button> claimButton_;
  engine::Ref<Data::Boosts::Boost> boost_;
  std::string productId_;
  engine::Ref<engine::NamedAsset> productIcon_;
};

}  // namespace UI::Modals
